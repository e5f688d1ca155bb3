// What frame objects paint in the complex-slide editor: outlines by depth
// below the designer root, and the paint-test patterns.
#include "Src/Common/QVObject_QV.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// root 200 x 200 > a (border) at 10,10 150 x 150 > b at 10,10 100 x 100 >
// c at 10,10 50 x 50, on a white view so that see-through parts show white.
class ObjectPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(220, 220);
        view.setAutoFillBackground(true);
        QPalette p = view.palette();
        p.setColor(QPalette::Window, Qt::white);
        view.setPalette(p);
        root = Add(TQVObject::CreateObject(true, nullptr), &view, 0, 0, 200, 200);
        a = Add(TQVBorderObject::CreateObject(true, nullptr), root, 10, 10, 150, 150);
        b = Add(TQVObject::CreateObject(true, nullptr), a, 10, 10, 100, 100);
        c = Add(TQVObject::CreateObject(true, nullptr), b, 10, 10, 50, 50);
    }
    void TearDown() override
    {
        TQVObject::SetOutlineMode(0);
        TQVObject::SetPaintTestMode(false);
        TQVObject::SetHighlightedObject(nullptr);
    }
    static TQVObject *Add(std::unique_ptr<TQVObject> object, QWidget *parent, int x, int y, int w, int h)
    {
        TQVObject *o = object.release();
        o->SetParentControl(parent);
        o->setGeometry(x, y, w, h);
        return o;
    }
    QImage Shot() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget view;
    TQVObject *root = nullptr;
    TQVObject *a = nullptr;
    TQVObject *b = nullptr;
    TQVObject *c = nullptr;
};

}

// The non-white pixels of a row (or column) of the view: "x:rrggbb ...".
QString Marks(const QImage &shot, bool row, int at)
{
    QStringList marks;
    for (int i = 0; i < (row ? shot.width() : shot.height()); ++i) {
        const QRgb p = (row ? shot.pixel(i, at) : shot.pixel(at, i)) & 0xFFFFFF;
        if (p != 0xFFFFFF) marks << QString("%1:%2").arg(i).arg(p, 6, 16, QChar('0'));
    }
    return marks.join(' ');
}

TEST_F(ObjectPaint, OutlinesShowTheSubtreeHeightBelowTheDesignerRoot)
{
    TQVObject::SetOutlineMode(1);
    TQVObject::SetHighlightedObject(root);
    // a: subtree height 2, pen 3 from (1, 1); b: height 1, pen 2 from (1, 1);
    // c: height 0, pen 1 from (0, 0); the designer root itself draws none,
    // and inside the outlines what lies behind shows.
    const QString expected = "10:80c480 11:80c480 12:80c480 20:808080 21:808080 30:404040 "
                             "79:404040 118:808080 119:808080 158:80c480 159:80c480";
    const QImage shot = Shot();
    EXPECT_EQ(Marks(shot, true, 45), expected);
    EXPECT_EQ(Marks(shot, false, 45), expected);

    // Two more levels inside c: a's subtree is 4 high and drawn in blue, b's
    // is 3 high; d (at 35, 35 in the view) is 1 high.
    TQVObject *d = Add(TQVObject::CreateObject(true, nullptr), c, 5, 5, 20, 20);
    Add(TQVObject::CreateObject(true, nullptr), d, 5, 5, 5, 5);
    EXPECT_EQ(Marks(Shot(), true, 45), "10:0000ff 11:0000ff 12:0000ff 13:0000ff 20:80c4c4 21:80c4c4 22:80c4c4 "
                                       "30:80c480 31:80c480 32:80c480 35:808080 36:808080 53:808080 54:808080 "
                                       "78:80c480 79:80c480 117:80c4c4 118:80c4c4 119:80c4c4 "
                                       "157:0000ff 158:0000ff 159:0000ff");
}

TEST_F(ObjectPaint, OnlyObjectsInsideTheDesignerRootAreOutlined)
{
    TQVObject::SetOutlineMode(1);
    TQVObject::SetHighlightedObject(b);
    EXPECT_EQ(Marks(Shot(), true, 45), "30:404040 79:404040");
    TQVObject::SetHighlightedObject(nullptr);
    EXPECT_EQ(Marks(Shot(), true, 45), "");
    // The slide viewer's mode draws no outlines.
    TQVObject::SetHighlightedObject(root);
    TQVObject::SetOutlineMode(0);
    EXPECT_EQ(Marks(Shot(), true, 45), "");
}

TEST_F(ObjectPaint, PaintTestPatterns)
{
    TQVObject::SetPaintTestMode(true);
    static_cast<TQVBorderObject *>(a)->SetBorderSizes(6, 0, 0, 0);
    const QImage shot = Shot();
    // Every object frames itself in black over a white cross hatch; the border
    // object then frames and hatches its margins in grey.
    EXPECT_EQ(shot.pixel(0, 45) & 0xFFFFFF, 0x000000u);   // root
    EXPECT_EQ(shot.pixel(10, 45) & 0xFFFFFF, 0x808080u);  // a's left margin
    EXPECT_EQ(shot.pixel(15, 45) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shot.pixel(159, 45) & 0xFFFFFF, 0x000000u); // a's right edge, no margin
    EXPECT_EQ(shot.pixel(20, 45) & 0xFFFFFF, 0x000000u);  // b
    EXPECT_EQ(shot.pixel(30, 45) & 0xFFFFFF, 0x000000u);  // c
    EXPECT_EQ(shot.pixel(79, 45) & 0xFFFFFF, 0x000000u);
}

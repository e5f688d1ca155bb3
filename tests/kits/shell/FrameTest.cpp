// Groups and frames: the caption's inset, enabled state passed to children,
// and the drawn styles read back with ImageMagick.
#include "kits/shell/USkFrame.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QVBoxLayout>

// Setting a caption insets the top by one line of the group's font and leaves two pixels on the
// other sides. An empty caption drops the top back to two. The enabled state set on the group
// reaches the check box.
TEST(Frame, AGroupPlacesItsChildrenBelowTheCaptionAndPassesOnEnabled)
{
    TSkGroup group;
    group.SetCaption("Options");
    auto *layout = new QVBoxLayout(&group);
    layout->setSpacing(0);
    auto *box = new QCheckBox("x", &group);
    layout->addWidget(box);
    group.resize(200, 100);
    // The group is shown so that the layout places the box; the box's top is then checked against
    // the caption inset.
    group.show();
    const int captionHeight = QFontMetrics(group.font()).height();
    EXPECT_EQ(group.contentsMargins(), QMargins(2, captionHeight, 2, 2));
    EXPECT_GE(box->geometry().top(), captionHeight);
    group.SetCaption("");
    EXPECT_EQ(group.contentsMargins().top(), 2);
    group.setEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    group.setEnabled(true);
    EXPECT_TRUE(box->isEnabled());
}

// pvtool draws each style into a 40 by 30 PNG and prints one line per colour: the colour's name, a
// space, then its value. ImageMagick reads the chosen pixels back, and (39,29) is the last pixel.
TEST(Frame, RenderedStylesReadBackWithImageMagick)
{
    const QString dir = TestEnv::MakeTempDir();
    struct Case {
        int style;
        QList<std::pair<QPoint, QString>> pixels; // point, colour name printed by the tool
    };
    const Case cases[] = {
        {2, {{{0, 0}, "shadow"}, {{1, 1}, "dark"}, {{39, 29}, "highlight"}, {{38, 28}, "face"}}},
        {3, {{{0, 0}, "highlight"}, {{39, 29}, "dark"}}},
        {6, {{{0, 0}, "frame"}, {{39, 29}, "frame"}}},
        {7, {{{5, 0}, "shadow"}, {{5, 1}, "highlight"}}},
        {9, {{{0, 5}, "shadow"}, {{1, 5}, "highlight"}}},
    };
    for (const Case &c : cases) {
        const QString file = dir + QStringLiteral("/f%1.png").arg(c.style);
        QHash<QString, QString> colours;
        for (const QString &line : TestEnv::RunTool("pvtool", {"frame-render", QString::number(c.style), "40", "30", "", file})
                                       .split('\n', Qt::SkipEmptyParts))
            colours[line.section(' ', 0, 0)] = line.section(' ', 1);
        // The cases name five colours, so the map must hold exactly five entries.
        ASSERT_EQ(colours.size(), 5);
        for (const auto &[point, name] : c.pixels) {
            // The fx expression p{x,y}.r is a 0 to 1 channel value; scaling it by 255 gives a
            // triple such as "255,255,255", the same form as the tool's lines. The trailing
            // newline is trimmed.
            const QString read = RunProgram("convert", {file, "-format", QStringLiteral("%[fx:int(255*p{%1,%2}.r)],%[fx:int(255*p{%1,%2}.g)],%[fx:int(255*p{%1,%2}.b)]").arg(point.x()).arg(point.y()), "info:"}).trimmed();
            EXPECT_EQ(read, colours[name]) << c.style << " at " << point.x() << "," << point.y() << " " << name.toStdString();
        }
    }
}

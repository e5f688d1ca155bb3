#include "Src/Editor/UI/FrameEditor/SlideTemplate_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"

#include <QStringList>
#include <memory>

namespace {

// What places an object and ties it to the others (the layout and the
// slide's structure decide these), as opposed to the settings a user gives
// it: a picture, colours, a transition, border sizes.
bool IsPlacement(const QString &name)
{
    static const QStringList names{
        QStringLiteral("ObjectType"),           QStringLiteral("Left"),
        QStringLiteral("Top"),                  QStringLiteral("Width"),
        QStringLiteral("Height"),               QStringLiteral("ParentIdx"),
        QStringLiteral("AnchorLeftObjectIdx"),  QStringLiteral("AnchorLeftToRightSide"),
        QStringLiteral("AnchorRightObjectIdx"), QStringLiteral("AnchorRightToLeftSide"),
        QStringLiteral("AnchorTopObjectIdx"),   QStringLiteral("AnchorTopToBottomSide"),
        QStringLiteral("AnchorBottomObjectIdx"), QStringLiteral("AnchorBottomToTopSide")};
    return names.contains(name);
}

// Whether object's settings are those model was made with (read on copies
// of both lists: reading makes values present).
bool SameSettings(const TQVObject &object, const TQVObject &model)
{
    if (object.Props().Descrs() != model.Props().Descrs()) return false;
    const std::unique_ptr<TPropValueList> a = TPropValueList::CreateCopy(object.Props());
    const std::unique_ptr<TPropValueList> b = TPropValueList::CreateCopy(model.Props());
    TPropDescrList &descrs = *a->Descrs();
    for (int i = 0; i < descrs.Count(); ++i) {
        const TPropDescr &d = *descrs.GetDescr(i);
        if (IsPlacement(d.Name)) continue;
        // Inherited on both sides: the value is no setting of the object's.
        if (d.InheritFlag) {
            const int flag = descrs.IndexOfDescr(d.InheritFlag);
            if (a->GetValueAt(flag)->GetBool() && b->GetValueAt(flag)->GetBool()) continue;
        }
        TPropValue &x = *a->GetValueAt(i), &y = *b->GetValueAt(i);
        switch (d.PropType) {
        case ptString:
            if (x.GetStr() != y.GetStr()) return false;
            break;
        case ptInteger:
            if (x.GetInt() != y.GetInt()) return false;
            break;
        case ptColor:
            if (x.GetColor() != y.GetColor()) return false;
            break;
        default:
            if (x.GetBool() != y.GetBool()) return false;
        }
    }
    return true;
}

}

bool IsEmptySlide(TFrameNodeData &node)
{
    TQVObjectList &objects = node.Objects();
    if (objects.Count() == 0) return true;
    if (objects.Count() != 2) return false;
    auto *background = dynamic_cast<TQVMediaObject *>(objects.GetObject(0));
    auto *border = dynamic_cast<TQVBorderObject *>(objects.GetObject(1));
    if (!background || !background->GetIsBackground() || !border || border->parentWidget() != background) return false;
    // A new slide on the same project: the two objects every slide is made
    // with, as they were made.
    const TSlideNodeData fresh(node.ParentProps());
    return SameSettings(*background, *fresh.GetObject(0)) && SameSettings(*border, *fresh.GetObject(1));
}

void BuildDefaultSlideTemplate(TFrameNodeData &node)
{
    node.Objects().Clear();
    auto *background = static_cast<TQVMediaObject *>(node.AddObject(otImage, nullptr));
    background->setObjectName(QStringLiteral("BkgImage"));
    background->SetIsBackground(true);
    background->SetBkgColor(TColor(0xFFFFFF));
    background->SetSolid(true);
    background->SetWidth(node.GetFrameWidth());
    background->SetHeight(node.GetFrameHeight());

    auto *border = static_cast<TQVBorderObject *>(node.AddObject(otBorder, background));
    border->setObjectName(QStringLiteral("BkgBorder"));
    border->SetBorderSizes(30, 30, 30, 30);
    border->SetAnchorLeft(background, false);
    border->SetAnchorRight(background, false);
    border->SetAnchorTop(background, false);
    border->SetAnchorBottom(background, false);

    // The linked texts are made outside the list; entered into it they are
    // saved with the slide.
    const auto linked = [&node, border](int kind) {
        TQVTextObject *text = CreateLinkedObject(node, border, kind);
        node.Objects().Add(text);
        text->SetTransparent(true);
        text->SetTransparentColor(text->GetBkgColor());
        text->SetAnchorLeft(border, false);
        text->SetAnchorRight(border, false);
        return text;
    };
    TQVTextObject *headline = linked(1);
    headline->SetAnchorTop(border, false);
    headline->SetVertAutoSize(true);
    headline->SetVertAlign(1);

    TQVObject *spacer = node.AddObject(otSimple, border);
    spacer->SetHeight(30);
    spacer->SetAnchorLeft(border, false);
    spacer->SetAnchorRight(border, false);
    spacer->SetAnchorTop(headline, true);

    TQVTextObject *mainText = linked(2);
    mainText->SetAnchorLeft(spacer, false);
    mainText->SetAnchorRight(spacer, false);
    mainText->SetAnchorTop(spacer, true);

    TQVTextObject *footer = linked(3);
    footer->SetHeight(20);
    footer->SetAnchorBottom(border, false);
    mainText->SetAnchorBottom(footer, true);

    node.LayoutObjects();
}

#include "Src/Editor/UI/FrameEditor/SlideTemplate_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"

bool IsEmptySlide(TFrameNodeData &node)
{
    TQVObjectList &objects = node.Objects();
    if (objects.Count() == 0) return true;
    if (objects.Count() != 2) return false;
    auto *background = dynamic_cast<TQVMediaObject *>(objects.GetObject(0));
    auto *border = dynamic_cast<TQVBorderObject *>(objects.GetObject(1));
    return background && background->GetIsBackground() && border && border->parentWidget() == background;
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

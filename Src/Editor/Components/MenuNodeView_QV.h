#pragma once
// TMenuNodeIconView: the tile of a menu slide. It has no picture of its own
// (its kind icon stands for it) and nothing to preview.
#include "Src/Editor/Components/NodeIconView_Prj.h"

class TMenuNodeIconView : public TQVNodeIconView {
    Q_OBJECT
public:
    using TQVNodeIconView::TQVNodeIconView;

    // Done at once: there is no picture to make.
    bool MakeThumbnail() override { return true; }
    void Preview() override {}
    // The menu's dialog, made for the menu node (it edits its background too).
    std::unique_ptr<QWidget> CreateSettingsForm() override { return MakeSettingsForm("TEditMenuThumbnailForm"); }
};

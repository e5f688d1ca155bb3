#pragma once
// TTemplates: the Templates tab's tiles, the empty slides a user drags into
// the project: a template slide, a menu slide and a complex slide, made from
// the built-in default project settings.
#include "Src/Editor/Components/BrowseListView_QV.h"

#include <functional>

class TTemplates : public TQV_BrowseViewScrollBox {
    Q_OBJECT
public:
    explicit TTemplates(QWidget *parent = nullptr);

    TQVNodeIconView *AddTile(std::unique_ptr<TQVNodeIconView> tile) override;
    // The three templates, in the order slide, menu, complex slide.
    void AddDefaultTemplates();
    // Marks the tab filled (its templates are there from the start).
    void LoadTemplates() { Loaded = true; }
    bool Loaded = false;
    // A template is dragged onto the strip as a new slide of its kind.
    void BeginTileDrag(TQVNodeIconView &tile) override;
    // What a template drag runs (the window's strip drag).
    std::function<void(TQVNodeIconView &)> OnBeginTileDrag;
};

#pragma once
// "Edit Element Styles" of one complex slide: the styles of its linked text
// objects (those it has of its own, over the project's styles or, without a
// project, the preferences') in the element-style panel. OK restyles the
// slide's linked text objects; Cancel changes nothing on the slide.
#include "Src/Pool/quorixEditPopup.h"

#include <memory>

class TEditStylesForm;
class TElementStyles;
class TFrameNodeData;

class TEditSlideObjStylesPopup : public TqxEditPopup {
    Q_OBJECT
public:
    TEditSlideObjStylesPopup();
    ~TEditSlideObjStylesPopup() override;

    // The slide to edit; set before the popup shows.
    void SetFrameNode(TFrameNodeData &node) { m_node = &node; }
    // The panel while the popup shows, else none.
    TEditStylesForm *Panel() const { return m_panel; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TFrameNodeData *m_node = nullptr;
    std::unique_ptr<TElementStyles> m_styles;
    TEditStylesForm *m_panel = nullptr;
};

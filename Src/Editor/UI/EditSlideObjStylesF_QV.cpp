/*
 * Hosts the element-style panel for one slide. The panel and a copy of the slide's styles are made
 * on the first show, the panel is deleted on hide, and OK applies the edited copy back to the
 * slide.
 */
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/UI/EditStyles_QV.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Prompts.h"

#include <QGroupBox>

TEditSlideObjStylesPopup::TEditSlideObjStylesPopup()
{
    setObjectName(QStringLiteral("EditSlideObjStylesPopup"));
    setWindowTitle(QStringLiteral("Edit Element Styles"));
    AppHelp::SetHelpContext(this, HelpContexts::ElementStyles);
    resize(380, 260);
}

TEditSlideObjStylesPopup::~TEditSlideObjStylesPopup() { delete m_panel; }

void TEditSlideObjStylesPopup::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // Without a slide nothing is built. A show while the panel exists keeps the panel and the
    // edits made so far.
    if (m_panel || !m_node) return;
    m_panel = new TEditStylesForm(this);
    m_panel->PlaceInto(EditPanel);
    m_styles = m_node->ExtractStyles();
    m_panel->SetStyles(m_styles.get());
    m_panel->SelectKind(0);
}

void TEditSlideObjStylesPopup::hideEvent(QHideEvent *event)
{
    TqxEditPopup::hideEvent(event);
    // The panel goes on every hide, so a later show builds a new one and extracts the slide's
    // styles again.
    delete m_panel;
    m_panel = nullptr;
}

void TEditSlideObjStylesPopup::done(int result)
{
    if (result == mrOk && m_node && m_styles) m_node->ApplyStyles(*m_styles);
    TqxEditPopup::done(result);
}

/*
 * Builds and drives the preview page that shows one picture in a TNiceImageDisplay, either loaded
 * from a node's media file or handed in as a bitmap. Create runs AfterCreate, which loads the file
 * through the shared graphics machine and passes the result to the display. m_loaded then gates
 * the page's Can answers, so the viewer's commands stay disabled after a failed load. The
 * controller parents, sizes and hides the display through SetParentControl, SetPageBounds,
 * BeforeModeChange and Deactivate, and zoom, fit and tiling calls go straight to the display. The
 * display's click callbacks reach back into the viewer's shared action set.
 */
#include "Src/Editor/UI/Viewer/ViewImageF_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "platform/graphics/PictureLimits.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixPalette.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"

#include <QAction>

namespace {
// Triggers a viewer action by its object name, and does nothing when the action set does not exist
// yet or has no action of that name; on a checkable action, trigger() flips the check and then
// runs the action's handler.
void Trigger(const char *name)
{
    if (TViewerActions *actions = ViewerActions())
        if (QAction *a = actions->Action(QString::fromLatin1(name))) a->trigger();
}
}

TViewImageForm::TViewImageForm(TQVNodeData *node) : TGenericViewForm(node)
{
    m_display = new TNiceImageDisplay;
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->hide();
    QPalette black = m_display->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_display->setPalette(black);
    // The callbacks capture this; the destructor deletes the display, so the callbacks cannot
    // outlive the page.
    m_display->OnClick = [this] { DisplayClick(); };
    m_display->OnDblClick = [this] { DisplayDblClick(); };
    m_display->OnZoomRectDone = [this] { ZoomRectDone(); };
}

// The QPointer turns null if the display was already destroyed along with a parent widget, and
// deleting null does nothing.
TViewImageForm::~TViewImageForm() { delete m_display.data(); }

std::unique_ptr<TViewImageForm> TViewImageForm::Create(TQVNodeData *node)
{
    std::unique_ptr<TViewImageForm> page(new TViewImageForm(node));
    page->AfterCreate();
    return page;
}

std::unique_ptr<TViewImageForm> TViewImageForm::CreateForBitmap(const TBitmap32 &bitmap)
{
    // There is no node and no AfterCreate: the picture is already in memory, so the page counts as
    // loaded at once.
    std::unique_ptr<TViewImageForm> page(new TViewImageForm(nullptr));
    page->m_display->SetImage(bitmap, true);
    page->m_loaded = true;
    return page;
}

void TViewImageForm::AfterCreate()
{
    // Reset first, so a missing file or a failed open leaves every command gated on m_loaded
    // disabled.
    m_loaded = false;
    if (!Node()) return;
    const QString path = Node()->GetMediaFilePath();
    m_display->setToolTip(path);
    // A missing file is reported and the page stays empty; no exception leaves the method on this
    // path.
    if (!FileSystem::IsFile(path)) {
        GetPrjMsgViewer().ShowError(QStringLiteral("Can not view file \"%1\" - it does not exist").arg(path));
        return;
    }
    try {
        TGfxMachine &gfx = GetGfxMachine();
        gfx.ThumbnailMode = false;
        // The viewer shows every pixel at 1:1: the photo is held whole.
        const PictureLimits::TWholePicture whole;
        gfx.LoadImage(path);
        // The display takes the picture over: no second copy of a large one.
        m_display->SetImage(gfx.ExtractWorkBitmap(), true);
        m_loaded = true;
    } catch (const EFOpenError &e) {
        // Only open errors are caught and shown; any other exception goes on to the caller of
        // Create.
        GetQxError().ShowInfo(e.Message(), QStringLiteral("TViewImageForm.AfterCreate"));
    }
}

QWidget *TViewImageForm::GetControl() const { return m_display.data(); }

const TInBitmap *TViewImageForm::GetImage() const { return m_display ? m_display->GetImage() : nullptr; }

void TViewImageForm::SetImage(const TBitmap32 &bitmap)
{
    if (m_display) m_display->SetImage(bitmap, true);
}

void TViewImageForm::SetParentControl(QWidget *control)
{
    if (!m_display) return;
    // The display is reparented only when its parent differs.
    if (m_display->parentWidget() != control) m_display->setParent(control);
    m_display->Activate();
}

void TViewImageForm::BeforeModeChange()
{
    if (m_display) m_display->hide();
}

void TViewImageForm::Deactivate()
{
    if (m_display) m_display->hide();
}

void TViewImageForm::SetPageBounds(const QRect &rect)
{
    if (!m_display) return;
    // The catch pops the busy cursor before rethrowing, so the push and the pop stay paired
    // whatever setGeometry does.
    PushBusyCursor();
    try {
        m_display->setGeometry(rect);
        m_display->show();
    } catch (...) {
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
}

void TViewImageForm::FullScreenLook()
{
    if (m_display) m_display->SetPalette(TPalette());
}

void TViewImageForm::WindowLook()
{
    if (m_display) m_display->SetPalette(MergedPalette());
}

void TViewImageForm::ZoomIn()
{
    if (m_display) m_display->ZoomIn();
}

void TViewImageForm::ZoomOut()
{
    if (m_display) m_display->ZoomOut();
}

void TViewImageForm::StartZoomRect()
{
    // The flag is set even without a display; ZoomRectDone reads it to tell that the zoom was
    // started from here.
    m_zoomRectActive = true;
    if (m_display) m_display->StartZoomRect();
}

void TViewImageForm::ZoomNormal()
{
    if (m_display) m_display->ZoomNormal();
}

void TViewImageForm::SetFitMode(int mode)
{
    if (!m_display) return;
    // The mode packs both fit switches: 0 is none, 1 is shrink only, 2 is enlarge only and 3 is
    // both. For example, mode 3 sets both switches true.
    m_display->SetShrinkToFit(mode == 1 || mode == 3);
    m_display->SetEnlargeToFit(mode == 2 || mode == 3);
}

void TViewImageForm::SetEnhance(bool on)
{
    if (m_display) m_display->SetQualityEnhancement(on);
}

void TViewImageForm::SetTile(bool on)
{
    if (m_display) m_display->SetTile(on);
}

void TViewImageForm::SetCenter(bool on)
{
    if (m_display) m_display->SetTileCentered(on);
}

void TViewImageForm::DisplayClick()
{
    TViewerActions *actions = ViewerActions();
    // A click made while drawing a rubber band does not close the viewer.
    if (!m_display || m_display->RubberBandMode() || !actions || !Owner) return;
    if (actions->Checked("QuitOnClickAction")) Owner->RequestClose();
}

void TViewImageForm::DisplayDblClick()
{
    if (Owner && Owner->Docked) Trigger("FullScreenAction");
}

void TViewImageForm::ZoomRectDone()
{
    TViewerActions *actions = ViewerActions();
    if (!actions) return;
    // Quality enhancement is switched on automatically only after a rubber-band zoom this page
    // started, only when it is off, and only when the preferences ask for it; triggering the
    // checkable action checks it and runs its handler.
    if (m_zoomRectActive && !actions->Checked("EnhanceAction") && GetOptionsForm().GetAutoEnhancedZoomQuality())
        Trigger("EnhanceAction");
    // The action is unchecked with setChecked, which runs no handler, and then the display leaves
    // rubber-band mode.
    actions->SetChecked("ZoomRectAction", false);
    if (m_display) m_display->EndZoomRect();
    m_zoomRectActive = false;
    actions->UpdateActions();
}

/*
 * Shared base of the picture and text dialogs. Load keeps a backup copy of the object's list and
 * binds the settings panel. Preview writes into the object's own list and asks the host to show
 * it. done decides the outcome: OK saves through the backup, and any other result puts the backup
 * back. In both cases m_handedOver marks that the backup has been handed to the object, so this
 * happens at most once. CreateObjectEditor and EditBackground build and run these dialogs.
 */
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "Src/Editor/UI/ViewObjects/EditMediaObjF_QV.h"
#include "Src/Editor/UI/ViewObjects/ImageObjectEditF_Prj.h"
#include "Src/Editor/UI/ViewObjects/ObjectEditHost.h"
#include "Src/Editor/UI/ViewObjects/TextObjectEditF_Prj.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Unit name passed to the assertions so that a failure names this source.
constexpr const char *kMediaObjectEditFPrjUnit = "Src\\Editor\\UI\\ViewObjects\\MediaObjectEditF_Prj";
}

TMediaObjectEditForm::TMediaObjectEditForm(QWidget *parent) : TObjectEditForm(parent)
{
    setObjectName(QStringLiteral("MediaObjectEditForm"));
    setWindowTitle(QStringLiteral("Media"));
    AppHelp::SetHelpContext(this, HelpContexts::SlideObjects);
    // The descendants' constructors cast this column to QBoxLayout and insert their own panels
    // into it at index 0.
    auto *column = new QVBoxLayout(EditPanel);
    column->setContentsMargins(0, 0, 0, 0);
    MediaPanel = new TEditMediaObjForm(this);
    // Only the panel's MainPanel is shown here; the panel widget itself stays hidden.
    MediaPanel->hide();
    column->addWidget(MediaPanel->MainPanel, 1);

    PreviewButton = new QPushButton(QStringLiteral("&Preview"), ButtonsPanel);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    PreviewButton->setGeometry(8, 8, 75, 25);
    // An exception from Preview is shown to the user instead of leaving the Qt slot.
    connect(PreviewButton, &QPushButton::clicked, this, [this] {
        try {
            PreviewButtonClick();
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
        }
    });
}

TMediaObjectEditForm::~TMediaObjectEditForm() = default;

TQVMediaObject &TMediaObjectEditForm::MediaObject() const
{
    // m_object is set by Execute; the assertion fails before Execute has run or when the object is
    // not a media object.
    auto *object = dynamic_cast<TQVMediaObject *>(m_object);
    PV_ASSERT(object, kMediaObjectEditFPrjUnit, __LINE__);
    return *object;
}

void TMediaObjectEditForm::Load()
{
    TQVMediaObject &object = MediaObject();
    // The backup is taken before the panel is bound and before any Preview, so it holds the values
    // from before the dialog. Without a project it never reports changes.
    m_backup = TPropValueList::CreateCopy(object.Props());
    TPrjData *project = object.GetProject();
    m_backup->SetNotify(project && project->GetNotifyChanges());
    MediaPanel->Bind(object);
}

void TMediaObjectEditForm::PrepareUI() { MediaPanel->ApplyRules(); }

void TMediaObjectEditForm::SaveTo(TPropValueList &list) { MediaPanel->SaveTo(list); }

void TMediaObjectEditForm::PreviewButtonClick()
{
    PreviewButton->setEnabled(false);
    // Disabled while the preview runs; the guard enables the button again even when SaveTo or the
    // host throws.
    struct Enable {
        QPushButton *button;
        ~Enable() { button->setEnabled(true); }
    } enable{PreviewButton};
    // Writes into the object's working list and leaves the backup untouched, so Cancel can still
    // undo it.
    SaveTo(MediaObject().Props());
    if (m_host) m_host->ApplyObjectEdit(*m_object);
}

void TMediaObjectEditForm::Save()
{
    TQVMediaObject &object = MediaObject();
    SaveTo(object.Props());
    // Working list, then backup, then hand-over: the object ends up with the copy that reports
    // changes to the project. After the move m_backup is empty.
    m_backup->CopyFrom(object.Props());
    object.ReplaceProps(std::move(m_backup));
    m_handedOver = true;
}

void TMediaObjectEditForm::done(int result)
{
    // Acts only on the first close after Load; a dialog that never loaded, or whose lists were
    // already handed over, simply closes.
    if (m_object && m_backup && !m_handedOver) {
        if (result == mrOk) {
            try {
                Save();
            } catch (const std::exception &e) {
                // A value the record refuses: the user corrects it first.
                TopLevel::ShowException(e);
                // Returning without calling the base keeps the dialog open.
                return;
            }
        } else {
            // Cancel, Escape and the close box alike: the values from before
            // the dialog, whatever Preview wrote meanwhile.
            MediaObject().ReplaceProps(std::move(m_backup));
            m_handedOver = true;
            // Lets the text dialog bring its object's font back to the restored list.
            ListRestored();
        }
    }
    TObjectEditForm::done(result);
}

std::unique_ptr<TMediaObjectEditForm> CreateObjectEditor(int objectType, IObjectEditHost *host)
{
    std::unique_ptr<TMediaObjectEditForm> dialog;
    switch (objectType) {
    case otImage: dialog = std::make_unique<TImageObjectEditForm>(); break;
    case otText: dialog = std::make_unique<TTextObjectEditForm>(); break;
    default: RaiseAssertion(QString(), kMediaObjectEditFPrjUnit, 95);
    }
    dialog->SetHost(host);
    return dialog;
}

void EditBackground(TFrameNodeData &node, IObjectEditHost *host)
{
    // The background must be object 0, and it must be a picture object flagged as background.
    auto *background = node.GetObjectCount() > 0 ? dynamic_cast<TQVImageObject *>(node.GetObject(0)) : nullptr;
    if (!background || !background->GetIsBackground())
        GetQxError().Warning(QStringLiteral("No background object."), QStringLiteral("EditBackground"));
    const std::unique_ptr<TMediaObjectEditForm> dialog = CreateObjectEditor(background->GetObjectType(), host);
    const bool ok = dialog->Execute(background->Props(), *background);
    if (!host) return;
    // After OK the edited object plays in again; after Cancel the whole frame is rendered from the
    // restored settings.
    if (ok)
        host->ApplyObjectEdit(*background);
    else
        host->ReRender(nullptr);
}

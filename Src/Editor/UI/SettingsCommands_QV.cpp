#include "Src/Editor/UI/SettingsCommands_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

const char *const kSettingsCommandsQVUnit = "Src\\Editor\\UI\\Actions_QV";

// The dialog of a registered class as the interface its command talks to; a
// registered class without it is a program fault.
template <class Interface>
Interface &As(QWidget *form, int line)
{
    auto *dialog = dynamic_cast<Interface *>(form);
    PV_ASSERT(dialog && qobject_cast<QDialog *>(form), kSettingsCommandsQVUnit, line);
    return *dialog;
}

}

const QString TSettingsCommands::ProjectSettingsForm = QStringLiteral("TEditPrjSettings");
const QString TSettingsCommands::GlobalDefaultsForm = QStringLiteral("TGlobalDefaultsEdit");
const QString TSettingsCommands::OutputForm = QStringLiteral("TOutputForm");

TSettingsCommands::TSettingsCommands(TActionsDM &actions, TMainForm &form) : m_actions(actions), m_form(form) {}

TSettingsCommands::~TSettingsCommands() = default;

bool TSettingsCommands::CanEditPrjSettings() const { return FormFactory().IsRegistered(ProjectSettingsForm); }
bool TSettingsCommands::CanEditGlobalDefaults() const { return FormFactory().IsRegistered(GlobalDefaultsForm); }
bool TSettingsCommands::CanOutput() const { return FormFactory().IsRegistered(OutputForm); }

bool TSettingsCommands::CanEditNodeSettings() const
{
    TQVNodeData *node = m_actions.FocusedNode();
    if (!node) return true; // the rules decide
    const int kind = node->GetKind();
    if (kind == 13) return FormFactory().IsRegistered(QStringLiteral("TAudioEditSettingsForm"));
    const QString form = NodeSettingsChoice(kind, QString()).FormName;
    // A kind without dialog stays enabled: the command reports it.
    return form.isEmpty() || FormFactory().IsRegistered(form);
}

void TSettingsCommands::EditPrjSettings()
{
    TPrjView &view = m_actions.GetPrjView();
    {
        const TBusySection busy;
        // Made once, without owner, and kept for later uses.
        if (!m_prjSettings) m_prjSettings = FormFactory().CreateFormByName(ProjectSettingsForm);
        if (!m_prjSettings) return;
        TUndoHandler::Instance().StoreProjectChange(m_actions.CleanedCaption(QStringLiteral("EditPrjSettingsAction")), view.Project(),
                                                    view.CurrentIndex());
    }
    if (As<IProjectSettingsDialog>(m_prjSettings.get(), __LINE__).Execute(view.Project().Properties()))
        m_actions.UpdateActions();
    else
        TUndoHandler::Instance().DropLast();
}

void TSettingsCommands::EditThumbnailProperties()
{
    TQVNodeData *node = m_actions.FocusedNode();
    if (!node) return;
    EditNodeSettings(*node, m_actions.GetPrjView().CurrentIndex());
}

void TSettingsCommands::EditNodeSettings(TQVNodeData &node, int index)
{
    // A node file's node can be edited while no project is open: there is
    // then no project to take a snapshot of.
    const bool snapshot = m_actions.HasProject();
    if (snapshot) {
        TPrjView &view = m_actions.GetPrjView();
        TUndoHandler::Instance().StoreThumbnailChange(m_actions.CleanedCaption(QStringLiteral("EditThumbnailPropertiesAction")),
                                                      view.Project(), view.CurrentIndex());
    }
    const TNodeSettingsChoice choice =
        NodeSettingsChoice(node.GetKind(), TQVNodeData::ExtensionOf(node.GetMediaFilePath()));
    if (choice.FormName.isEmpty())
        GetQxError().ProgramError(QStringLiteral("No edit window defined for this slide type"), QStringLiteral("4677"));
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(choice.FormName);
    if (!form) {
        if (snapshot) TUndoHandler::Instance().DropLast();
        return;
    }
    INodeSettingsDialog &dialog = As<INodeSettingsDialog>(form.get(), __LINE__);
    dialog.SetNodeIndex(index);
    dialog.SetShowGroupBoxVisible(node.GetProject() != nullptr);
    dialog.SetTiming(choice.Timing);
    dialog.SetAddAudio(choice.AddAudio);
    if (node.GetKind() == 4) dialog.SetNode(node);
    dialog.LoadFrom(node.Properties());
    dialog.SetKindText(choice.KindText);
    const QString signatureBefore = node.GetSignature();
    if (static_cast<QDialog *>(form.get())->exec() != QDialog::Accepted) return;
    // The caption object of a complex slide shows its signature.
    if (node.GetSignature() != signatureBefore)
        if (auto *frame = dynamic_cast<TFrameNodeData *>(&node)) frame->SignatureToCaption();
    // The strip's tile shows the new caption at once (sounds added in front
    // of the slide have moved it: it is found by its node).
    if (m_actions.HasProject()) {
        TQV_ListViewScrollBox *strip = m_actions.GetPrjView().ListView();
        // A tile not made yet takes its caption from the node when it is.
        for (int i = 0; i < strip->GetTileCount(); ++i)
            if (TQVNodeIconView *tile = strip->PeekTile(i); tile && tile->Node() == &node)
                tile->SetCaption(node.GetSignature());
    }
    m_actions.UpdateActions();
}

void TSettingsCommands::EditGlobalDefaults()
{
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(GlobalDefaultsForm);
    if (!form) return;
    TGlobalPrjProperties &defaults = TGlobalPrjProperties::Instance();
    As<IGlobalDefaultsDialog>(form.get(), __LINE__).SetDefaults(defaults);
    form->setWindowTitle(m_actions.CleanedCaption(QStringLiteral("EditGlobalDefaultsAction")));
    if (static_cast<QDialog *>(form.get())->exec() != QDialog::Accepted) return;
    // What the user confirmed is on disk now, whatever way the editor ends.
    defaults.Save();
}

void TSettingsCommands::OutputPrj()
{
    TPrjView &view = m_actions.GetPrjView();
    if (!m_output) {
        m_output = FormFactory().CreateFormByName(OutputForm);
        if (!m_output) return;
        // Kept until the editor ends, with what the user chose in it: other
        // projects open into the same dialog.
        m_output->setWindowTitle(m_actions.CleanedCaption(QStringLiteral("OutputPrjAction")));
    }
    IOutputDialog &dialog = As<IOutputDialog>(m_output.get(), __LINE__);
    dialog.LoadSettings(view);
    if (static_cast<QDialog *>(m_output.get())->exec() == QDialog::Accepted) dialog.SaveSettings(view);
}

void TSettingsCommands::Preferences()
{
    TOptionsForm &prefs = GetOptionsForm();
    const QSize size = prefs.GetThumbnailSize();
    const bool icons = prefs.ShowAssociatedIcons();
    const int style = prefs.GetThumbnailStyle();
    const int perRow = prefs.GetMaxRows();
    if (prefs.exec() != QDialog::Accepted) return;
    if (prefs.GetThumbnailSize() != size || prefs.ShowAssociatedIcons() != icons ||
        prefs.GetThumbnailStyle() != style) {
        const QSize now = prefs.GetThumbnailSize();
        m_form.SetThumbnailSize(now.width(), now.height());
        // The tiles are made anew from the project in memory: the project, its
        // file and its modified state stay exactly as they are.
        if (m_actions.HasProject()) m_actions.GetPrjView().RebuildStrip();
        if (m_form.OnRefresh) m_form.OnRefresh();
    } else if (prefs.GetMaxRows() != perRow && m_actions.HasProject()) {
        // The strip's rows follow the new number of tiles per row at once.
        m_actions.GetPrjView().Relayout();
    }
    ApplyFullscreenDefault();
}

void TSettingsCommands::ApplyFullscreenDefault()
{
    m_form.Menu(QStringLiteral("SelectedThumbnailsMenuItem"))
        ->setDefaultAction(m_actions.Action(GetOptionsForm().FullscreenDefault() ? QStringLiteral("ViewFullscreenAction")
                                                                                : QStringLiteral("ViewThumbnailAction")));
}

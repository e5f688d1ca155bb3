/*
 * Shows a folder-browse window around a shell tree and runs it through the prompt service.
 * TSkDialog::Execute refuses to start twice and calls DoExecute.
 * TSkCustomFolderBrowseDlg::DoExecute sends a folder request whose Run callback builds the window
 * in RunForm; if the service answers by itself, its first file becomes the selection. RunForm
 * copies the component's options, size, window state, handlers, base folder and selection into the
 * window, runs it modally, then copies the size, the state and, on OK, the chosen folder back. The
 * window places its controls by hand on each resize and show, fills the tree at its first show,
 * and enables Create and Delete according to the current node.
 */
#include "kits/shell/FSkFolderBrowseDlg.h"

#include "kits/shell/USkFrame.h"
#include "kits/shell/USkShConsts.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

// m_executing is reset by the guard even when DoExecute throws, so a failed run does not block
// later ones.
bool TSkDialog::Execute()
{
    if (m_executing) throw Exception(ClassName() + QStringLiteral(" already executing"));
    m_executing = true;
    const auto done = ScopeGuard([this] { m_executing = false; });
    return DoExecute();
}

namespace {
// Falls back to the style's standard icon when the icon theme lacks the name.
QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}
}

TSkFrmFolderBrowseDlg::TSkFrmFolderBrowseDlg(QWidget *parent) : QDialog(parent)
{
    // Adds a maximize button; RunForm restores and keeps the maximized state.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setFont(QApplication::font());
    StatusTxt = new TSkFrame(this);
    StatusTxt->SetFrameStyle(ptfsNone);
    StatusTxt->Alignment = Qt::AlignLeft;
    CreateNewFolderBtn = new QToolButton(this);
    CreateNewFolderBtn->setIcon(ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    CreateNewFolderBtn->setToolTip(SkShConsts::Text(SkShConsts::sSkCreateFolder));
    CreateNewFolderBtn->setStatusTip(SkShConsts::Text(SkShConsts::sSkCreateFolderHint));
    DeleteFolderBtn = new QToolButton(this);
    DeleteFolderBtn->setIcon(ThemeIcon("edit-delete", QStyle::SP_TrashIcon));
    DeleteFolderBtn->setToolTip(SkShConsts::Text(SkShConsts::sSkDelete));
    DeleteFolderBtn->setStatusTip(SkShConsts::Text(SkShConsts::sSkDeleteHint));
    PTShellTree1 = new TSkShellTree(this);
    // AutoFill is set with the rest and then removed, so filling waits for the first showEvent. By
    // then RunForm has set the options, the base folder and the current folder.
    PTShellTree1->SetOptions(Opt(ptstoAutoFill) | Opt(ptstoVirtualFolders) | Opt(ptstoDesignInteractive) |
                             Opt(ptstoContextMenus) | Opt(ptstoDynamicRefresh));
    // The tree fills when the window shows.
    m_autoFill = true;
    PTShellTree1->SetOptions(PTShellTree1->Options() & ~Opt(ptstoAutoFill));
    OkBtn = new QPushButton(SkShConsts::Text(SkShConsts::sSkOK), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(SkShConsts::Text(SkShConsts::sSkCancel), this);
    CreateBtn = new QPushButton(QStringLiteral("&Create..."), this);
    DeleteBtn = new QPushButton(QStringLiteral("&Delete..."), this);
    StatusTxt->setObjectName("StatusTxt");
    CreateNewFolderBtn->setObjectName("CreateNewFolderBtn");
    DeleteFolderBtn->setObjectName("DeleteFolderBtn");
    PTShellTree1->setObjectName("PTShellTree1");
    OkBtn->setObjectName("OkBtn");
    CancelBtn->setObjectName("CancelBtn");
    CreateBtn->setObjectName("CreateBtn");
    DeleteBtn->setObjectName("DeleteBtn");

    // The grip has a fixed 13x13 size; ArrangeControls keeps it in the bottom-right corner above
    // the other controls.
    m_grip = new QSizeGrip(this);
    m_grip->resize(13, 13);
    // Also the minimum size; RunForm may resize to a stored size.
    resize(358, 313);
    setMinimumSize(358, 313);

    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(CreateBtn, &QPushButton::clicked, this, &TSkFrmFolderBrowseDlg::CreateBtnClick);
    connect(CreateNewFolderBtn, &QToolButton::clicked, this, &TSkFrmFolderBrowseDlg::CreateBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TSkFrmFolderBrowseDlg::DeleteBtnClick);
    connect(DeleteFolderBtn, &QToolButton::clicked, this, &TSkFrmFolderBrowseDlg::DeleteBtnClick);
    PTShellTree1->OnChange = [this](TSkCustomShellTree &) { PTShellTree1Change(); };
}

// Example at 358x313 with both icons: Delete icon at x 319, Create icon at 288, status text 276
// wide at (8,8). The tree starts at y 38, 334 wide and 226 high. Buttons sit at y 280.
void TSkFrmFolderBrowseDlg::ArrangeControls()
{
    // Margins of 8 at the left and the top, 16 at the right; the buttons in a
    // panel at the bottom; the size grip in the bottom-right corner.
    constexpr int kLeft = 8, kRight = 16, kGap = 4, kPanel = 41;
    const int w = width(), h = height();
    const QSize button(75, 25), speed(23, 22);
    // isHidden rather than isVisible, because layout also runs in showEvent before the window is
    // visible.
    const bool createIcon = !CreateNewFolderBtn->isHidden(), deleteIcon = !DeleteFolderBtn->isHidden();
    int right = w - kRight;
    if (deleteIcon) {
        DeleteFolderBtn->setGeometry(right - speed.width(), kLeft, speed.width(), speed.height());
        right = DeleteFolderBtn->x() - 8;
    }
    if (createIcon) {
        CreateNewFolderBtn->setGeometry(right - speed.width(), kLeft, speed.width(), speed.height());
        right = CreateNewFolderBtn->x() - kGap;
    }
    StatusTxt->setGeometry(kLeft, kLeft, std::max(0, right - kLeft), speed.height());
    const int panelTop = h - kPanel, buttonTop = panelTop + 8;
    const int treeTop = StatusTxt->geometry().bottom() + 1 + 8;
    PTShellTree1->setGeometry(kLeft, treeTop, std::max(0, w - 24), std::max(0, panelTop - 8 - treeTop));
    // Example at width 358: OK at x 8 and Cancel at 87, Delete at 267 and Create at 188. Without
    // those two buttons, Cancel sits at 267 and OK at 188.
    if (!CreateBtn->isHidden() || !DeleteBtn->isHidden()) {
        // OK and Cancel from the tree's left; Create and Delete at the right.
        OkBtn->setGeometry(QRect(QPoint(kLeft, buttonTop), button));
        CancelBtn->setGeometry(QRect(QPoint(OkBtn->geometry().right() + 1 + kGap, buttonTop), button));
        DeleteBtn->setGeometry(QRect(QPoint(w - kRight - button.width(), buttonTop), button));
        CreateBtn->setGeometry(QRect(QPoint(DeleteBtn->x() - kGap - button.width(), buttonTop), button));
    } else {
        CancelBtn->setGeometry(QRect(QPoint(w - kRight - button.width(), buttonTop), button));
        OkBtn->setGeometry(QRect(QPoint(CancelBtn->x() - kGap - button.width(), buttonTop), button));
    }
    m_grip->move(w - m_grip->width(), h - m_grip->height());
    m_grip->raise();
}

void TSkFrmFolderBrowseDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void TSkFrmFolderBrowseDlg::showEvent(QShowEvent *event)
{
    // Laid out before the base showEvent, so the first frame already has the positions.
    ArrangeControls();
    QDialog::showEvent(event);
    // Only the first show fills the tree.
    if (m_autoFill) {
        m_autoFill = false;
        PTShellTree1->SetOptions(PTShellTree1->Options() | Opt(ptstoAutoFill));
        PTShellTree1->FillTree();
        // The preset folder in sight, once the layout has given the tree its size.
        QTimer::singleShot(0, this, [this] {
            if (QTreeWidgetItem *node = PTShellTree1->currentItem()) PTShellTree1->scrollToItem(node, QAbstractItemView::PositionAtCenter);
        });
    }
    // Gives a default title only when none is set.
    if (windowTitle().isEmpty()) setWindowTitle(SkShConsts::Text(SkShConsts::sSkBrowseForFolder));
}

void TSkFrmFolderBrowseDlg::PTShellTree1Change()
{
    QTreeWidgetItem *node = PTShellTree1->currentItem();
    TSkShTreeData *data = TSkCustomShellTree::NodeData(node);
    // Nodes without shell data leave the buttons unchanged. Create needs a file-system path;
    // Delete also refuses the root node.
    if (!data) return;
    const bool hasPath = !data->Path().isEmpty();
    CreateBtn->setEnabled(hasPath);
    CreateNewFolderBtn->setEnabled(hasPath);
    const bool deletable = hasPath && node != PTShellTree1->RootNode();
    DeleteBtn->setEnabled(deletable);
    DeleteFolderBtn->setEnabled(deletable);
    if (OnSelChange) OnSelChange(data->AbsoluteIdList());
}

void TSkFrmFolderBrowseDlg::CreateBtnClick() { PTShellTree1->CreateNewFolder(); }

void TSkFrmFolderBrowseDlg::DeleteBtnClick() { PTShellTree1->InvokeVerb(PTShellTree1->currentItem(), QStringLiteral("delete")); }

// A second request while a form is active throws.
bool TSkCustomFolderBrowseDlg::DoExecute()
{
    if (m_form) throw Exception(QStringLiteral("TSkFolderBrowseDlg form already active"));
    // The window runs as a folder prompt of the prompt service, so whatever
    // answers the programs' folder dialogs (the box log's PICTAVIO_FOLDER, a
    // test's scripted answer) answers this one too.
    PromptRequest request;
    request.Kind = PromptKind::Folder;
    request.Caption = Title.isEmpty() ? SkShConsts::Text(SkShConsts::sSkBrowseForFolder) : Title;
    request.InitialDir = GetSelectedPath();
    bool ran = false;
    // ran tells whether the service showed this window or answered by itself.
    request.Run = [this, &ran](const PromptRequest &) {
        ran = true;
        return RunForm() ? mrOk : mrCancel;
    };
    const PromptAnswer answer = Prompts::Instance().Ask(request);
    // The form ran: its result decides, and RunForm already stored the selection on OK.
    if (ran) return answer.Result == mrOk;
    // The service answered by itself: OK with at least one file is needed, and the first one
    // becomes the path.
    if (answer.Result != mrOk || answer.Files.isEmpty()) return false;
    m_selected.SetPath(answer.Files.first());
    return true;
}

bool TSkCustomFolderBrowseDlg::RunForm()
{
    // The form lives on the stack; the guard clears m_form even when exec throws.
    TSkFrmFolderBrowseDlg form(QApplication::activeWindow());
    m_form = &form;
    const auto done = ScopeGuard([this] { m_form = nullptr; });
    form.OnSelChange = [this](const TItemIdList &l) {
        if (OnSelChange) OnSelChange(*this, l);
    };
    form.PTShellTree1->OnAddItem = OnAddItem;
    form.PTShellTree1->OnCustomDrawSh = OnTvCustomDrawSh;
    form.PTShellTree1->OnCustomDrawShEx = OnTvCustomDrawShEx;
    form.StatusTxt->SetCaption(StatusText);
    // The stored size is used only when both sides are positive, so the first run uses 358x313.
    if (FormWidth > 0 && FormHeight > 0) form.resize(FormWidth, FormHeight);
    form.setWindowState(FormWindowState);
    // Clears the six tree options the dialog options map onto, keeps the others, then sets each
    // whose dialog option is on. Example: only ptfbShowHidden gives the tree ptstoShowHidden and
    // drops the constructor's context menus and virtual folders.
    TSkShellTreeOptions to = form.PTShellTree1->Options() &
                             ~(Opt(ptstoOleDrag) | Opt(ptstoOleDrop) | Opt(ptstoIncludeNonFolders) | Opt(ptstoVirtualFolders) |
                               Opt(ptstoContextMenus) | Opt(ptstoShowHidden));
    const std::pair<TSkFolderBrowseDlgOption, TSkShellTreeOption> map[] = {
        {ptfbOleDrag, ptstoOleDrag}, {ptfbOleDrop, ptstoOleDrop}, {ptfbIncludeNonFolders, ptstoIncludeNonFolders},
        {ptfbVirtualFolders, ptstoVirtualFolders}, {ptfbContextMenus, ptstoContextMenus}, {ptfbShowHidden, ptstoShowHidden}};
    for (const auto &[from, to1] : map)
        if (Options & Opt(from)) to |= Opt(to1);
    form.PTShellTree1->SetOptions(to);
    form.CreateBtn->setVisible(Options & Opt(ptfbCreateDeleteButtons));
    form.DeleteBtn->setVisible(Options & Opt(ptfbCreateDeleteButtons));
    form.CreateNewFolderBtn->setVisible(Options & Opt(ptfbCreateFolderIcon));
    form.DeleteFolderBtn->setVisible(Options & Opt(ptfbDeleteFolderIcon));
    form.PTShellTree1->ReadOnly = Options & Opt(ptfbReadOnly);
    form.setWindowTitle(Title.isEmpty() ? SkShConsts::Text(SkShConsts::sSkBrowseForFolder) : Title);
    form.PTShellTree1->SetBaseFolder(m_base);
    form.PTShellTree1->CurrentFolder().SetPidl(m_selected.GetPidl());
    // finished fires on accept and reject alike, so OnFormClose runs before exec returns.
    QObject::connect(&form, &QDialog::finished, &form, [this] {
        if (OnFormClose) OnFormClose(*this);
    });
    if (OnInitialized) OnInitialized(*this);
    // Deferred into exec's event loop, so the window is already shown when the handler runs.
    if (OnFormShow) QTimer::singleShot(0, &form, [this] { OnFormShow(*this); });
    const int result = form.exec();
    // When maximized, the normal geometry keeps the restored size; geometry is the fallback when
    // it is invalid.
    const QRect normal = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
    FormWidth = normal.width();
    FormHeight = normal.height();
    // Only the maximized flag is kept, so a minimized or full-screen window is stored as normal.
    FormWindowState = form.windowState() & Qt::WindowMaximized;
    // Cancel keeps the previous selection.
    if (result == QDialog::Accepted) m_selected.SetPidl(form.PTShellTree1->CurrentFolder().GetPidl());
    return result == QDialog::Accepted;
}

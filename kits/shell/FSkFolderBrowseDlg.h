#pragma once
// The "Browse for Folder" dialog: a shell folder tree with buttons to make
// and delete folders. TSkDialog keeps the window's size and state between
// runs and refuses to run twice at once. It is asked as a folder prompt of
// the prompt service, so the answers that stand in for the programs' folder
// dialogs (the box log, a test's script) stand in for it as well.
#include "kits/shell/USkShellControls.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QSizeGrip;
class QToolButton;
class TSkFrame;

class TSkDialog {
public:
    virtual ~TSkDialog() = default;
    // Runs the dialog; raises "CLASS already executing" when it runs already.
    bool Execute();
    int FormWidth = -1, FormHeight = -1;
    Qt::WindowStates FormWindowState = Qt::WindowNoState;
    std::function<void(TSkDialog &)> OnInitialized;
    bool Executing() const { return m_executing; }

protected:
    virtual QString ClassName() const = 0;
    virtual bool DoExecute() = 0;

private:
    bool m_executing = false;
};

enum TSkFolderBrowseDlgOption : uint32_t {
    ptfbCreateDeleteButtons, ptfbContextMenus, ptfbReadOnly, ptfbIncludeNonFolders, ptfbOleDrag, ptfbOleDrop,
    ptfbCreateFolderIcon, ptfbDeleteFolderIcon, ptfbVirtualFolders, ptfbShowHidden,
};
using TSkFolderBrowseDlgOptions = uint32_t;
constexpr TSkFolderBrowseDlgOptions Opt(TSkFolderBrowseDlgOption o) { return 1u << o; }
constexpr TSkFolderBrowseDlgOptions kDefaultFolderBrowseOptions = 706;

// The window of one run.
class TSkFrmFolderBrowseDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSkFrmFolderBrowseDlg(QWidget *parent = nullptr);
    TSkFrame *StatusTxt;
    QToolButton *CreateNewFolderBtn, *DeleteFolderBtn;
    TSkShellTree *PTShellTree1;
    QPushButton *OkBtn, *CancelBtn, *CreateBtn, *DeleteBtn;
    // The selection's place: create and delete follow it.
    void PTShellTree1Change();
    void CreateBtnClick();
    void DeleteBtnClick();
    std::function<void(const TItemIdList &)> OnSelChange;

    // Places the controls for the window's size and the buttons shown.
    void ArrangeControls();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_autoFill = false;
    QSizeGrip *m_grip = nullptr;
};

class TSkCustomFolderBrowseDlg : public TSkDialog {
public:
    TSkFolderBrowseDlgOptions Options = kDefaultFolderBrowseOptions;
    QString Title, StatusText;
    TSkShellLocator &BaseFolder() { return m_base; }
    void SetBaseFolder(const TSkShellLocator &base) { m_base.Assign(&base); }
    QString GetSelectedPath() { return m_selected.GetPath(); }
    TSkShellLocator &SelectedFolder() { return m_selected; }
    // The window of the run under way (none otherwise).
    TSkFrmFolderBrowseDlg *Form() const { return m_form; }
    std::function<void(TSkCustomFolderBrowseDlg &, const TItemIdList &newSelection)> OnSelChange;
    // Handed to the window's tree.
    TSkCustomShellTree::TAddItemEvent OnAddItem;
    TSkCustomShellTree::TCustomDrawEvent OnTvCustomDrawSh, OnTvCustomDrawShEx;
    std::function<void(TSkCustomFolderBrowseDlg &)> OnFormShow, OnFormClose;

protected:
    QString ClassName() const override { return QStringLiteral("TSkFolderBrowseDlg"); }
    bool DoExecute() override;

private:
    // Shows the window; true for OK, with the selection taken over.
    bool RunForm();
    TSkShellLocator m_base, m_selected;
    TSkFrmFolderBrowseDlg *m_form = nullptr;
};

class TSkFolderBrowseDlg : public TSkCustomFolderBrowseDlg {
public:
    void SetSelectedPath(const QString &path) { SelectedFolder().SetPath(path); }
};

#pragma once
// TGenericViewForm: one page of the preview window, the object through which
// the window and the viewer commands drive whatever the window shows (a
// picture or a complex slide). The base answers "no" and does nothing; the
// picture page (ViewImageF_QV) and the frame page (ViewFrameF_QV) fill in
// their parts.
#include <QRect>

class QWidget;
class TQVNodeData;
class TViewControllerForm;

class TGenericViewForm {
public:
    virtual ~TGenericViewForm();
    TGenericViewForm(const TGenericViewForm &) = delete;
    TGenericViewForm &operator=(const TGenericViewForm &) = delete;

    // The questions the commands ask.
    virtual bool CanQuery0() const { return false; }
    virtual bool CanZoomIn() const { return false; }
    virtual bool CanZoomOut() const { return false; }
    virtual bool CanZoomRect() const { return false; }
    virtual bool CanChangeDisplay() const { return false; }
    virtual bool CanQuery5() const { return false; }
    virtual bool CanQuery6() const { return false; }
    virtual bool CanQuery7() const { return false; }
    virtual bool CanQuery8() const { return false; }
    virtual bool IsLoaded() const { return true; }

    // The page's control goes into control (the window's container or the
    // main window's preview panel) and shows.
    virtual void SetParentControl(QWidget *control) { (void)control; }
    virtual void BeforeModeChange() {}
    virtual void SetPageBounds(const QRect &rect) { (void)rect; }
    virtual void ReleasePage() {}
    // The looks of full screen (no palette) and of a window (the editor's).
    virtual void FullScreenLook() {}
    virtual void WindowLook() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}
    virtual void StartZoomRect() {}
    virtual void ZoomNormal() {}
    // 0 none, 1 shrink, 2 enlarge, 3 both.
    virtual void SetFitMode(int mode) { (void)mode; }
    virtual void SetEnhance(bool on) { (void)on; }
    virtual void SetTile(bool on) { (void)on; }
    virtual void SetCenter(bool on) { (void)on; }
    virtual QWidget *GetControl() const { return nullptr; }

    TViewControllerForm *Owner = nullptr;
    TQVNodeData *Node() const { return m_node; }

protected:
    // Pages are made by their class's Create: the node first, then the
    // page's controls, then AfterCreate.
    explicit TGenericViewForm(TQVNodeData *node) : m_node(node) {}
    virtual void AfterCreate() {}

private:
    TQVNodeData *m_node;
};

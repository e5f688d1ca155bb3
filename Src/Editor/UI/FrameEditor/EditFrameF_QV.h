#pragma once
// The complex-slide editor: one complex slide at its real size, its objects
// selected, moved and resized through the run-time designer, new text and
// image objects placed by clicking, objects deleted, their property dialogs,
// anchors and the background edited, and the slide tried in the viewer.
// Every change goes to the live node at once; there is no undo inside the
// window.
//
// The opener makes the form, sets the node and shows it modally; the form
// never frees the node, and the opener treats it as changed afterwards.
//
// While shown, the objects of the slide are the canvas's children and the
// designer holds their mouse handlers; closing (and Run) tears that down in
// this order: designer detached, node detached, pictures released, handlers
// checked, canvas and designer freed.
#include "Src/Editor/UI/ViewObjects/ObjectEditHost.h"
#include "Src/Pool/quorixControlsDesigner.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QScrollArea;
class QToolButton;
class TFrameEditControl;
class TFrameNodeData;
class TQVObject;
namespace HeldSlides {
class THold;
}

// The object dialogs preview in it (IObjectEditHost).
class TEditFrameForm : public QDialog, public IObjectEditHost {
    Q_OBJECT
public:
    // The kinds the "Add Object" items ask for (not the objects' type codes).
    enum TNewObjectKind : unsigned char { nkSpace = 0, nkBorder = 1, nkImage = 2, nkText = 3 };

    explicit TEditFrameForm(QWidget *parent = nullptr);
    ~TEditFrameForm() override;

    // The node to edit; set before the form shows.
    void SetNode(TFrameNodeData *node) { m_node = node; }
    TFrameNodeData *Node() const { return m_node; }

    // "Edit Complex Slide" with the slide's signature, or "(Unnamed Complex
    // Slide)" without one.
    static QString CaptionFor(TFrameNodeData &node);

    // Re-renders the slide from object on (nullptr: from the first object);
    // the objects before it keep their pictures.
    void ReRender(TQVObject *object) override;
    // What a property dialog's OK and Preview change on object: re-composed
    // from it on, played in with its own transition, selected again.
    void ApplyObjectEdit(TQVObject &object) override;

    // The menu items' work, also for tests and the test script.
    void StartAdding(int kind);
    // Makes the new object of the pending kind inside parent at (x, y) of
    // parent; the designer's insertion asks for it.
    QWidget *CreateObjectAt(QWidget *parent, int x, int y);
    void DeleteSelected();
    void EditAnchors();
    // The selected picture's or text's property dialog.
    void EditObjectProperties();
    // The background picture's dialog.
    void EditBackground();
    // Tears the designer down, shows the focused tile (this slide) in the
    // viewer, waits until the viewer hides and sets the designer up again.
    void Run();
    void UpdateMenus();

    TqxControlsDesigner *Designer() const { return m_designer.get(); }
    TFrameEditControl *Canvas() const { return m_canvas; }
    TQVObject *SelectedObject() const;
    int PendingKind() const { return m_newObjectKind; }

    QScrollArea *ScrollBox;
    QToolButton *RunButton;
    QMenu *Grid1;
    QMenu *ObjectMenu;
    QAction *EditObjectPropertiesAction;
    QAction *EditAnchorsAction;
    QAction *DeleteObjectAction;
    QMenu *FunctionsMenu;
    QMenu *AddObjectMenu;
    QAction *AddTextMenuItem;
    QAction *AddImageMenuItem;
    QAction *AddBorderMenuItem;
    QAction *AddSpaceMenuItem;
    QAction *AddHTMLMenuItem;
    QAction *EditBackgroundMenuItem;
    QAction *RunTestMenuItem;
    QMenu *Test1;
    QAction *PaintTestModeMenuItem;
    QAction *LayoutRenderMenuItem;
    QAction *ShowTestMenuItem;
    QMenu *ObjPopupMenu;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildMenus();
    void CreateDesigner();
    // Enabled, with the objects' popup menu.
    void PrepareObject(TQVObject *object);
    void DestroyDesigner();
    void CheckObjectHandlers();

    TFrameNodeData *m_node = nullptr;
    TFrameEditControl *m_canvas = nullptr;
    TqxHandlerAdapter<TQVObject> m_adapter;
    std::unique_ptr<TqxControlsDesigner> m_designer;
    // No command deletes the slide while the form works on it.
    std::unique_ptr<HeldSlides::THold> m_hold;
    unsigned char m_newObjectKind = nkText;
    bool m_shown = false;
};

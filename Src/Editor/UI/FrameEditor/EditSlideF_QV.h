#pragma once
// "Edit Slide": the texts of a template slide, one input box per text object
// linked to an element kind (a line for the headline and the footer, several
// lines for the main text). From it the slide is tried in the viewer, its
// element styles edited, and the complex-slide editor opened on it.
//
// The opener makes the form, sets the node and shows it modally. The texts
// go into the objects when the form closes, before Run and by the hidden
// button. A slide with nothing to edit yet first gets the default layout
// (SlideTemplate_QV).
#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;
class TFrameNodeData;
class TQVTextObject;
namespace HeldSlides {
class THold;
}

class TEditSlideForm : public QDialog {
    Q_OBJECT
public:
    // Shown for a text object without text; stored as the empty text.
    static const QString kPlaceholder;

    explicit TEditSlideForm(QWidget *parent = nullptr);
    ~TEditSlideForm() override;

    void SetNode(TFrameNodeData *node) { m_node = node; }
    TFrameNodeData *Node() const { return m_node; }

    // The input boxes of the node's text objects (the default layout first
    // for an empty slide). A link kind other than 1 to 3 is a program error.
    void BuildEditControls();
    // Every input box's text into its object.
    void StoreTexts();
    // "Headline", "Main text", "Footer"; other kinds: program error "A678781".
    QString LinkKindToScreenText(int kind);
    void EditStyles();
    void EditAsFrame();
    // The texts stored and the slide laid out, then shown in the viewer.
    void Run();

    QScrollArea *ScrollBox;
    QWidget *EditControlsContainerPanel;
    QToolButton *sbFileNew;
    QAction *Test1;
    QAction *Setbackground1;
    QAction *Editstyles1;
    QAction *Layout1;
    QPushButton *Button1;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Input {
        QPointer<QWidget> Control;
        // An object deleted meanwhile (through "Edit as frame...") is skipped.
        QPointer<TQVTextObject> Object;
    };

    void BuildMenus();
    // The group box with the input control of text, placed above the ones
    // made before it.
    QWidget *ProduceEditPanelOn(TQVTextObject *text, int tabOrder);

    TFrameNodeData *m_node = nullptr;
    std::vector<Input> m_inputs;
    // No command deletes the slide while the form works on it.
    std::unique_ptr<HeldSlides::THold> m_hold;
    bool m_shown = false;
};

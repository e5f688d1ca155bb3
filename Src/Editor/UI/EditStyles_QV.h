#pragma once
// The panel that edits one list of element styles (headline, main text,
// footer): per kind, whether the list has its own style or inherits one along
// its parent chain, the font and the display effect. Changing either gives
// the list its own style of the kind (a copy of the inherited one first);
// "Revert to inherited" drops it again after asking. Its host (the
// preferences, the slide styles popup) makes it, moves its group box into
// its own window with PlaceInto and gives it the list.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QCheckBox;
class QGroupBox;
class QPushButton;
class TElementStyle;
class TElementStyles;

class TEditStylesForm : public QWidget {
    Q_OBJECT
public:
    explicit TEditStylesForm(QWidget *owner);
    // The group box goes with the panel, also from its host.
    ~TEditStylesForm() override;

    // The group box moves to the top of host's layout (a QVBoxLayout is made
    // when host has none).
    void PlaceInto(QWidget *host);
    // The list to edit (not owned).
    void SetStyles(TElementStyles *styles);
    TElementStyles *Styles() const { return m_styles; }
    // Chooses a kind by its item (0 "Headline", 1 "Maintext", 2 "Footer").
    void SelectKind(int index);
    // Shows the chosen kind's state.
    void Refresh();

    QGroupBox *EditStylesPanel;
    QComboBox *ElementTypeComboBox;
    QGroupBox *ElementTypeGroupBox;
    QPushButton *Button1;
    QComboBox *WipeComboBox;
    QCheckBox *InheritsCheckBox;
    QPushButton *RevertToInheritedButton;

private:
    int Kind() const;
    // The kind's effective style, own or along the chain.
    TElementStyle *CurrentStyle() const;
    // The list's own style of the kind, made from the inherited one first.
    TElementStyle *MakeOwn();
    void SetFont();
    void WipeChosen(int index);
    void Revert();

    TElementStyles *m_styles = nullptr;
    QPointer<QGroupBox> m_placed; // the group box while it sits in a host
};

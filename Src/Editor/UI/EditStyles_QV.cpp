/*
 * Implements the element-style panel. A combo picks one of three kinds, and the group below shows
 * whether the list has its own style of that kind, its wipe effect, and buttons for the font and
 * for reverting. The kind number is the combo index plus one. Each change goes through MakeOwn,
 * which copies the inherited style into a new own style on the first edit. Refresh then rereads
 * the list so that the check box, the wipe combo and the revert button match it. SetStyles must
 * come before SelectKind or Refresh.
 */
#include "Src/Editor/UI/EditStyles_QV.h"

#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"
#include "platform/graphics/Font.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditStylesQVUnit = "Src\\Editor\\UI\\EditStyles_QV";

// Creates a W under parent and gives it an object name, so it can be found by that name.
template <class W>
W *Named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}

TEditStylesForm::TEditStylesForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EditStylesForm"));
    hide(); // a form used as a panel: only its group box shows, in the host
    EditStylesPanel = Named<QGroupBox>(this, "EditStylesPanel");
    EditStylesPanel->setTitle(QStringLiteral("Element styles"));
    auto *column = new QVBoxLayout(EditStylesPanel);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Element:"), EditStylesPanel));
    ElementTypeComboBox = Named<QComboBox>(EditStylesPanel, "ElementTypeComboBox");
    ElementTypeComboBox->addItems({QStringLiteral("Headline"), QStringLiteral("Maintext"), QStringLiteral("Footer")});
    kindRow->addWidget(ElementTypeComboBox, 1);
    column->addLayout(kindRow);

    ElementTypeGroupBox = Named<QGroupBox>(EditStylesPanel, "ElementTypeGroupBox");
    column->addWidget(ElementTypeGroupBox);
    auto *fields = new QFormLayout(ElementTypeGroupBox);
    Button1 = Named<QPushButton>(ElementTypeGroupBox, "Button1");
    Button1->setText(QStringLiteral("Set font"));
    fields->addRow(Button1);
    WipeComboBox = Named<QComboBox>(ElementTypeGroupBox, "WipeComboBox");
    WipeComboBox->addItems({QStringLiteral("<none (paint immediately)>"), QStringLiteral("Row wipe "),
                            QStringLiteral("Row wipe (small)"), QStringLiteral("Blinds wipe"),
                            QStringLiteral("Blinds wipe (small)"), QStringLiteral("Plait wipe"),
                            QStringLiteral("Plait wipe (small)"), QStringLiteral("Mosaic wipe"),
                            QStringLiteral("Mosaic wipe (small)")});
    fields->addRow(QStringLiteral("Display effect:"), WipeComboBox);
    InheritsCheckBox = Named<QCheckBox>(ElementTypeGroupBox, "InheritsCheckBox");
    InheritsCheckBox->setText(QStringLiteral("Inherits."));
    InheritsCheckBox->setEnabled(false); // it shows; it is not a switch
    RevertToInheritedButton = Named<QPushButton>(ElementTypeGroupBox, "RevertToInheritedButton");
    RevertToInheritedButton->setText(QStringLiteral("Revert to inherited"));
    auto *inheritRow = new QHBoxLayout;
    inheritRow->addWidget(InheritsCheckBox);
    inheritRow->addWidget(RevertToInheritedButton);
    fields->addRow(inheritRow);

    connect(ElementTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { SelectKind(i); });
    connect(Button1, &QPushButton::clicked, this, [this] { SetFont(); });
    connect(WipeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { WipeChosen(i); });
    connect(RevertToInheritedButton, &QPushButton::clicked, this, [this] { Revert(); });
}

// Once the group box is placed, m_placed is a QPointer to it: if the host has already destroyed
// it, the pointer reads null and nothing is deleted twice. Before PlaceInto, m_placed is empty and
// the group box is still this form's child, which goes with the form.
TEditStylesForm::~TEditStylesForm() { delete m_placed.data(); }

void TEditStylesForm::PlaceInto(QWidget *host)
{
    m_placed = EditStylesPanel;
    // A host without a layout gets a vertical one. If the host's layout is not a box layout, the
    // group box is added at its end instead of its top.
    if (!host->layout()) new QVBoxLayout(host);
    auto *column = qobject_cast<QBoxLayout *>(host->layout());
    // Reparenting takes the group box out of this hidden form so it can show inside the host.
    EditStylesPanel->setParent(host);
    if (column) column->insertWidget(0, EditStylesPanel, 0, Qt::AlignTop);
    else host->layout()->addWidget(EditStylesPanel);
    EditStylesPanel->show();
}

void TEditStylesForm::SetStyles(TElementStyles *styles) { m_styles = styles; }

// Item 0 "Headline" gives kind 1, item 1 "Maintext" gives kind 2, and item 2 "Footer" gives kind
// 3.
int TEditStylesForm::Kind() const { return ElementTypeComboBox->currentIndex() + 1; }

void TEditStylesForm::SelectKind(int index)
{
    ElementTypeComboBox->setCurrentIndex(index);
    ElementTypeGroupBox->setTitle(ElementTypeComboBox->currentText());
    Refresh();
}

TElementStyle *TEditStylesForm::CurrentStyle() const
{
    PV_ASSERT(m_styles, kEditStylesQVUnit, 90);
    return m_styles->GetStyle(Kind());
}

void TEditStylesForm::Refresh()
{
    PV_ASSERT(m_styles, kEditStylesQVUnit, 97);
    // FindStyle gives null when the list has no style of its own for the kind, which means the
    // kind is inherited. CurrentStyle still gives the effective style along the chain.
    const bool inherits = m_styles->FindStyle(Kind()) == nullptr;
    InheritsCheckBox->setChecked(inherits);
    const int wipe = CurrentStyle()->WipeIdx;
    // A wipe index outside the nine items, for example 12, clears the combo's selection instead of
    // showing a wrong effect.
    WipeComboBox->setCurrentIndex(wipe >= 0 && wipe < WipeComboBox->count() ? wipe : -1);
    RevertToInheritedButton->setEnabled(!inherits);
}

TElementStyle *TEditStylesForm::MakeOwn()
{
    if (TElementStyle *own = m_styles->FindStyle(Kind())) return own;
    // The new style is made with the list and stored in it. It starts as a copy of the effective
    // style, so only the property being changed differs from what was inherited.
    auto *own = new TElementStyle(m_styles);
    own->AssignStyle(*CurrentStyle());
    own->ElementKind = TElementKind(Kind());
    m_styles->SetStyle(Kind(), own);
    return own;
}

void TEditStylesForm::SetFont()
{
    const TElementStyle *current = CurrentStyle();
    TFont font;
    font.SetName(current->FontName);
    font.SetSize(current->FontSize);
    font.SetColor(TColor(current->FontColor));
    font.SetStyle(TFontStyles(current->FontStyle));
    // A cancelled font dialog leaves the list untouched, so opening the dialog alone makes no own
    // style.
    if (!DialogFonts::Choose(font)) return;
    TElementStyle *own = MakeOwn();
    own->FontName = font.Name();
    own->FontColor = int(font.Color());
    own->FontSize = font.Size();
    own->FontStyle = int(font.Style());
    Refresh();
}

void TEditStylesForm::WipeChosen(int index)
{
    // Choosing any effect, even the one already shown, makes the kind's style the list's own.
    MakeOwn()->WipeIdx = index;
    Refresh();
}

void TEditStylesForm::Revert()
{
    // Only an OK answer drops the own style. Storing null for the kind makes Refresh show it as
    // inherited again.
    if (Prompts::MessageDlg(QStringLiteral("This will delete the current style and inherit the style. Continue?"),
                            mtConfirmation, mbOKCancel, mbOK) != mrOk)
        return;
    m_styles->SetStyle(Kind(), nullptr);
    Refresh();
}

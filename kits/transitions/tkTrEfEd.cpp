/*
 * Builds the shared settings form and keeps a list of form factories keyed by name. A form is
 * bound to a transition, copies its pass, second-pass, duration and direction settings into
 * controls, and writes them back, skipping any setting the form hid. The second-pass options sit
 * in a hidden group box that opens and closes with two animations of the kit's own transitions
 * over the form itself. The factory list holds the kit's forms from first use and can be extended
 * or overridden by name.
 */
#include "kits/transitions/tkTrEfEd.h"

#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkCtrls.h"
#include "kits/transitions/tkBlckEd.h"
#include "kits/transitions/tkFuseEd.h"
#include "kits/transitions/tkMskEd.h"
#include "kits/transitions/tkSldEd.h"
#include "kits/transitions/tkWipeEd.h"
#include "kits/transitions/tkForm.h"
#include "kits/transitions/tkRenderDisplay.h"
#include "kits/transitions/tkSlide.h"

#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Column layout shared by every row: labels are 90 wide and fields start at x 104.
constexpr int kLabelWidth = 90;
constexpr int kFieldX = 104;
constexpr int kFieldWidth = 112;

// A label that toggles its check box when clicked.
class TToggleLabel : public QLabel {
public:
    TToggleLabel(const QString &caption, QCheckBox *box, QWidget *parent) : QLabel(caption, parent), m_box(box) {}

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Only while the box is enabled, so a disabled setting cannot be changed through its
        // caption either.
        if (m_box->isEnabled()) m_box->toggle();
    }

private:
    QCheckBox *m_box;
};

// Runs a transition over an area of the form around a change; the run cycle
// of the kit's own forms.
void RunAround(TTransitionEffect &t, QWidget *control, const TRect &rect, const std::function<void()> &change)
{
    // Prepare comes before the change and Execute after it; when Prepare returns false the change
    // still happens, only without a transition.
    const bool prepared = t.Prepare(control, rect);
    change();
    if (prepared) t.Execute();
}

struct Registry {
    std::vector<std::pair<QString, TTransitionEditorFactory>> Forms;
};

template <class Form>
void AddEditor(Registry &r)
{
    // Keys each factory by the class name Qt's meta-object reports, which is the string a
    // transition's GetEditorClassName has to match.
    r.Forms.emplace_back(QString::fromLatin1(Form::staticMetaObject.className()),
                         [](QWidget *parent) -> std::unique_ptr<TTransitionEffectEditor> { return std::make_unique<Form>(parent); });
}

// The kit's own forms are there from the first use on, whatever the linker
// keeps.
Registry &Editors()
{
    // Built once, on the first call from any registry function below, so a form registered by name
    // always lands after the kit's six.
    static Registry registry = [] {
        Registry r;
        AddEditor<TTransitionEffectEditor>(r);
        AddEditor<TMaskedTransitionEditor>(r);
        AddEditor<TBlockTransitionEditor>(r);
        AddEditor<TFuseTransitionEditor>(r);
        AddEditor<TSlideTransitionEditor>(r);
        AddEditor<TWipeTransitionEditor>(r);
        return r;
    }();
    return registry;
}

}

TTransitionEffectEditor::TTransitionEffectEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TransitionEffectEditor"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(224, 260);

    m_passes = new QComboBox(this);
    m_passes->setObjectName(QStringLiteral("ComboBoxPasses"));
    // Item order matters: the combo's index is used as PassSettingValue both ways, so indices 0, 1
    // and 2 must stay 1 pass, 2 passes and palette dependent.
    m_passes->addItems({QStringLiteral("1 pass"), QStringLiteral("2 passes"), QStringLiteral("Palette dependent")});
    m_passes->setGeometry(kFieldX, 8, kFieldWidth, 22);
    m_labelPassSetting = AddLabel("LabelPassSetting", QStringLiteral("P&asses"), m_passes, 8, 8);

    m_pass2Button = new QToolButton(this);
    m_pass2Button->setObjectName(QStringLiteral("SpeedButtonPass2"));
    m_pass2Button->setText(QStringLiteral("..."));
    m_pass2Button->setGeometry(kFieldX, 36, 24, 22);
    m_labelPass2Options = AddLabel("LabelPass2Options", QStringLiteral("2nd pass"), m_pass2Button, 8, 36);
    connect(m_pass2Button, &QToolButton::clicked, this, [this] { OpenPass2Panel(); });

    // The spin box clamps to 0..30000, so a transition holding more than 30000 shows 30000 and
    // gets 30000 back on SaveToTransition.
    m_milliseconds = AddNumber(QStringLiteral("Milliseconds"), 0, 30000, 100, kFieldX, 64);
    m_labelMilliseconds = AddLabel("LabelMilliseconds", QStringLiteral("&Milliseconds"), m_milliseconds, 8, 64);

    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("ComboBoxDirection"));
    m_direction->setMaxVisibleItems(10);
    m_direction->setGeometry(kFieldX, 92, kFieldWidth, 22);
    m_labelDirection = AddLabel("LabelDirection", QStringLiteral("&Direction"), m_direction, 8, 92);

    m_pass2Box = new TEffectsGroupBox(this);
    m_pass2Box->setObjectName(QStringLiteral("EffectsGroupBoxPass2"));
    m_pass2Box->setTitle(QStringLiteral("&2nd pass options"));
    m_pass2Box->setGeometry(8, 8, 208, 150);
    m_pass2Box->hide();
    TFCBackgroundOptions &boxOptions = *m_pass2Box->BackgroundOptions();
    boxOptions.SetOpaque(false);
    boxOptions.SetGlassColor(clSilver);
    boxOptions.SetGlassTranslucency(38);
    m_distributedTime = AddCheckBox("CheckBoxDistributedTime", QStringLiteral("Distributed time"), 8, 24, m_pass2Box);
    m_pass2Reversed = AddCheckBox("CheckBox2PReversed", QStringLiteral("Reversed"), 8, 48, m_pass2Box);
    m_useSolidColor = AddCheckBox("CheckBoxUseSolidColor", QStringLiteral("Use solid color"), 8, 72, m_pass2Box);
    m_solidColorButton = new QToolButton(m_pass2Box);
    m_solidColorButton->setObjectName(QStringLiteral("SpeedButtonSolidColor"));
    m_solidColorButton->setGeometry(8, 96, 22, 22);
    auto *solidLabel = new QLabel(QStringLiteral("Solid color"), m_pass2Box);
    solidLabel->setObjectName(QStringLiteral("LabelSolidColor"));
    solidLabel->setGeometry(36, 96, 120, 22);
    connect(m_solidColorButton, &QToolButton::clicked, this, [this] { PickSolidColor(); });
    auto *close = new QToolButton(m_pass2Box);
    close->setObjectName(QStringLiteral("SpeedButtonClosePanel"));
    close->setText(QStringLiteral("x"));
    close->setGeometry(180, 0, 20, 20);
    connect(close, &QToolButton::clicked, this, [this] { ClosePass2Panel(); });

    m_colorDialog = new QColorDialog(this);
    m_colorDialog->setObjectName(QStringLiteral("ColorDialog"));

    m_formTransitions = new TFormTransitions(this);
    m_formTransitions->setObjectName(QStringLiteral("FormTransitions"));
    TFCBackgroundOptions &formOptions = *m_formTransitions->BackgroundOptions();
    formOptions.SetParentOpaque(true);
    formOptions.SetParentBkgrndForm(true);
    formOptions.SetParentPicture(true);
    formOptions.SetParentGlass(true);
}

TTransitionEffectEditor::~TTransitionEffectEditor() = default;

QLabel *TTransitionEffectEditor::AddLabel(const char *name, const QString &caption, QWidget *buddy, int x, int y, QWidget *parent)
{
    // A null parent means the form itself, as in the other Add helpers.
    auto *label = new QLabel(caption, parent ? parent : this);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    label->setGeometry(x, y, kLabelWidth, 22);
    return label;
}

QSpinBox *TTransitionEffectEditor::AddNumber(const QString &name, int min, int max, int step, int x, int y, QWidget *parent)
{
    auto *box = new QSpinBox(parent ? parent : this);
    box->setObjectName(QStringLiteral("UpDown") + name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setGeometry(x, y, kFieldWidth, 22);
    // Renames the spin box's own text field when one is found, so AddNumber with Milliseconds
    // yields UpDownMilliseconds and EditMilliseconds.
    if (auto *edit = box->findChild<QLineEdit *>()) edit->setObjectName(QStringLiteral("Edit") + name);
    return box;
}

QCheckBox *TTransitionEffectEditor::AddCheckBox(const char *name, const QString &caption, int x, int y, QWidget *parent)
{
    QWidget *owner = parent ? parent : this;
    auto *box = new QCheckBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, 20, 22);
    // The caption is a label of its own that toggles the box.
    QString labelName = QString::fromLatin1(name);
    // CheckBoxDistributedTime becomes LabelDistributedTime; a name without CheckBox in it is left
    // as it is, so the label then shares the box's name.
    labelName.replace(QStringLiteral("CheckBox"), QStringLiteral("Label"));
    auto *label = new TToggleLabel(caption, box, owner);
    label->setObjectName(labelName);
    label->setGeometry(x + 24, y, 150, 22);
    return box;
}

void TTransitionEffectEditor::ShowControls(std::initializer_list<QWidget *> controls, bool show)
{
    for (QWidget *w : controls)
        if (w) w->setVisible(show);
}

void TTransitionEffectEditor::SetTransition(TTransitionEffect *transition)
{
    m_transition = transition;
    // A null transition clears the binding but leaves the controls as they were; Load and Save
    // then do nothing.
    if (!transition) return;
    const bool rerenders = transition->RerendersNewImage();
    // The pass controls are disabled, not hidden, when the transition does not re-render the new
    // image; SaveToTransition still writes their values.
    for (QWidget *w : std::initializer_list<QWidget *>{m_labelPassSetting, m_passes, m_labelPass2Options, m_pass2Button})
        w->setEnabled(rerenders);
    const TTransitionDescriptor d = DescriptorOf(*transition);
    // Visibility follows the properties the transition's class publishes; SaveToTransition later
    // tests isHidden to decide which settings it may write.
    ShowControls({m_labelMilliseconds, m_milliseconds}, d.Publishes(QStringLiteral("Milliseconds")));
    ShowControls({m_labelDirection, m_direction}, d.Publishes(QStringLiteral("Direction")));
    // Must follow the assignment above: the list is built from m_transition's allowed directions.
    FillDirections();
}

void TTransitionEffectEditor::FillDirections()
{
    m_direction->clear();
    std::vector<std::pair<QString, int>> lines;
    // Walks the enum range tedRight..tedOut and keeps each direction whose bit is allowed; the
    // item data holds the enum value, so the sort below does not lose it.
    for (int d = tedRight; d <= tedOut; ++d)
        if (m_transition->AllowedDirections() & DirectionBit(static_cast<TTEEffectDirection>(d)))
            lines.emplace_back(TTransitionEffect::DirectionDescription(static_cast<TTEEffectDirection>(d)), d);
    // Sorted by caption, case-insensitively, so the combo is alphabetical rather than in enum
    // order; lookups go by item data, never by index.
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &[text, value] : lines) m_direction->addItem(text, value);
    // findData gives -1 when the current direction is not in the list, which leaves the combo with
    // no selection.
    m_direction->setCurrentIndex(m_direction->findData(static_cast<int>(m_transition->Direction())));
}

void TTransitionEffectEditor::LoadFromTransition()
{
    if (!m_transition) return;
    m_passes->setCurrentIndex(m_transition->PassSettingValue());
    const TTEPass2OptionsType &pass2 = m_transition->Pass2Options();
    m_distributedTime->setChecked(pass2.DistributedTime);
    m_pass2Reversed->setChecked(pass2.Reversed);
    m_useSolidColor->setChecked(pass2.UseSolidColor);
    m_solidColor = pass2.SolidColor;
    m_milliseconds->setValue(m_transition->Milliseconds());
    // Reselected by value, which needs the list SetTransition filled.
    m_direction->setCurrentIndex(m_direction->findData(static_cast<int>(m_transition->Direction())));
}

void TTransitionEffectEditor::SaveToTransition()
{
    if (!m_transition) return;
    m_transition->SetPassSettingValue(m_passes->currentIndex());
    TTEPass2OptionsType &pass2 = m_transition->Pass2Options();
    pass2.DistributedTime = m_distributedTime->isChecked();
    pass2.Reversed = m_pass2Reversed->isChecked();
    pass2.UseSolidColor = m_useSolidColor->isChecked();
    pass2.SolidColor = m_solidColor;
    // A hidden control means the class does not publish that setting, so the transition keeps its
    // own value; an index of -1 (no selection) likewise writes nothing.
    if (!m_milliseconds->isHidden()) m_transition->SetMilliseconds(m_milliseconds->value());
    if (!m_direction->isHidden() && m_direction->currentIndex() >= 0)
        m_transition->SetDirection(static_cast<TTEEffectDirection>(m_direction->currentData().toInt()));
}

void TTransitionEffectEditor::PickSolidColor()
{
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
    // teControlColor is a marker, not a colour: the dialog starts from the control colour it
    // stands for.
    m_colorDialog->setCurrentColor(ToQColor(m_solidColor == teControlColor ? ControlColor(this) : m_solidColor));
    if (m_colorDialog->exec() != QDialog::Accepted) return;
    const QColor c = m_colorDialog->selectedColor();
    // Cancel returns above and keeps the old value; accepting stores a plain RGB, so the marker is
    // replaced even when the control colour is picked unchanged.
    m_solidColor = Colors::RGB(c.red(), c.green(), c.blue());
}

void TTransitionEffectEditor::OpenPass2Panel()
{
    // m_tint marks an open panel, so a second call while the panel is open does nothing.
    if (m_tint) return;
    m_focusBeforePanel = QApplication::focusWidget();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, an exception from either transition
    // included.
    const ScopeGuard restore([] { QApplication::restoreOverrideCursor(); });
    {
        TBlendTransition blend;
        blend.SetMilliseconds(500);
        RunAround(blend, this, Bounds(0, 0, width(), height()), [this] {
            m_tint = new TEffectsPanel(this);
            m_tint->setObjectName(QStringLiteral("TintPanel"));
            m_tint->SetBevelOuter(TPanel::bvNone);
            m_tint->setGeometry(rect());
            m_tint->SetBackgroundOptions(*m_pass2Box->BackgroundOptions());
            if (IsHighColorDisplay()) {
                m_tint->BackgroundOptions()->SetGlassTranslucency(38);
            } else {
                m_tint->BackgroundOptions()->SetGlassTranslucency(0);
                m_pass2Box->BackgroundOptions()->SetGlassTranslucency(0);
            }
            m_tint->show();
        });
    }
    // The panel then grows out from its centre over its own rectangle while it is raised, shown
    // and given focus.
    TSlideTransition slide;
    slide.SetMilliseconds(500);
    slide.SetDirection(tedOut);
    RunAround(slide, this, FromQRect(m_pass2Box->geometry()), [this] {
        m_pass2Box->raise();
        m_pass2Box->show();
        m_distributedTime->setFocus();
    });
}

void TTransitionEffectEditor::ClosePass2Panel()
{
    // Mirrors opening in reverse order: the panel shrinks to its centre first, then the tint
    // blends away.
    if (!m_tint) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ScopeGuard restore([] { QApplication::restoreOverrideCursor(); });
    {
        TSlideTransition slide;
        slide.SetMilliseconds(500);
        slide.SetDirection(tedIn);
        RunAround(slide, this, FromQRect(m_pass2Box->geometry()), [this] { m_pass2Box->hide(); });
    }
    TBlendTransition blend;
    blend.SetMilliseconds(500);
    RunAround(blend, this, Bounds(0, 0, width(), height()), [this] {
        // Deleting the tint inside the blend's change makes the blend end on the untinted form;
        // setting m_tint back to null lets OpenPass2Panel run again.
        delete m_tint;
        m_tint = nullptr;
        if (m_focusBeforePanel) m_focusBeforePanel->setFocus();
    });
}

// --- Registry.

void RegisterTransitionEditor(const QString &name, TTransitionEditorFactory factory)
{
    auto &forms = Editors().Forms;
    // Replacing keeps the entry in place, so the kit's forms stay first in
    // RegisteredTransitionEditors even when overridden.
    const auto it = std::find_if(forms.begin(), forms.end(), [&](const auto &f) { return f.first == name; });
    if (it != forms.end())
        it->second = std::move(factory);
    else
        forms.emplace_back(name, std::move(factory));
}

std::unique_ptr<TTransitionEffectEditor> CreateTransitionEditor(const QString &name, QWidget *parent)
{
    for (const auto &[formName, factory] : Editors().Forms)
        if (formName == name) return factory(parent);
    return nullptr;
}

std::unique_ptr<TTransitionEffectEditor> CreateEditorFor(TTransitionEffect &transition, QWidget *parent)
{
    std::unique_ptr<TTransitionEffectEditor> editor = CreateTransitionEditor(transition.GetEditorClassName(), parent);
    if (editor) {
        // SetTransition must come before LoadFromTransition: Load needs the transition and the
        // direction list that SetTransition builds.
        editor->SetTransition(&transition);
        editor->LoadFromTransition();
    }
    return editor;
}

QStringList RegisteredTransitionEditors()
{
    QStringList names;
    for (const auto &form : Editors().Forms) names << form.first;
    return names;
}

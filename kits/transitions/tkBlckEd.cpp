/*
 * Builds the settings form of the block transition on top of the masked-transition editor: a
 * puzzle check box and, for width and height, a switch choosing between two spin boxes at the same
 * spot, a size in pixels or a count. SetTransition chooses each axis from the transition's current
 * counts, LoadFromTransition fills both spin boxes, and SaveToTransition writes back only the
 * value the switch selects. Each override calls the base editor first.
 */
#include "kits/transitions/tkBlckEd.h"

#include "kits/transitions/tkBlock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

// Index 1 is the second item added to the switch, the count text.
bool TBlockTransitionEditor::Axis::Counts() const { return Switch->currentIndex() == 1; }

void TBlockTransitionEditor::Axis::Choose(bool counts)
{
    Switch->setCurrentIndex(counts ? 1 : 0);
    // Size and Count share one geometry, so hiding one and showing the other swaps what the row
    // shows.
    Size->setVisible(!counts);
    Count->setVisible(counts);
}

TBlockTransitionEditor::TBlockTransitionEditor(QWidget *parent) : TMaskedTransitionEditor(parent)
{
    m_puzzle = new QCheckBox(this);
    m_puzzle->setObjectName(QStringLiteral("CheckBoxPuzzle"));
    m_puzzle->setGeometry(104, kNextRow, 20, 22);
    AddLabel("LabelPuzzle", QStringLiteral("Pu&zzle"), m_puzzle, 8, kNextRow);

    // The axis is a member of this editor, so the reference captured by the connected lambda stays
    // valid as long as the editor and its switch.
    const auto axis = [this](Axis &a, const char *switchName, const QString &sizeText, const QString &countText,
                             const QString &sizeName, const QString &countName, int y) {
        a.Switch = new QComboBox(this);
        a.Switch->setObjectName(QString::fromLatin1(switchName));
        a.Switch->addItems({sizeText, countText});
        a.Switch->setGeometry(8, y, 90, 22);
        a.Size = AddNumber(sizeName, 0, 30000, 1, 104, y);
        a.Count = AddNumber(countName, 0, 30000, 1, 104, y);
        // Each axis starts in size mode until SetTransition decides otherwise.
        a.Choose(false);
        connect(a.Switch, &QComboBox::currentIndexChanged, this, [&a](int index) { a.Choose(index == 1); });
    };
    axis(m_width, "ComboBoxBlockWidthSel", QStringLiteral("Block width"), QStringLiteral("Cols"), QStringLiteral("BlockWidth"),
         QStringLiteral("Cols"), kNextRow + 28);
    axis(m_height, "ComboBoxBlockHeightSel", QStringLiteral("Block height"), QStringLiteral("Rows"), QStringLiteral("BlockHeight"),
         QStringLiteral("Rows"), kNextRow + 56);
}

TBlockTransition *TBlockTransitionEditor::Blocks() const { return qobject_cast<TBlockTransition *>(Transition()); }

void TBlockTransitionEditor::SetTransition(TTransitionEffect *transition)
{
    TMaskedTransitionEditor::SetTransition(transition);
    if (TBlockTransition *blocks = Blocks()) {
        // A positive count selects count mode; for example Cols 0 shows the block width instead.
        m_width.Choose(blocks->Cols() > 0);
        m_height.Choose(blocks->Rows() > 0);
    }
}

void TBlockTransitionEditor::LoadFromTransition()
{
    TMaskedTransitionEditor::LoadFromTransition();
    TBlockTransition *blocks = Blocks();
    if (!blocks) return;
    m_puzzle->setChecked(blocks->Puzzle());
    m_width.Size->setValue(blocks->BlockWidth());
    m_width.Count->setValue(blocks->Cols());
    m_height.Size->setValue(blocks->BlockHeight());
    m_height.Count->setValue(blocks->Rows());
}

void TBlockTransitionEditor::SaveToTransition()
{
    TMaskedTransitionEditor::SaveToTransition();
    TBlockTransition *blocks = Blocks();
    if (!blocks) return;
    blocks->SetPuzzle(m_puzzle->isChecked());
    // Only the shown spin box is written, so the hidden one's value is ignored.
    if (m_width.Counts())
        blocks->SetCols(m_width.Count->value());
    else
        blocks->SetBlockWidth(m_width.Size->value());
    if (m_height.Counts())
        blocks->SetRows(m_height.Count->value());
    else
        blocks->SetBlockHeight(m_height.Size->value());
}

/*
 * Keeps a list of item texts, one radio button per item and the chosen index. SetItems stores the
 * list and Rebuild replaces every button, places them with Arrange, then re-applies the stored
 * index through SetItemIndex. SetColumns only moves the existing buttons. A user's click stores
 * the index and emits Clicked.
 */
#include "platform/ui/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
}

void TRadioGroup::SetItems(const QStringList &items)
{
    m_items = items;
    Rebuild();
}

void TRadioGroup::SetColumns(int columns)
{
    // Columns below 1 become 1, so Arrange never divides by zero.
    m_columns = columns < 1 ? 1 : columns;
    Arrange();
}

void TRadioGroup::SetItemIndex(int index)
{
    const int count = static_cast<int>(m_buttons.size());
    // With 3 items, 5 becomes 2 and -7 becomes -1; with no items, count - 1 makes any index -1.
    if (index < -1) index = -1;
    if (index >= count) index = count - 1;
    m_itemIndex = index;
    for (int i = 0; i < count; ++i) {
        // Exclusive buttons cannot all be unchecked by a plain setChecked(false).
        m_buttons[i]->setAutoExclusive(false);
        m_buttons[i]->setChecked(i == index);
        m_buttons[i]->setAutoExclusive(true);
    }
}

void TRadioGroup::Rebuild()
{
    for (QRadioButton *b : m_buttons) delete b;
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items[i], this);
        // Each button keeps the index it was made with, so the buttons must be rebuilt whenever
        // the items change.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            m_itemIndex = i;
            emit Clicked(i);
        });
        m_buttons.push_back(b);
    }
    Arrange();
    // Clamps the old choice to the new item count and checks its button.
    SetItemIndex(m_itemIndex);
}

void TRadioGroup::Arrange()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int count = static_cast<int>(m_buttons.size());
    // Rows round up: 5 items in 2 columns give 3 rows, so item 4 goes to row 4 % 3 = 1, column 4 /
    // 3 = 1.
    const int rows = (count + m_columns - 1) / m_columns;
    for (int i = 0; i < count; ++i) {
        grid->removeWidget(m_buttons[i]);
        // Items run down the first column, then down the next.
        grid->addWidget(m_buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

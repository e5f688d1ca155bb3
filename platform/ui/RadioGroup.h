#pragma once
// The framework's radio group: a titled box of radio buttons made from a list
// of item texts, with the chosen item as an index (-1 = none). Qt offers
// radio buttons and group boxes but no control that owns a list of choices.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString &caption) { setTitle(caption); }

    QStringList Items() const { return m_items; }
    // Rebuilds the buttons; the choice is kept when it is still in range.
    void SetItems(const QStringList &items);

    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    int ItemIndex() const { return m_itemIndex; }
    // Indexes below -1 become -1 and indexes past the last item the last item,
    // as the framework's radio group does.
    void SetItemIndex(int index);

signals:
    // The user chose an item (not emitted for SetItemIndex).
    void Clicked(int index);

private:
    void Rebuild();
    void Arrange();

    QStringList m_items;
    std::vector<QRadioButton *> m_buttons;
    int m_columns = 1;
    int m_itemIndex = -1;
};

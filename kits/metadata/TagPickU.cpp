/*
 * Lists every IPTC table name except the "SKIP" rows, split by whether the file already holds it.
 * FormShow, run from showEvent on every show, fills DstList with the names the IPTC data holds and
 * SrcList with the rest. The arrow buttons and double clicks go through MoveSelected or MoveAll,
 * both ending in SetItem, which reselects a row in the list the names left and refreshes the
 * buttons. Only OK writes anything: OKBtnClick runs before accept, while Cancel rejects and leaves
 * the data as it was.
 */
#include "kits/metadata/TagPickU.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/IptcTables.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Metadata;

namespace {

// The dialog's fixed width and least height in pixels, applied at the end of the constructor.
constexpr int kDesignedWidth = 397;
constexpr int kDesignedHeight = 320;

QPushButton *SpeedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(24, 24);
    // Not auto-default, so an arrow button that has focus does not take Enter from OK, the
    // dialog's default button.
    button->setAutoDefault(false);
    return button;
}

// The row of the first selected item, or -1 when none is selected; MoveSelected reselects near it
// after the move.
int FirstSelection(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) return i;
    return -1;
}

} // namespace

TTagPickDlg::TTagPickDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TagPickDlg"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tags Available:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Used Tags:"), this), 0, 2);
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the available list sorts; the used list keeps the order names arrive in, which is the
    // order OKBtnClick adds them.
    SrcList->setSortingEnabled(true);
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(SrcList, 1, 0);
    grid->addWidget(DstList, 1, 2);

    auto *buttons = new QVBoxLayout;
    IncludeBtn = SpeedButton(QStringLiteral("IncludeBtn"), QStringLiteral(">"), this);
    IncAllBtn = SpeedButton(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), this);
    ExcludeBtn = SpeedButton(QStringLiteral("ExcludeBtn"), QStringLiteral("<"), this);
    ExAllBtn = SpeedButton(QStringLiteral("ExAllBtn"), QStringLiteral("<<"), this);
    // SetButtons, called from FormShow once the lists are filled, sets all four buttons again.
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);
    buttons->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    grid->addLayout(row, 2, 0, 1, 3);

    connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { ExcAllBtnClick(); });
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });
    // The IPTC data is changed before accept, so it is already updated when exec returns Accepted.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the width is fixed, the designed height is the least.
    setFixedWidth(kDesignedWidth);
    setMinimumHeight(kDesignedHeight);
    resize(kDesignedWidth, kDesignedHeight);
}

void TTagPickDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The lists are refilled after the base class has shown the dialog, so moves made during an
    // earlier showing that ended in Cancel are gone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TTagPickDlg::FormShow()
{
    SrcList->clear();
    DstList->clear();
    // Without ImgData or IPTC data every name goes to the available list.
    const TIPTCdata *iptc = ImgData && ImgData->HasIptc() ? ImgData->IptcObj.get() : nullptr;
    for (int i = 0; i < IptcRowsCount; ++i) {
        const QString name = QString::fromUtf8(IptcRows[i].name);
        if (name == QLatin1String("SKIP")) continue;
        if (iptc && iptc->IndexOfName(name) >= 0)
            DstList->addItem(name);
        else
            SrcList->addItem(name);
    }
    SetButtons();
}

void TTagPickDlg::MoveSelected(QListWidget *from, QListWidget *to)
{
    // The index is taken before the move and clamped afterwards: with rows 3 and 4 of 5 selected,
    // both move, 3 rows remain, and SetItem selects the last one, row 2.
    const int index = FirstSelection(from);
    // From the last to the first, so the indexes still to go stay valid.
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected()) to->addItem(from->takeItem(i));
    SetItem(from, index);
}

void TTagPickDlg::MoveAll(QListWidget *from, QListWidget *to)
{
    while (from->count() > 0) to->addItem(from->takeItem(0));
    // The emptied list has no row to select, but SetItem still gives it focus and refreshes the
    // buttons.
    SetItem(from, 0);
}

void TTagPickDlg::SetItem(QListWidget *list, int index)
{
    list->setFocus();
    list->clearSelection();
    if (list->count() > 0) {
        // A negative index becomes 0 and one past the end becomes the last row, so some row is
        // always selected while the list has any.
        index = index < 0 ? 0 : std::min(index, list->count() - 1);
        list->item(index)->setSelected(true);
        // Select makes the row current without clearing the selection just set.
        list->setCurrentRow(index, QItemSelectionModel::Select);
    }
    SetButtons();
}

void TTagPickDlg::SetButtons()
{
    // Each pair of arrows is enabled only while its source list has names.
    const bool available = SrcList->count() > 0, used = DstList->count() > 0;
    IncludeBtn->setEnabled(available);
    IncAllBtn->setEnabled(available);
    ExcludeBtn->setEnabled(used);
    ExAllBtn->setEnabled(used);
}

void TTagPickDlg::IncludeBtnClick() { MoveSelected(SrcList, DstList); }
void TTagPickDlg::ExcludeBtnClick() { MoveSelected(DstList, SrcList); }
void TTagPickDlg::IncAllBtnClick() { MoveAll(SrcList, DstList); }
void TTagPickDlg::ExcAllBtnClick() { MoveAll(DstList, SrcList); }

void TTagPickDlg::OKBtnClick()
{
    if (!ImgData) return;
    // With no IPTC data yet, an empty set is made for the used names to go into.
    if (!ImgData->IptcObj) ImgData->MakeEmptyIptc();
    TIPTCdata &iptc = *ImgData->IptcObj;
    // Used names are added with empty text and available names are removed, so the result depends
    // only on which list each name ends in.
    for (int i = 0; i < DstList->count(); ++i) iptc.AddTag(DstList->item(i)->text(), QString());
    for (int i = 0; i < SrcList->count(); ++i) iptc.RemoveTag(SrcList->item(i)->text());
}

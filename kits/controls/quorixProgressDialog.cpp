/*
 * Builds and drives the window of a progress model. The constructor places two label and bar pairs
 * and one button at fixed positions, with the sub job pair and the button hidden. Open makes the
 * window application-modal, centres it on the primary screen and starts a 100 ms timer whose ticks
 * call Refresh, which copies the model's names and counters into the labels and bars.
 * ShowDoneState stops that timer and leaves only the main label and the button. The button cancels
 * the model while it runs and otherwise closes the window through done; Escape and outside close
 * requests are routed to that button.
 */
#include "kits/controls/quorixProgressDialog.h"

#include "kits/controls/quorixProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
// The window's fixed layout; the done state moves the main label down to
// the middle.
constexpr int kWidth = 360, kHeight = 138, kMargin = 10, kDoneLabelTop = 35;

void SetBar(QProgressBar *bar, int position, int length)
{
    // A negative length gives the empty range 0..0, and the position is clamped into the range:
    // position 7 of a 5-unit job shows as a full bar of 5.
    bar->setRange(0, qMax(length, 0));
    bar->setValue(qBound(0, position, qMax(length, 0)));
}
}

TProgressDialog::TProgressDialog(TqxBasicProgress &progress, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_progress(progress)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setFixedSize(kWidth, kHeight);
    const int inner = kWidth - 2 * kMargin;
    auto label = [this, inner](const char *name, int top) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        // Plain text, so a job name is shown literally and never read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(kMargin, top, inner, 18);
        return l;
    };
    auto bar = [this, inner](const char *name, int top) {
        auto *b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setTextVisible(false);
        b->setRange(0, 100);
        b->setGeometry(kMargin, top, inner, 16);
        return b;
    };
    MainJobLabel = label("MainJobLabel", 8);
    MainJobProgressBar = bar("MainJobProgressBar", 28);
    SubJobLabel = label("SubJobLabel", 52);
    SubJobProgressBar = bar("SubJobProgressBar", 72);
    // The sub job pair stays hidden until Refresh sees that a sub job was set.
    SubJobLabel->hide();
    SubJobProgressBar->hide();
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry((kWidth - 90) / 2, kHeight - 34, 90, 26);
    // As the default button, Enter presses it while it shows.
    CloseButton->setDefault(true);
    CloseButton->hide();
    connect(CloseButton, &QPushButton::clicked, this, &TProgressDialog::CloseButtonClick);
    // The timer runs only between Open and ShowDoneState. Its timeouts arrive only when events are
    // processed, which during an operation happens in the model's Step.
    UpdateTickTimer.setInterval(100);
    connect(&UpdateTickTimer, &QTimer::timeout, this, &TProgressDialog::Refresh);
}

void TProgressDialog::ShowCancelButton()
{
    CloseButton->setText(QStringLiteral("&Cancel"));
    CloseButton->show();
}

void TProgressDialog::Open()
{
    // Application modality: every other window of the program is shut off
    // from input while this one shows, and opened to it again when it goes.
    setWindowModality(Qt::ApplicationModal);
    // With no primary screen the window keeps its position. On a 1920x1080 screen at the origin it
    // moves to (780, 471).
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
    UpdateTickTimer.start();
    // Filled before show, so the first paint already holds the model's current values.
    Refresh();
    show();
    activateWindow();
}

void TProgressDialog::Refresh()
{
    SetBar(MainJobProgressBar, m_progress.MainPosition, m_progress.MainJobLength);
    SetBar(SubJobProgressBar, m_progress.SubPosition, m_progress.SubJobLength);
    MainJobLabel->setText(m_progress.MainJobName);
    SubJobLabel->setText(m_progress.SubJobName);
    // A main job of 0 or 1 units shows its name without a bar.
    MainJobProgressBar->setVisible(m_progress.MainJobLength > 1);
    // Refresh never hides the sub job label again once it shows; only ShowDoneState does.
    if (m_progress.SubJobSet) {
        SubJobLabel->show();
        SubJobProgressBar->setVisible(m_progress.SubJobLength > 1);
    }
}

void TProgressDialog::ShowDoneState()
{
    UpdateTickTimer.stop();
    CloseButton->setText(QStringLiteral("&Close"));
    CloseButton->show();
    CloseButton->setFocus();
    MainJobProgressBar->hide();
    SubJobProgressBar->hide();
    SubJobLabel->hide();
    MainJobLabel->move(MainJobLabel->x(), kDoneLabelTop);
    const QString name = MainJobLabel->text();
    // A job named "Saving file" reads "Done saving file"; an empty name leaves just "Done ".
    MainJobLabel->setText(QStringLiteral("Done ") + name.left(1).toLower() + name.mid(1));
    emit DoneShown();
}

void TProgressDialog::CloseButtonClick()
{
    // While the model runs, the click only sets its cancel flag; the operation sees it at its next
    // Cancelled poll and the window stays open.
    if (m_progress.Running) {
        m_progress.Cancel();
        return;
    }
    // m_closing makes closeEvent accept any close that arrives during done, instead of turning it
    // into another click.
    m_closing = true;
    done(QDialog::Accepted);
    m_closing = false;
}

void TProgressDialog::reject()
{
    // With the button hidden or disabled, Escape does nothing. Without poCancelButton the window
    // therefore cannot be dismissed while the operation runs.
    if (CloseButton->isVisible() && CloseButton->isEnabled()) CloseButton->click();
}

void TProgressDialog::closeEvent(QCloseEvent *event)
{
    // The window has no close box; a close from outside counts as the button.
    if (m_closing) {
        event->accept();
        return;
    }
    // An outside close is refused and handled like Escape: it clicks the button when it shows,
    // otherwise the window stays.
    event->ignore();
    reject();
}

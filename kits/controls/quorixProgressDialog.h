#pragma once
// The window of a progress model: the main job's name and bar, the sub job's
// name and bar, and one button that cancels the operation while it runs and
// closes the window in its done state. It has no title-bar buttons, sits in
// the middle of the screen and, while it shows, the program's other windows
// take no input; the operation goes on beside it (it is not run modally) and
// lets it repaint every 100 ms as it steps.
#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class TqxBasicProgress;

class TProgressDialog : public QDialog {
    Q_OBJECT
public:
    // progress: the model it shows; it outlives the window.
    explicit TProgressDialog(TqxBasicProgress &progress, QWidget *parent = nullptr);

    // The button reads "&Cancel" and shows.
    void ShowCancelButton();
    // Shows the window, centred on the screen, and starts the refresh.
    void Open();
    // Bars and labels from the model's counters and names. The main bar
    // shows for a main job longer than one unit; once a sub job was set its
    // label shows, and its bar for a sub job longer than one unit.
    void Refresh();
    // The operation has ended: "Done " and the main job's name with a small
    // first letter, alone in the window, and the button reads "&Close".
    void ShowDoneState();

    QLabel *MainJobLabel = nullptr;
    QProgressBar *MainJobProgressBar = nullptr;
    QLabel *SubJobLabel = nullptr;
    QProgressBar *SubJobProgressBar = nullptr;
    QPushButton *CloseButton = nullptr;
    QTimer UpdateTickTimer;

signals:
    // The done state shows (the window waits for its Close button).
    void DoneShown();

public slots:
    // Escape (and the window manager's close) press the button when it shows.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CloseButtonClick();

    TqxBasicProgress &m_progress;
    bool m_closing = false;
};

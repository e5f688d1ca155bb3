#pragma once
// TConfirmForm: the Yes / No / No to all question of the message viewer.
#include <QDialog>

class QLabel;
class QPushButton;

class TConfirmForm : public QDialog {
    Q_OBJECT

public:
    explicit TConfirmForm(QWidget *parent = nullptr);

    QLabel *MessageLabel() const { return m_message; }
    QPushButton *YesButton() const { return m_yes; }
    QPushButton *NoButton() const { return m_no; }
    QPushButton *NoToAllButton() const { return m_noToAll; }

    // Shows the form modally with the text; the modal result (mrYes, mrNo,
    // mrNoToAll, or mrNone when closed otherwise).
    static int Execute(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_message;
    QPushButton *m_yes;
    QPushButton *m_no;
    QPushButton *m_noToAll;
};

#pragma once
// A picture tool's dialog as the tool commands see it: a dialog made by its
// class name that takes its file through LoadFile. It logs what reached it
// and closes as soon as it shows.
#include <QDialog>
#include <QStringList>
#include <QTimer>

class TFakeToolForm : public QDialog {
    Q_OBJECT
public:
    explicit TFakeToolForm(const QString &className) { setObjectName(className); }
    // What the dialogs got: "NAME CAPTION" when shown, "load FILE" when loaded.
    static QStringList &Log()
    {
        static QStringList log;
        return log;
    }
    Q_INVOKABLE void LoadFile(const QString &file) { Log() << QStringLiteral("load ") + file; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        Log() << objectName() + u' ' + windowTitle();
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

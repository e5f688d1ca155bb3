#pragma once
// The programs' application object. No exception may cross Qt's event loop:
// one raised by an event handler is shown here (silently dropped when it is
// an abort) and the loop goes on.
#include <QApplication>
#include <exception>

class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

namespace TopLevel {
// Shows an exception to the user through the prompt service (nothing for an
// abort). Used by the application object and by code that catches at a top
// level of its own.
void ShowException(const std::exception &e);
void ShowCurrentException();
// The program's temp folder made in the first usable place (made now, so that
// no later step finds its name taken); false when there is none, its reason
// shown: the program cannot work and ends.
bool RequireTempDir();
}

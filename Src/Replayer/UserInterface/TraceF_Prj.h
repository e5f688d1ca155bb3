#pragma once
// The trace window: the replayer's internal events, newest first, in an
// always-on-top window opened with Ctrl+T. With PICTAVIO_TRACE_FILE set,
// every line is also appended to that file as it happens (oldest first).
#include <QFile>
#include <QWidget>

class QListWidget;

class TTraceForm : public QWidget {
    Q_OBJECT
public:
    explicit TTraceForm(QWidget *parent = nullptr);
    // Inserts the line at the top of the list (the list is never shortened).
    void Trace(const QString &text);
    QListWidget *ListBox() const { return m_list; }

private:
    QListWidget *m_list;
    QFile m_file;
};

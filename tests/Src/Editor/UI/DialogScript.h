#pragma once
// Runs an editor test script (the program's own test hook) in this process
// against a window: the script's lines drive the dialogs a command opens, as
// they do in the real program, and the test reads the script's log. A failing
// line ends the script (not the test binary) and its exit code is kept.
#include "Src/Editor/UI/TestScript_QV.h"
#include "tests/support/InProcessScript.h"

class DialogScript : public TEditorScript {
public:
    using TEditorScript::TEditorScript;
    int ExitCode = -1;

    // The log of the script run against window (its lines, one per entry).
    static QStringList Run(QWidget &window, const QString &script, int *exitCode = nullptr)
    {
        return RunScriptInProcess<DialogScript>(window, script, exitCode);
    }

    // The lines of each "widgets" in a log, one list per call.
    static QList<QStringList> Snapshots(const QStringList &log)
    {
        QList<QStringList> shots;
        for (const QString &line : log) {
            if (line.startsWith("dialog=")) shots << QStringList();
            if (!shots.isEmpty()) shots.last() << line;
        }
        return shots;
    }

    // The value "widgets" logged for a control (the fourth column), or a
    // null string when the log has no line of it.
    static QString Value(const QStringList &log, const QString &name, int from = 0)
    {
        for (int i = from; i < log.size(); ++i) {
            const QStringList cols = log[i].split('\t');
            if (cols.size() >= 5 && cols[0] == name) return cols[3];
        }
        return QString();
    }
    // "VISIBLE ENABLED" as "widgets" logged it.
    static QString State(const QStringList &log, const QString &name, int from = 0)
    {
        for (int i = from; i < log.size(); ++i) {
            const QStringList cols = log[i].split('\t');
            if (cols.size() >= 5 && cols[0] == name) return cols[2];
        }
        return QString();
    }

protected:
    void EndProgram(int code) override { ExitCode = code; }
};

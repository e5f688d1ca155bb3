#pragma once
// The peak resident memory of the process since the measure was made, in
// bytes: what a reader took at its largest, copies it freed again included.
#include <QByteArray>
#include <QFile>

#include <cstring>

class PeakMemory {
public:
    PeakMemory()
    {
        // Resets the peak to the current size (Linux 4.0 and later).
        QFile refs("/proc/self/clear_refs");
        if (refs.open(QIODevice::WriteOnly)) refs.write("5");
        m_start = Field("VmRSS:");
    }
    long long Growth() const { return Field("VmHWM:") - m_start; }

private:
    static long long Field(const char *name)
    {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(name)) return line.mid(static_cast<qsizetype>(strlen(name))).trimmed().split(' ')[0].toLongLong() * 1024;
        return 0;
    }
    long long m_start = 0;
};

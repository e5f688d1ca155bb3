#include "kits/controls/quorixProgress.h"

#include <QApplication>

void TqxBasicProgress::SetMainJobName(const QString &name)
{
    MainJobSet = true;
    MainJobName = name;
}

void TqxBasicProgress::SetMainJobLength(int units)
{
    MainJobSet = true;
    if (MainPosition > 0 && MainJobLength != 0) {
        MainPosition = int(qint64(MainPosition) * units / MainJobLength);
        if (MainPosition > units && qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::beep();
    }
    MainJobLength = units;
}

void TqxBasicProgress::SetSubJobName(const QString &name)
{
    SubJobSet = true;
    SubJobName = name;
}

void TqxBasicProgress::SetSubJobLength(int units)
{
    SubJobSet = true;
    SubJobLength = units;
}

void TqxBasicProgress::BeginMainJob(const QString &name, int units)
{
    SetMainJobName(name);
    SetMainJobLength(units);
    if (!Running) Start();
}

void TqxBasicProgress::BeginSubJob(const QString &name, int units)
{
    SetSubJobName(name);
    SetSubJobLength(units);
    if (!Running) Start();
}

void TqxBasicProgress::Start()
{
    Running = true;
    MainPosition = 0;
    SubPosition = 0;
    StepCount = 0;
    m_cancelled = false;
}

void TqxBasicProgress::Finish()
{
    Running = false;
    MainJobSet = false;
    SubJobSet = false;
}

void TqxBasicProgress::Step()
{
    ++StepCount;
    if (!(SeperateSubJobUnits && SubPosition < SubJobLength - 1)) ++MainPosition;
    if (++SubPosition >= SubJobLength) SubPosition = 0;
}

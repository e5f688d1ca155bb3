#pragma once
// The progress model of long editor operations: a main job of N units,
// optionally split into sub jobs, advanced one step at a time. This class
// keeps the counters only; the presentation (busy cursor, a dialog after a
// delay, its Cancel button) derives from it. An operation polls Cancelled
// between its steps.
//
// Step, Cancel and Cancelled live here, so that an operation and its tests
// run against the bare model; a presenting descendant lets the application
// process pending input in Step (where a Cancel click arrives).
#include <QString>

class TqxBasicProgress {
public:
    TqxBasicProgress() = default;
    virtual ~TqxBasicProgress() = default;
    TqxBasicProgress(const TqxBasicProgress &) = delete;
    TqxBasicProgress &operator=(const TqxBasicProgress &) = delete;

    bool Running = false;
    // A main (sub) job name or length was set since the last Finish.
    bool MainJobSet = false;
    bool SubJobSet = false;
    QString MainJobName;
    QString SubJobName;
    int MainJobLength = 0;
    int SubJobLength = 0;
    // Main units done.
    int MainPosition = 0;
    // Units done in the current sub job (0 .. SubJobLength - 1).
    int SubPosition = 0;
    // Steps since Start.
    int StepCount = 0;
    // A whole sub job counts as one main unit.
    bool SeperateSubJobUnits = false;

    virtual void SetMainJobName(const QString &name);
    // A position already reached is rescaled to the new length (a product
    // in 64 bits); one that then lies past the end beeps. From a length of
    // 0 nothing can be rescaled: the position stays.
    virtual void SetMainJobLength(int units);
    virtual void SetSubJobName(const QString &name);
    virtual void SetSubJobLength(int units);
    // Name and length, then Start when not running.
    virtual void BeginMainJob(const QString &name, int units);
    virtual void BeginSubJob(const QString &name, int units);
    // Running; positions and the step count back to 0; not cancelled.
    virtual void Start();
    virtual void Finish();

    // One unit of work done: the step count, the main position (unless a
    // sub job counting as one unit is not yet at its last unit) and the sub
    // position (back to 0 past the sub job's end).
    virtual void Step();
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

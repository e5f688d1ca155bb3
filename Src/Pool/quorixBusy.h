#pragma once
// The nested busy cursor. Callers pair every MakeBusy with an UndoBusy in a
// protected block, so nested busy sections restore the cursor step by step.
// Up to 10 cursors are saved; an eleventh MakeBusy is reported as a violated
// precondition ("MakeBusy") and, when the user goes on, saves nothing; its
// UndoBusy then changes nothing either, so the pairs stay matched.

// Saves the screen cursor and shows the hourglass.
void MakeBusy();
// Brings back the cursor saved last; nothing when none is saved.
void UndoBusy();
// The number of saved cursors.
int BusyDepth();
// A busy section for the lifetime of a scope: MakeBusy when made, UndoBusy
// when left, also through an exception.
class TBusySection {
public:
    TBusySection() { MakeBusy(); }
    ~TBusySection() { UndoBusy(); }
    TBusySection(const TBusySection &) = delete;
    TBusySection &operator=(const TBusySection &) = delete;
};

// Sets the mouse pointer to where it is, so that a changed cursor shows at
// once.
void RefreshMouseCursor();

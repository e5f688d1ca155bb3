#pragma once
// What a slide player needs of the show that owns it: the trace, the end of a
// preparation, the ring of its peers and whether the show has any picture
// slides. The main window's controller implements it; tests use a fake.
#include <QString>

class TRingList;

class IPlayerHost {
public:
    virtual ~IPlayerHost() = default;
    virtual void Trace(const QString &text) = 0;
    // A preparation has ended: navigation may go on.
    virtual void ClearPreloading() = 0;
    // The ring the player stands in, or nullptr before it is built.
    virtual TRingList *Ring() = 0;
    // The ring holds no frame player.
    virtual bool AudioOnly() const = 0;
    // The project file being played (absolute), the base of relative media paths.
    virtual QString ProjectFileName() const = 0;
    // What a picture slide asks of the show while it runs; a host without a
    // window (tests of the ring) answers as an unpaused show would.
    virtual bool ShowPaused() const { return false; }
    virtual bool Printing() const { return false; }
    virtual bool TransitionsOn() const { return true; }
    // A click on an object of slide fromIndex linking to slide toIndex.
    virtual void HyperlinkClick(int fromIndex, int toIndex) { (void)fromIndex, (void)toIndex; }
};

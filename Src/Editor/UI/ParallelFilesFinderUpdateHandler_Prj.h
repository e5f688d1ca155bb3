#pragma once
// TParallelFilesFinderUpdateHandler: the main window's small state holder
// that turns a change of the folder tree's folder into a restart of the
// Files scan, and whose flags tell how the scan stands: Done (the last scan
// finished; commands that need a finished list look at it), LocationChanged
// (a new folder is waiting for its scan), Working (a scan's search runs).
#include <QObject>
#include <QString>

#include <functional>

class TParallelFilesFinderUpdateHandler : public QObject {
    Q_OBJECT
public:
    explicit TParallelFilesFinderUpdateHandler(QObject *owner = nullptr) : QObject(owner) {}

    bool Done = true;
    bool LocationChanged = false;
    bool Working = false;

    // The Files tab comes to the front and a scan starts.
    std::function<void()> OnShowFilesTab;
    // Stops the finder, clears the Files view's selection and starts the scan
    // from its first state; nothing when there is no Files view.
    std::function<void()> OnStartScan;

    // A new folder: LocationChanged, the Files tab in front, a scan.
    void SetLocation(const QString &path);
    void StartScan();
};

#pragma once
// The user's defaults for new projects, kept in "GlobalDefaults.dat" beside
// the program. The parent of every project's property list; its own parent is
// the built-in defaults.
//
//   InheritFrameSize  flag, default on   (section with the empty name)
//   FrameWidth        governed by it     (section with the empty name)
//   FrameHeight       governed by it     (section with the empty name)
//   WipeGroupIdx      0, always saved    ("Settings")
//   WipeIdx           0, always saved    ("Settings")
//
// While InheritFrameSize is on, the frame size is the built-in 800 x 600. A
// frame width or height of 0 read from the file switches the flag on again;
// other unreadable numbers read as -1 and are kept.
//
// The file is read from the writable data folder or else the program folder
// (Folders::ReadableFile) and written to the writable data folder: the
// program folder when it is writable. The replayer reads it and never writes
// it.
#include "Src/Editor/System/PersistentPropertyList_Prj.h"

#include <QString>
#include <memory>

class TGlobalPrjProperties : public TPropValueList {
public:
    static const QString FileName; // "GlobalDefaults.dat"

    // The process-wide instance; the first call reads the file. Callers never
    // free it. A file that exists but cannot be read raises EFOpenError.
    static TGlobalPrjProperties &Instance();
    // Writes the file from scratch now: the user confirmed the values (the
    // editor's "Defaults..." with OK), and they are on disk whatever way the
    // program ends afterwards. A failed write raises EFCreateError or
    // EWriteError; the values stay changed, to be written at the release.
    void Save();
    // Frees the instance, writing the file first when it holds changes not
    // written yet (in the replayer it only frees it): a list only read
    // writes nothing, so that what another editor confirmed meanwhile stays.
    // The editor calls it once, when its main data module goes. A failed
    // write raises EFCreateError or EWriteError after the instance was freed.
    // Without an instance it does nothing.
    //
    // An instance with changes never written still alive when the program
    // ends would mean the user's defaults were lost: that is reported on
    // stderr as an assertion failure while the program exits (an exception
    // there could only abort).
    static void ReleaseInstance();

    ~TGlobalPrjProperties() override;

private:
    TGlobalPrjProperties();
    friend std::default_delete<TGlobalPrjProperties>;
    void WriteFile();

    std::unique_ptr<TPropDescrList> m_ownDescrs;
    QString m_readFrom; // the file read at creation, or empty
};

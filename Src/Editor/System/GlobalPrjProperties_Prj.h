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
    // EWriteError, which the caller tells the user; the values stay changed,
    // to be tried again at the release.
    void Save();
    // Frees the instance, writing the file first when it holds changes not
    // written yet (in the replayer it only frees it): a list only read
    // writes nothing, so that what another editor confirmed meanwhile stays.
    // The editor calls it once, when its main data module goes, on its way
    // out: it never raises. A write that fails there is told through the
    // prompt service, unless the user was told already that these values
    // could not be written (a failed Save): then the end goes on without a
    // word. Without an instance it does nothing.
    //
    // An instance with changes never written, and never told, still alive
    // when the program ends would mean the user's defaults were lost without
    // a word: that is reported on stderr as an assertion failure while the
    // program exits (an exception there could only abort).
    static void ReleaseInstance() noexcept;
    // Changes not written yet whose failed write was raised to the caller of
    // Save, who told the user.
    bool UnwrittenAndTold() const { return IsModified() && m_saveFailed; }

    ~TGlobalPrjProperties() override;

private:
    TGlobalPrjProperties();
    friend std::default_delete<TGlobalPrjProperties>;
    void WriteFile();

    std::unique_ptr<TPropDescrList> m_ownDescrs;
    QString m_readFrom; // the file read at creation, or empty
    bool m_saveFailed = false; // the last Save raised
};

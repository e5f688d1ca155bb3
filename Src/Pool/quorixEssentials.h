#pragma once
// TqxEssentials: where the program's folders are, and relative folder names.
//
// What the folder texts mean here: a "dir" result names a folder without a
// trailing separator (except the root "/"), a "path" result ends with "/".
// Native paths use "/"; the root "/" plays the part of a drive root.
#include <QString>

class TqxEssentials {
public:
    virtual ~TqxEssentials() = default;

    // The program folder (Folders::ProgramDir) with its last folder removed
    // n times; removing from "/x" or "/" leaves the root "/".
    QString GetAppDirUp(int n) const;
    // GetAppDirUp(n) + "/".
    QString GetAppPathUp(int n) const;
    QString GetAppDir() const { return GetAppDirUp(0); }
    // The base of "Config.dat", "JobLog.txt", the Data and Elements folders
    // and the help file.
    QString GetAppPath() const { return GetAppPathUp(0); }
    // The program's private temp folder (Folders::TempDir) + "/": every fixed
    // temp name of the system lives inside it, never in the shared /tmp.
    QString GetTempDir() const;
    // The folder of the system's shared libraries (Folders::SystemDir): the
    // nearest thing to the system folder of the platform the program was
    // designed for (where its libraries and their version data live).
    QString GetSystemDir() const;

    // A folder name taken relative to base (a "dir", without trailing
    // separator). A path with a "drive" part is returned unchanged: here that
    // is a native absolute path ("/srv/x") or a foreign stored path with a
    // drive letter or network share ("D:\Y", "\\host\share"). Otherwise each
    // leading "../" (or "..\" from a file written on the original platform)
    // removes the last folder of base, and the rest, with its separators made
    // native, follows base after one "/".
    QString ExpandRelativePath(const QString &base, const QString &path) const;

    static QString IfThenStr(bool condition, const QString &ifTrue, const QString &ifFalse)
    {
        return condition ? ifTrue : ifFalse;
    }
    static int IfThenInt(bool condition, int ifTrue, int ifFalse) { return condition ? ifTrue : ifFalse; }
};

// The single instance, created on first use and freed when the program ends;
// callers never free it. A different object from GetQxUtils'.
TqxEssentials &GetQxEssentials();

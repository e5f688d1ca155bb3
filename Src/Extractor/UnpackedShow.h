#pragma once
// The files of a package unpacked into a new folder of their own, and taken
// away again: exactly the files written, then the folder.
#include "Src/Extractor/PackageFormat.h"

#include <functional>
#include <string>
#include <vector>

namespace SingleFilePackage {

class UnpackedShow {
public:
    // Makes a new folder (mode 0700) under parent and writes every entry of
    // the listing into it: each file new (never one that was there, never
    // through a link), mode 0600, the entry named executable 0700.
    // checkpoint is called between pieces of data and may raise to stop.
    // On any failure everything written is removed before the exception
    // leaves; a failure of its own is a PackageError with the reason.
    UnpackedShow(ByteSource &package, const Listing &listing, const std::string &parent,
                 const std::string &executable, const std::function<void()> &checkpoint);
    // Removes what is left (see Remove).
    ~UnpackedShow();
    UnpackedShow(const UnpackedShow &) = delete;
    UnpackedShow &operator=(const UnpackedShow &) = delete;

    const std::string &Folder() const { return m_folder; }
    std::string PathOf(const std::string &name) const { return m_folder + "/" + name; }

    // Removes the files written and the folder; files others put there stay,
    // and so does the folder then. Empty when all went, else what stayed.
    std::string Remove();

private:
    void WriteEntry(ByteSource &package, const Entry &entry, int mode, const std::function<void()> &checkpoint);

    std::string m_folder;
    int m_dirFd = -1;
    std::vector<std::string> m_written;
};

}

#pragma once
// Every entry under a folder by its bytes, for tests that tell what a writer
// changed and what it left: a file's bytes, a link's target as written in it
// ("-> TARGET", never followed), "(special)" for a pipe, a device or a
// socket; a folder by the entries in it ("NAME/ENTRY").
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {
using Listing = std::map<QByteArray, QByteArray>;

inline void ListInto(const QByteArray &folder, const QByteArray &shown, Listing &listing)
{
    DIR *dir = ::opendir(folder.constData());
    ASSERT_NE(dir, nullptr) << folder.constData();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        if (S_ISLNK(st.st_mode)) {
            QByteArray target(4096, '\0');
            target.truncate(::readlink(path.constData(), target.data(), size_t(target.size())));
            listing[shown + name] = "-> " + target;
        } else if (S_ISDIR(st.st_mode)) {
            ListInto(path, shown + name + '/', listing);
        } else if (S_ISREG(st.st_mode)) {
            QFile file;
            ASSERT_TRUE(file.open(::open(path.constData(), O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly,
                                  QFileDevice::AutoCloseHandle));
            listing[shown + name] = file.readAll();
        } else {
            listing[shown + name] = "(special)";
        }
    }
    ::closedir(dir);
}

// The folder's listing (native bytes).
inline Listing Of(const QByteArray &folder)
{
    Listing listing;
    ListInto(folder, {}, listing);
    return listing;
}

// A listing as text for a failure's message: each name with the start of
// its bytes.
inline std::string Shown(const Listing &listing)
{
    std::string text;
    for (const auto &[name, bytes] : listing)
        text += QByteArray(name).replace('\n', "\\n").replace('\r', "\\r").toStdString() + " = " +
                bytes.left(40).toStdString() + "\n";
    return text;
}
}

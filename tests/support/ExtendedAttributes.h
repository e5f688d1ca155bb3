#pragma once
// The extended attributes a desktop keeps on a photo (tags, a comment, a
// rating), set on a file and read back, for tests of what a rewrite keeps.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/xattr.h>
#include <utility>
#include <vector>

namespace ExtendedAttributes {
using List = std::vector<std::pair<const char *, QByteArray>>;

inline List DesktopOnes()
{
    return {{"user.xdg.tags", "holiday,sea"},
            {"user.xdg.comment", "At the beach"},
            {"user.baloo.rating", "8"},
            {"user.empty", ""},
            {"user.large", QByteArray(3000, 'x')}};
}

// Sets them all; empty, or why the file system refused (a test skips then).
inline std::string Set(const QString &file, const List &attributes)
{
    const QByteArray native = QFile::encodeName(file);
    for (const auto &[name, value] : attributes) {
        if (::setxattr(native.constData(), name, value.constData(), size_t(value.size()), 0) != 0)
            return std::string("the file system takes no extended attribute: ") + std::strerror(errno);
    }
    return {};
}

// The value, or "(missing)".
inline QByteArray Get(const QString &file, const char *name)
{
    QByteArray value(65536, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(file).constData(), name, value.data(), size_t(value.size()));
    return size >= 0 ? value.left(size) : QByteArray("(missing)");
}
}

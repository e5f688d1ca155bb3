#pragma once
// The one icon list of the process, in place of the system image lists:
// every shell control shows icons by index, the same index for the same
// icon everywhere. Index 0 means "no icon". Icons come from the desktop's
// icon theme by name, else from Qt's file icon provider (a machine without
// a theme still gets icons). User-interface thread only.
#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace ShellIcons {
// The index of the first theme icon of the names that the theme has, else of
// the provider's icon of that type; the same names give the same index.
int IndexOf(const QStringList &themeNames, QAbstractFileIconProvider::IconType fallback);
// The icon of a file or folder by its MIME type (the type's icon, then its
// generic icon), open or closed for folders.
int IndexOfPath(const QString &path, bool folder, bool open = false);
// The icon at an index; a null icon for 0 and unknown indexes.
QIcon Icon(int index);
int Count();
}

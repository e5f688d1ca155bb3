/*
 * Keeps one process-wide icon list in which each distinct key, "theme:" plus a theme name or
 * "provider:" plus a provider type number, is built once and keeps its index for the life of the
 * process. IndexOfPath chooses names and IndexOf chooses the key, while Icon maps an index back.
 */
#include "platform/system/ShellIcons.h"

#include "platform/system/FileTypes.h"

#include <QFileIconProvider>
#include <QHash>
#include <functional>
#include <vector>

namespace {
struct TIconList {
    // The null icon in slot 0 makes real icons start at 1, so 0 can mean none.
    std::vector<QIcon> Icons{QIcon()}; // 0: none
    QHash<QString, int> ByKey;
};
TIconList &List()
{
    static TIconList list;
    return list;
}

int Add(const QString &key, const std::function<QIcon()> &make)
{
    TIconList &l = List();
    // A key seen before returns its earlier index without calling make, so each icon is built only
    // once.
    if (const auto it = l.ByKey.constFind(key); it != l.ByKey.constEnd()) return *it;
    l.Icons.push_back(make());
    const int index = int(l.Icons.size()) - 1;
    l.ByKey.insert(key, index);
    return index;
}
}

int ShellIcons::IndexOf(const QStringList &themeNames, QAbstractFileIconProvider::IconType fallback)
{
    for (const QString &name : themeNames)
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return Add(QStringLiteral("theme:") + name, [&] { return QIcon::fromTheme(name); });
    return Add(QStringLiteral("provider:%1").arg(int(fallback)), [&] { return QFileIconProvider().icon(fallback); });
}

int ShellIcons::IndexOfPath(const QString &path, bool folder, bool open)
{
    if (folder)
        return IndexOf(open ? QStringList{QStringLiteral("folder-open"), QStringLiteral("folder")}
                            : QStringList{QStringLiteral("folder")},
                       QAbstractFileIconProvider::Folder);
    const QMimeType type = FileTypes::TypeOf(path, false);
    return IndexOf({type.iconName(), type.genericIconName()}, QAbstractFileIconProvider::File);
}

QIcon ShellIcons::Icon(int index)
{
    const TIconList &l = List();
    return index > 0 && index < int(l.Icons.size()) ? l.Icons[size_t(index)] : QIcon();
}

int ShellIcons::Count() { return int(List().Icons.size()); }

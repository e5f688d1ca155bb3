#include "platform/graphics/FontResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const char *const kSans = "Liberation Sans";
constexpr int kMaxPixels = 4096;

// The faces the system names, and the installed faces with their metrics.
struct Alias {
    const char *windows;
    const char *installed;
};
const Alias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};

std::mutex g_lock;
QHash<QString, QString> g_families;

QString Lookup(const QString &faceName)
{
    const QString key = faceName.trimmed().toLower();
    for (const Alias &a : kAliases)
        if (key == QLatin1String(a.windows) && QFontDatabase::hasFamily(QString::fromLatin1(a.installed)))
            return QString::fromLatin1(a.installed);
    if (!key.isEmpty() && QFontDatabase::hasFamily(faceName.trimmed())) return faceName.trimmed();
    // Let fontconfig choose a substitute for the name; keep it when it found
    // one that exists, else fall back to the sans face.
    QFont probe(faceName.trimmed());
    probe.setStyleHint(QFont::SansSerif);
    const QString matched = QFontInfo(probe).family();
    if (!matched.isEmpty() && QFontDatabase::hasFamily(matched)) return matched;
    return QString::fromLatin1(kSans);
}

}

namespace FontResolver {

QString Family(const QString &faceName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_families.constFind(faceName);
    if (it != g_families.constEnd()) return it.value();
    const QString family = Lookup(faceName);
    g_families.insert(faceName, family);
    return family;
}

QFont ToQFont(const TFont &font)
{
    QFont q;
    q.setFamilies({Family(font.Name()), QString::fromLatin1(kSans)});
    q.setBold(font.Bold());
    q.setItalic(font.Italic());
    q.setUnderline(font.Underline());
    q.setStrikeOut(font.StrikeOut());
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setStyleStrategy(font.Antialiased() ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                                          : QFont::NoAntialias);
    // A height beyond any screen is taken at the largest size drawn, so that
    // a stored size of millions draws big letters rather than exhausting
    // memory.
    int h = std::clamp(font.Height(), -kMaxPixels, kMaxPixels);
    if (h == 0) h = -11;
    if (h < 0) {
        q.setPixelSize(-h);
    } else {
        // A positive height is the cell height: scale the character height so
        // that ascent plus descent come to it.
        q.setPixelSize(h);
        const int cell = QFontMetrics(q).height();
        if (cell > 0 && cell != h) q.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * h / cell))));
    }
    return q;
}

}

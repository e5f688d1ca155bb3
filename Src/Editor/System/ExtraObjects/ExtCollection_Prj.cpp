/*
 * Holds the file-type table as a single shared instance. From it, the code builds mask lists and
 * dialog filters in the "text|mask" form, turns such filters into Qt's form, and matches file
 * names against masks. Consecutive rows flagged SameAsNext merge into one filter entry, which ends
 * at the first row without the flag.
 */
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"

#include <QRegularExpression>

TExtCollection &TExtCollection::Instance()
{
    // The table is built on the first call and shared by every later one.
    static TExtCollection catalogue;
    return catalogue;
}

TExtCollection::TExtCollection()
{
    // The table's order: added png first, each later row before the current
    // one, so png ends last and the others keep the order below.
    m_rows = {
        {"jpeg", "JPEG Graphics", false, true, true},
        {"jpg", "JPEG Graphics", false, true, false},
        {"afi", "AFI", false, true, false},
        {"vst", "VST", false, true, false},
        {"tga", "Truevision Targa", false, true, false},
        {"dcx", "DCX", false, true, false},
        {"pcc", "PCC", false, true, false},
        {"pcx", "Paintbrush", false, true, false},
        {"tiff", "Tagged Image File Format", false, true, true},
        {"tif", "Tagged Image File Format", false, true, false},
        {"gif", "GIF", true, true, false},
        {"bmp", "Bitmap", true, true, false},
        {"mid", "Midi", true, false, false},
        {"qvn", "Pictavio Node", true, false, false},
        {"wav", "Wave", true, false, false},
        {"mp3", "MP3", true, false, false},
        {"png", "Portable Network Graphics", false, true, false},
    };
}

QString TExtCollection::GetMaskList(bool picturesOnly) const
{
    QStringList masks;
    for (const TExtRow &r : m_rows)
        if (!picturesOnly || r.ImageFormat) masks << QStringLiteral("*.") + r.Short;
    return masks.join(u';');
}

QString TExtCollection::GetFilter(bool picturesOnly, bool withAllFormats) const
{
    QStringList entries;
    QString all;
    QString description;
    QStringList mask;
    for (const TExtRow &r : m_rows) {
        if (picturesOnly && !r.ImageFormat) continue;
        // The first row of a group names the entry; jpeg and jpg give "JPEG Graphics
        // (*.jpeg;*.jpg)|*.jpeg;*.jpg".
        if (mask.isEmpty()) description = r.DisplayText;
        mask << QStringLiteral("*.") + r.Short;
        // Every mask of every row shown, each followed by ';', forms the All Formats list, e.g.
        // "*.jpeg;*.jpg;…;*.png;".
        all += QStringLiteral("*.") + r.Short + u';';
        if (r.SameAsNext) continue;
        const QString m = mask.join(u';');
        entries << QStringLiteral("%1 (%2)|%3").arg(description, m, m);
        mask.clear();
    }
    const QString body = entries.join(u'|');
    // The trailing '|' after the All Formats mask separates it from the first entry of the body.
    return withAllFormats ? QStringLiteral("All Formats|%1|").arg(all) + body : body;
}

QString TExtCollection::GetFilterExtension(const QString &filter, int filterIndex)
{
    const QStringList parts = filter.split(u'|');
    // Entry n's mask is part 2n−1; for the picture filter, index 1 reads the All Formats mask,
    // whose first pattern "*.jpeg" yields ".jpeg".
    const qsizetype at = 2 * static_cast<qsizetype>(filterIndex) - 1;
    if (filterIndex < 1 || at >= parts.size()) return QString();
    const QString pattern = parts[at].section(u';', 0, 0);
    const qsizetype dot = pattern.lastIndexOf(u'.');
    return dot < 0 ? QString() : pattern.mid(dot);
}

QString TExtCollection::ToQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // The parts are read in text and mask pairs, so a final text with no mask is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const QString mask = parts[i + 1];
        const QString shown = QStringLiteral(" (") + mask + u')';
        // A text that already shows its mask in parentheses loses that copy, so the mask appears
        // only once.
        if (text.endsWith(shown)) text.chop(shown.size());
        QStringList patterns = mask.split(u';', Qt::SkipEmptyParts);
        out << text + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

bool TExtCollection::Matches(const QString &fileName, const QString &maskList)
{
    // Masks name files, whatever folder they are in.
    const QString name = fileName.section(u'/', -1);
    // Empty parts, such as the one after a trailing ';', are skipped.
    for (const QString &mask : maskList.split(u';', Qt::SkipEmptyParts)) {
        // Each mask is matched as a wildcard against the whole name, so "*.jpg" matches "a.JPG"
        // but not "a.jpg.bak".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

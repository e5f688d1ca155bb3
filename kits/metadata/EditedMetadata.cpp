#include "kits/metadata/EditedMetadata.h"

#include "kits/metadata/ExifData.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>

namespace Metadata {

namespace {

// The block read as its EXIF object, as it holds for a picture of width x height.
void EditExif(TImageInfo &exif, int width, int height, bool upright)
{
    exif.DropThumbnail();
    if (upright)
        exif.SetOrientation(1);
    if (width > 0 && height > 0)
        exif.SetPictureSize(width, height);
}

} // namespace

QByteArray EditedExifSection(const QByteArray &section, int width, int height, bool upright)
{
    // The reader takes the section as the one segment of a JPEG header.
    TimgData data(BuildList);
    if (!data.ReadData(QByteArray("\xFF\xD8\xFF\xE1", 4) + section, false) || !data.HasExif() || !data.ExifObj)
        return section;
    EditExif(*data.ExifObj, width, height, upright);
    return data.ExifObj->Buffer;
}

QByteArray EditedExifBlock(const QByteArray &block, int width, int height, bool upright)
{
    TimgData data(BuildList);
    if (!data.ReadExifBlock(block) || !data.ExifObj)
        return block;
    EditExif(*data.ExifObj, width, height, upright);
    // The section's length bytes and signature go.
    return data.ExifObj->Buffer.mid(8);
}

namespace {

// The packet is walked a few times from its start to its end, each look for
// what comes next (a quote, a bracket) going on from where the last ended,
// so an edit costs time in proportion to the packet's size however many
// prefixes, properties or unclosed tags it holds.

// ASCII white space and word characters, as XML names and the packets'
// layout use them.
bool Space(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 9 && u <= 13);
}
bool Word(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
bool NameChar(QChar c) { return Word(c) || c == u'.' || c == u'-' || c == u':'; }

// Where the next of the characters lies from a position on (the text's
// size when none does), for positions that mostly grow: each answer is
// kept for the positions it covers.
class TNext {
public:
    TNext(const QString &text, QStringView of) : m_text(text), m_of(of) {}
    qsizetype From(qsizetype at)
    {
        if (at < m_from || at > m_at) {
            m_from = at;
            m_at = at;
            while (m_at < m_text.size() && !m_of.contains(m_text[m_at]))
                ++m_at;
        }
        return m_at;
    }

private:
    const QString &m_text;
    QStringView m_of;
    qsizetype m_from = 1, m_at = 0;  // no answer yet
};

qsizetype SkipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && Space(text[at]))
        ++at;
    return at;
}

// The name (a run of name characters) that starts at `at`.
QStringView NameAt(const QString &text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && NameChar(text[end]))
        ++end;
    return QStringView(text).sliced(at, end - at);
}

// The prefixes the packet declares for the namespace (xmlns:P="uri").
QSet<QString> PrefixesOf(const QString &text, const QString &uri)
{
    QSet<QString> prefixes;
    const QLatin1StringView declaration("xmlns:");
    for (qsizetype at = text.indexOf(declaration); at >= 0; at = text.indexOf(declaration, at + 1)) {
        qsizetype p = at + declaration.size();
        if (p >= text.size() || !(Word(text[p]) && !text[p].isDigit()))
            continue;
        qsizetype end = p;
        while (end < text.size() && (Word(text[end]) || text[end] == u'.' || text[end] == u'-'))
            ++end;
        qsizetype q = SkipSpace(text, end);
        if (q >= text.size() || text[q] != u'=')
            continue;
        q = SkipSpace(text, q + 1);
        if (q >= text.size() || (text[q] != u'"' && text[q] != u'\''))
            continue;
        const QChar quote = text[q];
        if (QStringView(text).sliced(q + 1).startsWith(uri) && q + 1 + uri.size() < text.size() && text[q + 1 + uri.size()] == quote)
            prefixes.insert(text.mid(p, end - p));
    }
    return prefixes;
}

// Which properties a walk acts on: prefix:name, the prefix one the packet
// declares for the namespace.
using TWhich = std::function<bool(QStringView prefix, QStringView name)>;

bool Matches(QStringView qualified, const TWhich &which)
{
    const qsizetype colon = qualified.indexOf(u':');
    return colon > 0 && which(qualified.first(colon), qualified.sliced(colon + 1));
}

// Each attribute ` prefix:name = "value"` (either quote, the value holding
// neither) that which picks: replace gets the run from its white space to
// its closing quote and the name's local part, and gives what takes its
// place.
using TReplace = std::function<QString(QStringView whole, QStringView name, qsizetype startTag)>;
QString EachAttribute(const QString &text, const TWhich &which, const TReplace &replace)
{
    QString out;
    out.reserve(text.size());
    TNext quote(text, u"\"'");
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!Space(text[i]))
            continue;
        const QStringView name = NameAt(text, i + 1);
        if (name.isEmpty() || !Matches(name, which))
            continue;
        qsizetype at = SkipSpace(text, i + 1 + name.size());
        if (at >= text.size() || text[at] != u'=')
            continue;
        at = SkipSpace(text, at + 1);
        if (at >= text.size() || (text[at] != u'"' && text[at] != u'\''))
            continue;
        const qsizetype close = quote.From(at + 1);
        if (close >= text.size() || text[close] != text[at])
            continue;
        out += QStringView(text).sliced(copied, i - copied);
        out += replace(QStringView(text).sliced(i, close + 1 - i), name.sliced(name.indexOf(u':') + 1), 0);
        copied = close + 1;
        i = close;
    }
    out += QStringView(text).sliced(copied);
    return out;
}

// Each element `<prefix:name ...>text</prefix:name>` (its text holding no
// tag) that which picks, or with selfClosing each `<prefix:name .../>`:
// replace gets the element whole, the name's local part and the length of
// its start tag, and gives what takes its place.
QString EachElement(const QString &text, const TWhich &which, bool selfClosing, const TReplace &replace)
{
    QString out;
    out.reserve(text.size());
    TNext tagEnd(text, u">"), tagStart(text, u"<");
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'<')
            continue;
        const QStringView name = NameAt(text, i + 1);
        if (name.isEmpty() || !Matches(name, which))
            continue;
        const qsizetype after = i + 1 + name.size();
        if (after >= text.size() || !(text[after] == u'>' || Space(text[after]) || (selfClosing && text[after] == u'/')))
            continue;
        // The start tag ends at the first '>' after its name.
        const qsizetype end = text[after] == u'>' ? after : tagEnd.From(after);
        if (end >= text.size())
            continue;
        qsizetype last = end;
        if (selfClosing) {
            if (text[end - 1] != u'/' || (end - 1 > after && !Space(text[after])))
                continue;
        } else {
            // Its text runs to the next tag, which must close it.
            const qsizetype close = tagStart.From(end + 1);
            const QStringView rest = QStringView(text).sliced(close);
            if (!rest.startsWith(u"</") || !rest.sliced(2).startsWith(name))
                continue;
            last = SkipSpace(text, close + 2 + name.size());
            if (last >= text.size() || text[last] != u'>')
                continue;
        }
        out += QStringView(text).sliced(copied, i - copied);
        out += replace(QStringView(text).sliced(i, last + 1 - i), name.sliced(name.indexOf(u':') + 1), end + 1 - i);
        copied = last + 1;
        i = last;
    }
    out += QStringView(text).sliced(copied);
    return out;
}

// Every value of the namespace's properties that values names, as an
// attribute or as an element, becomes the value given for it.
QString SetProperties(const QString &text, const QString &uri, const QHash<QString, QString> &values)
{
    const QSet<QString> prefixes = PrefixesOf(text, uri);
    if (prefixes.isEmpty())
        return text;
    const TWhich which = [&](QStringView prefix, QStringView name) {
        return values.contains(name.toString()) && prefixes.contains(prefix.toString());
    };
    const QString attributes = EachAttribute(text, which, [&](QStringView attribute, QStringView name, qsizetype) {
        // Up to and with its opening quote, the new value, its closing quote.
        const qsizetype quote = attribute.indexOf(attribute.back());
        return attribute.first(quote + 1).toString() + values.value(name.toString()) + attribute.back();
    });
    return EachElement(attributes, which, false, [&](QStringView element, QStringView name, qsizetype startTag) {
        const QStringView endTag = element.sliced(element.lastIndexOf(u"</"));
        return element.first(startTag).toString() + values.value(name.toString()) + endTag.toString();
    });
}

// Every property of the namespace whose name names picks, as an attribute
// or as an element, is taken out.
QString RemoveProperties(const QString &text, const QString &uri, const std::function<bool(QStringView)> &names)
{
    const QSet<QString> prefixes = PrefixesOf(text, uri);
    if (prefixes.isEmpty())
        return text;
    const TWhich which = [&](QStringView prefix, QStringView name) { return names(name) && prefixes.contains(prefix.toString()); };
    const auto none = [](auto &&...) { return QString(); };
    QString out = EachAttribute(text, which, none);
    out = EachElement(out, which, false, none);
    return EachElement(out, which, true, none);
}

} // namespace

QByteArray XmpPacketWithoutVideo(const QByteArray &packet)
{
    const QString read = QString::fromUtf8(packet);
    if (read.toUtf8() != packet)
        return packet;
    // A claim of a video: the camera namespace's MicroVideo... and MotionPhoto... properties.
    const QString text = RemoveProperties(read, QStringLiteral("http://ns.google.com/photos/1.0/camera/"), [](QStringView name) {
        return (name.startsWith(u"MicroVideo") || name.startsWith(u"MotionPhoto"))
            && std::all_of(name.begin(), name.end(), [](QChar c) { return Word(c); });
    });
    return text == read ? packet : text.toUtf8();
}

QByteArray EditedXmpPacket(const QByteArray &packet, int width, int height, bool upright)
{
    const QString read = QString::fromUtf8(packet);
    // Only text that comes back byte for byte is rewritten.
    if (read.toUtf8() != packet)
        return packet;
    QHash<QString, QString> tiff, exif;
    if (width > 0 && height > 0) {
        tiff.insert(QStringLiteral("ImageWidth"), QString::number(width));
        tiff.insert(QStringLiteral("ImageLength"), QString::number(height));
        exif.insert(QStringLiteral("PixelXDimension"), QString::number(width));
        exif.insert(QStringLiteral("PixelYDimension"), QString::number(height));
    }
    if (upright)
        tiff.insert(QStringLiteral("Orientation"), QStringLiteral("1"));
    QString text = read;
    if (!tiff.isEmpty())
        text = SetProperties(text, QStringLiteral("http://ns.adobe.com/tiff/1.0/"), tiff);
    if (!exif.isEmpty())
        text = SetProperties(text, QStringLiteral("http://ns.adobe.com/exif/1.0/"), exif);
    return text == read ? packet : text.toUtf8();
}

} // namespace Metadata

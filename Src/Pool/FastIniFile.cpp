#include "Src/Pool/FastIniFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"
#include "platform/system/IniFile.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// QString::toLower for names: the same result, without the case tables for
// the plain ASCII names nearly every file holds.
QString LowerName(const QString &name)
{
    bool upper = false;
    for (QChar c : name) {
        if (c.unicode() >= 0x80) return name.toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper) return name;
    QString lower = name;
    for (QChar &c : lower)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

}

// ---- TCustomFastIniFile ----------------------------------------------------

bool TCustomFastIniFile::ParseInteger(const QString &text, int &value)
{
    // Blanks around the number are ignored, so the prefix is looked for after
    // the leading ones.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // "0x1F" is read as "$1F"; the prefix alone ("0x") is not a number.
    if (text.size() - i > 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return TIniFile::ParseInteger(u'$' + text.mid(i + 2), value);
    return TIniFile::ParseInteger(text, value);
}

int TCustomFastIniFile::ReadInteger(const QString &section, const QString &key, int def)
{
    int v = 0;
    return ParseInteger(ReadString(section, key, QString()), v) ? v : def;
}

void TCustomFastIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TCustomFastIniFile::ReadBool(const QString &section, const QString &key, bool def)
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TCustomFastIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate TCustomFastIniFile::ReadDate(const QString &section, const QString &key, const QDate &def)
{
    const QDate d = QDate::fromString(ReadString(section, key, QString()), kDateFormat);
    return d.isValid() ? d : def;
}

QDateTime TCustomFastIniFile::ReadDateTime(const QString &section, const QString &key, const QDateTime &def)
{
    const QDateTime d = QDateTime::fromString(ReadString(section, key, QString()), kDateTimeFormat);
    return d.isValid() ? d : def;
}

double TCustomFastIniFile::ReadFloat(const QString &section, const QString &key, double def)
{
    bool ok = false;
    const double v = ReadString(section, key, QString()).toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

QTime TCustomFastIniFile::ReadTime(const QString &section, const QString &key, const QTime &def)
{
    const QTime t = QTime::fromString(ReadString(section, key, QString()), kTimeFormat);
    return t.isValid() ? t : def;
}

void TCustomFastIniFile::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    WriteString(section, key, value.toString(kDateFormat));
}

void TCustomFastIniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    WriteString(section, key, value.toString(kDateTimeFormat));
}

void TCustomFastIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    WriteString(section, key, QString::number(value, 'g', 17));
}

void TCustomFastIniFile::WriteTime(const QString &section, const QString &key, const QTime &value)
{
    WriteString(section, key, value.toString(kTimeFormat));
}

// ---- TDualStrings ----------------------------------------------------------

namespace {
// Sections up to this size are scanned: cheaper than folding the name asked for.
constexpr int kScanLimit = 48;
}

int TDualStrings::IndexOfKey(const QString &key) const
{
    if (Count() <= kScanLimit) {
        // The case-insensitive compare folds unit by unit, so it never
        // matches names of different lengths: those are passed over without
        // it, and a key spelt as asked is taken without it. Any other match
        // is confirmed by the rule names are compared by everywhere.
        for (int i = 0; i < Count(); ++i) {
            const QString &k = m_keys[i];
            if (k.size() != key.size()) continue;
            if (k == key) return i;
            if (QString::compare(k, key, Qt::CaseInsensitive) == 0 && TextCodec::SameName(k, key)) return i;
        }
        // Beyond ASCII a letter may lower-case to two (U+0130): such names
        // are compared by the rule itself.
        bool ascii = true;
        for (QChar c : key) ascii = ascii && c.unicode() < 0x80;
        if (!ascii)
            for (int i = 0; i < Count(); ++i)
                if (TextCodec::SameName(m_keys[i], key)) return i;
        return -1;
    }
    if (m_first.isEmpty())
        for (int i = Count() - 1; i >= 0; --i) m_first.insert(LowerName(m_keys[i]), i);
    return m_first.value(LowerName(key), -1);
}

void TDualStrings::Add(const QString &key, const QString &value)
{
    if (!m_first.isEmpty()) {
        const QString folded = LowerName(key);
        if (!m_first.contains(folded)) m_first.insert(folded, Count()); // an earlier entry of that key stays first
    }
    m_keys.append(key);
    m_values.append(value);
}

void TDualStrings::Reserve(int count)
{
    m_keys.reserve(count);
    m_values.reserve(count);
}

void TDualStrings::Set(int i, const QString &key, const QString &value)
{
    if (!m_first.isEmpty() && LowerName(m_keys[i]) != LowerName(key)) m_first.clear(); // made again when needed
    m_keys[i] = key;
    m_values[i] = value;
}

// ---- TFastMemIniFile -------------------------------------------------------

TFastMemIniFile::TFastMemIniFile(const QString &fileName) : TCustomFastIniFile(fileName)
{
    if (fileName.isEmpty()) return;
    if (!FileSystem::Exists(fileName)) return;
    // Only regular files (reading a pipe or a device could block for ever),
    // reached by the name's bytes.
    QFile f;
    FileSystem::OpenForReading(f, fileName);
    Load(f.readAll());
}

TFastMemIniFile::TFastMemIniFile(const QString &fileName, const QByteArray &content) : TCustomFastIniFile(fileName)
{
    Load(content);
}

TFastMemIniFile::~TFastMemIniFile() = default;

void TFastMemIniFile::Load(const QByteArray &content)
{
    // A NUL byte ends the text.
    const qsizetype nul = content.indexOf('\0');
    const QString text = TextCodec::Decode(nul < 0 ? content : content.left(nul));

    // A section's lines are gathered first and stored together: its lists
    // are made at their size once. Sections of one file mostly repeat the
    // lines of one shortly before (a slide's "Kind=10", its first object's
    // "Type=3", ...): a key or value equal to the one in the same place of
    // the latest such section shares its text. That section is the latest of
    // the last few that begins with the same key and has as many lines, else
    // the one before.
    struct Line {
        QStringView key;
        QStringView value;
        bool bare; // no "=": all of it is the value, the key is empty
    };
    std::vector<Line> lines;
    TDualStrings *current = nullptr;
    std::array<const TDualStrings *, 4> recent{};
    const auto store = [&] {
        if (!current) return;
        const TDualStrings *previous = recent[0];
        for (const TDualStrings *s : recent)
            if (s && !lines.empty() && s->Count() == int(lines.size()) && s->Key(0) == lines[0].key) {
                previous = s;
                break;
            }
        std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
        recent[0] = current;
        current->Reserve(static_cast<int>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            const int at = static_cast<int>(i);
            const bool there = previous && at < previous->Count();
            const bool sameKey = there && !l.key.isEmpty() && previous->Key(at) == l.key;
            const bool sameValue = there && !l.value.isEmpty() && previous->Value(at) == l.value;
            current->Add(l.bare ? QString() : sameKey ? previous->Key(at) : l.key.toString(),
                         sameValue ? previous->Value(at) : l.value.toString());
        }
        lines.clear();
    };
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        // A line ends at CR LF, a lone CR or a lone LF.
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ++start;

        if (line.isEmpty() || line[0] == u';') continue;
        if (line.size() >= 2 && line[0] == u'[' && line.back() == u']') {
            store();
            // A repeated header opens a second section of the same name.
            auto strings = std::make_unique<TDualStrings>();
            current = strings.get();
            const QString name = line.mid(1, line.size() - 2).toString();
            m_sections.push_back(Section{name, LowerName(name), std::move(strings)});
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) lines.push_back(Line{QStringView(), line, true});
        else lines.push_back(Line{line.left(eq), line.mid(eq + 1), false});
    }
    store();
    // Lookups find the first section of a name, in file order.
    m_byName.reserve(qsizetype(m_sections.size()));
    for (const Section &s : m_sections)
        if (!m_byName.contains(s.lowerName)) m_byName.insert(s.lowerName, s.strings.get());
}

void TFastMemIniFile::Clear()
{
    m_last = nullptr;
    m_sections.clear();
    m_byName.clear();
}

std::vector<const TFastMemIniFile::Section *> TFastMemIniFile::Sorted() const
{
    std::vector<const Section *> sorted;
    sorted.reserve(m_sections.size());
    for (const Section &s : m_sections) sorted.push_back(&s);
    // Stable: sections of the same name keep their order. Files this system
    // wrote are in order already.
    const auto byName = [](const Section *a, const Section *b) { return a->lowerName < b->lowerName; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byName)) std::stable_sort(sorted.begin(), sorted.end(), byName);
    return sorted;
}

const TDualStrings *TFastMemIniFile::Find(const QString &section) const
{
    // Sections are owned through pointers: one found stays valid until Clear.
    if (m_last && section == m_lastName) return m_last;
    const TDualStrings *found = m_byName.value(LowerName(section), nullptr);
    if (!found) return nullptr;
    m_lastName = section;
    m_last = found;
    return m_last;
}

TDualStrings &TFastMemIniFile::FindOrAdd(const QString &section)
{
    if (const TDualStrings *s = Find(section)) return const_cast<TDualStrings &>(*s);
    const QString lower = LowerName(section);
    auto strings = std::make_unique<TDualStrings>();
    TDualStrings &added = *strings;
    m_sections.push_back(Section{section, lower, std::move(strings)});
    m_byName.insert(lower, &added);
    return added;
}

QString TFastMemIniFile::ReadString(const QString &section, const QString &key, const QString &def)
{
    const TDualStrings *s = Find(section);
    if (!s) return def;
    const int i = s->IndexOfKey(key);
    return i < 0 ? def : s->Value(i);
}

namespace {
// A NUL ends the text for every reader of the file, so one written would
// lose everything after it: it is left out.
QString WithoutNul(const QString &text)
{
    if (!text.contains(QChar(u'\0'))) return text;
    QString clean = text;
    return clean.remove(QChar(u'\0'));
}
}

void TFastMemIniFile::WriteString(const QString &rawSection, const QString &rawKey, const QString &rawValue)
{
    const QString section = WithoutNul(rawSection), key = WithoutNul(rawKey), value = WithoutNul(rawValue);
    TDualStrings &s = FindOrAdd(section);
    const int i = s.IndexOfKey(key);
    if (i >= 0) {
        s.Set(i, key, value);
        return;
    }
    // A new entry is stored as the line key=value would be read, so a key
    // holding "=" is cut there and the rest moves into the value.
    const qsizetype eq = key.indexOf(u'=');
    if (eq < 0) s.Add(key, value);
    else s.Add(key.left(eq), key.mid(eq + 1) + u'=' + value);
}

bool TFastMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TDualStrings *s = Find(section);
    return s && s->IndexOfKey(key) >= 0;
}

bool TFastMemIniFile::ReleaseSection(const QString &section)
{
    const TDualStrings *s = Find(section);
    if (!s) return false;
    const_cast<TDualStrings &>(*s) = TDualStrings();
    return true;
}

void TFastMemIniFile::ReadSection(const QString &section, QStringList &strings)
{
    strings.clear();
    if (const TDualStrings *s = Find(section))
        for (int i = 0; i < s->Count(); ++i) strings.append(s->Key(i));
}

void TFastMemIniFile::ReadSections(QStringList &strings)
{
    strings.clear();
    for (const Section *s : Sorted()) strings.append(s->name);
}

void TFastMemIniFile::ReadSectionValues(const QString &section, QStringList &strings)
{
    strings.clear();
    if (const TDualStrings *s = Find(section))
        for (int i = 0; i < s->Count(); ++i) strings.append(s->Key(i) + u'=' + s->Value(i));
}

QByteArray TFastMemIniFile::Text() const
{
    const std::vector<const Section *> sorted = Sorted();
    qsizetype size = 0;
    for (const Section *s : sorted) {
        size += s->name.size() + 6;
        for (int i = 0; i < s->strings->Count(); ++i) size += s->strings->Key(i).size() + s->strings->Value(i).size() + 3;
    }
    QString out;
    out.reserve(size);
    for (const Section *s : sorted) {
        out.append(u'[').append(s->name).append(u"]\r\n");
        for (int i = 0; i < s->strings->Count(); ++i)
            out.append(s->strings->Key(i)).append(u'=').append(s->strings->Value(i)).append(u"\r\n");
        out.append(u"\r\n");
    }
    return TextCodec::Encode(out);
}

void TFastMemIniFile::UpdateFile() { AtomicFile::Write(FileName(), Text(), m_owner); }

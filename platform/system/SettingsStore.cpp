#include "platform/system/SettingsStore.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/TextCodec.h"

#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// File format: "[key path]" then "name=type:value" lines, where type is "sz"
// (string) or "dword" (integer); every line ends with CR LF. Names and string
// values escape '\' as "\\", line feed as "\n" and carriage return as "\r",
// so each fits on one line; names also escape '=' and '[' ("\=", "\["), so a
// name never ends early nor makes its line look like a section. Key paths keep
// '\' as their separator, so their line breaks and '%' are written as "%0A",
// "%0D" and "%25" instead. A byte of a file name that is no text
// (NativeNames) is written as "\xE9" in names and values and as "%E9" in key
// paths, so that the name reads back as the file it names; "?" or U+FFFD in
// its place would name another file or none.

namespace {

bool IsLoneByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

QString ByteCode(QChar loneByte) { return QString::number(loneByte.unicode() - 0xDC00, 16).toUpper(); }

// The lone byte of two hexadecimal digits (80 to FF), or a null QChar.
QChar LoneByte(QStringView digits)
{
    bool ok = false;
    const uint byte = digits.size() == 2 ? digits.toUInt(&ok, 16) : 0;
    return ok && byte >= 0x80 && byte <= 0xFF ? QChar(char16_t(0xDC00 + byte)) : QChar();
}

QString Escape(const QString &s, bool name)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (name && (c == u'=' || c == u'[')) out += u'\\' + QString(c);
        else if (IsLoneByte(c)) out += QStringLiteral("\\x") + ByteCode(c);
        else out += c;
    }
    return out;
}

QString Unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            if (const QChar byte = s[i + 1] == u'x' ? LoneByte(s.mid(i + 2, 2)) : QChar(); !byte.isNull()) {
                out += byte;
                i += 3;
                continue;
            }
            const QChar n = s[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

QString EscapeKey(const QString &key)
{
    QString out = key;
    out.replace(u'%', QStringLiteral("%25")).replace(u'\n', QStringLiteral("%0A")).replace(u'\r', QStringLiteral("%0D"));
    for (qsizetype i = out.size() - 1; i >= 0; --i)
        if (IsLoneByte(out[i])) out.replace(i, 1, u'%' + ByteCode(out[i]));
    return out;
}

QString UnescapeKey(QStringView key)
{
    QString out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] == u'%' && i + 2 < key.size()) {
            const QStringView code = key.mid(i + 1, 2);
            if (code == u"25" || code == u"0A" || code == u"0D") {
                out += code == u"25" ? QChar(u'%') : code == u"0A" ? QChar(u'\n') : QChar(u'\r');
                i += 2;
                continue;
            }
            if (const QChar byte = LoneByte(code); !byte.isNull()) {
                out += byte;
                i += 2;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

QString Fold(const QString &name) { return name.toLower(); }

// Identifies one version of the file: every save replaces the file, so its
// inode changes even when two writes fall in the same clock tick.
void FileStamp(const QString &path, qint64 &stamp, qint64 &size)
{
    struct stat st;
    if (::stat(NativeNames::Encode(path).constData(), &st) != 0) {
        stamp = -1;
        size = -1;
        return;
    }
    stamp = qint64(st.st_ino) * 1000003 ^ (qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    size = st.st_size;
}

// Holds the advisory lock of the settings file while it lives, so that a
// read, change and write of one process does not interleave with another's.
class FileLock {
public:
    explicit FileLock(const QString &settingsPath)
    {
        FileSystem::MakePath(settingsPath.left(settingsPath.lastIndexOf(u'/')));
        const QByteArray path = NativeNames::Encode(settingsPath + QStringLiteral(".lock"));
        // Where no lock file can be made (a folder that takes no new files)
        // the change goes on unlocked: the save reports its own errors, and
        // losing the lock must not lose the user's change.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR) break; // a file system without locks: go on unlocked
    }
    ~FileLock()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd = -1;
};

}

TSettingsStore &TSettingsStore::Instance()
{
    static TSettingsStore store;
    return store;
}

QString TSettingsStore::FilePath()
{
    QString base = Folders::EnvironmentFolder("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = Folders::HomeDir() + QStringLiteral("/.config");
    return base + QStringLiteral("/quorix/settings.ini");
}

QString TSettingsStore::Normalize(const QString &key)
{
    QString k = key;
    k.replace(u'/', u'\\');
    while (k.startsWith(u'\\')) k.remove(0, 1);
    while (k.endsWith(u'\\')) k.chop(1);
    return k;
}

void TSettingsStore::Load()
{
    const QString path = FilePath();
    if (m_loaded && path == m_loadedPath && m_updates > 0) return; // our pending changes win inside an update
    qint64 stamp = -1, size = -1;
    FileStamp(path, stamp, size);
    if (m_loaded && path == m_loadedPath && stamp == m_stamp && size == m_size) return;
    m_loaded = true;
    m_loadedPath = path;
    m_stamp = stamp;
    m_size = size;
    // By the path's bytes: a configuration folder whose name is no text
    // read as another would lose every setting at the next write.
    // No settings yet (or none that can be read): the defaults.
    QByteArray bytes;
    FileSystem::ReadWhole(path, bytes);
    Parse(bytes);
}

void TSettingsStore::Parse(const QByteArray &bytes)
{
    m_sections.clear();
    m_index.clear();
    const QString text = TextCodec::Decode(bytes);
    Section *cur = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            cur = &FindOrAdd(UnescapeKey(line.mid(1, line.size() - 2)));
            continue;
        }
        if (!cur) continue;
        qsizetype eq = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'\\') ++i;
            else if (line[i] == u'=') {
                eq = i;
                break;
            }
        }
        if (eq < 0) continue;
        const QString name = Unescape(line.left(eq));
        const QStringView rest = line.mid(eq + 1);
        const bool isInt = rest.startsWith(u"dword:");
        const QString text = isInt ? rest.mid(6).toString() : Unescape(rest.startsWith(u"sz:") ? rest.mid(3) : rest);
        // A name repeated in the file: the first one counts, as for lookups.
        const QString folded = Fold(name);
        if (cur->index.contains(folded)) continue;
        cur->index.insert(folded, int(cur->values.size()));
        cur->values.push_back(Value{name, isInt, text});
    }
}

void TSettingsStore::Save()
{
    QString out;
    for (const Section &s : m_sections) {
        out += u'[' + EscapeKey(s.key) + QStringLiteral("]\r\n");
        for (const Value &v : s.values)
            out += Escape(v.name, true) + u'=' +
                   (v.isInt ? QStringLiteral("dword:") + v.text : QStringLiteral("sz:") + Escape(v.text, false)) +
                   QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    const QString path = FilePath();
    FileSystem::MakePath(path.left(path.lastIndexOf(u'/')));
    AtomicFile::Write(path, TextCodec::Encode(out));
    FileStamp(path, m_stamp, m_size);
    m_loadedPath = path;
}

bool TSettingsStore::Apply(const Change &change)
{
    if (m_updates > 0) {
        Load();
        if (!change(*this)) return false;
        m_pending.push_back(change);
        return true;
    }
    const FileLock lock(FilePath());
    m_loaded = false; // the file as it is now, whatever the stamp says
    Load();
    if (!change(*this)) return false;
    Save();
    return true;
}

void TSettingsStore::Reindex()
{
    m_index.clear();
    for (int i = 0; i < int(m_sections.size()); ++i) m_index.insert(Fold(m_sections[size_t(i)].key), i);
}

const TSettingsStore::Section *TSettingsStore::Find(const QString &key) const
{
    const auto it = m_index.constFind(Fold(Normalize(key)));
    return it == m_index.cend() ? nullptr : &m_sections[size_t(*it)];
}

TSettingsStore::Section *TSettingsStore::Find(const QString &key)
{
    return const_cast<Section *>(std::as_const(*this).Find(key));
}

TSettingsStore::Section &TSettingsStore::FindOrAdd(const QString &key)
{
    if (Section *s = Find(key)) return *s;
    const QString k = Normalize(key);
    m_index.insert(Fold(k), int(m_sections.size()));
    m_sections.push_back(Section{k, {}, {}});
    return m_sections.back();
}

const TSettingsStore::Value *TSettingsStore::FindValue(const QString &key, const QString &name) const
{
    const Section *s = Find(key);
    if (!s) return nullptr;
    const auto it = s->index.constFind(Fold(name));
    return it == s->index.cend() ? nullptr : &s->values[size_t(*it)];
}

void TSettingsStore::SetValue(const QString &key, const QString &name, bool isInt, const QString &text)
{
    Section &s = FindOrAdd(key);
    const QString folded = Fold(name);
    const auto it = s.index.constFind(folded);
    if (it != s.index.cend()) {
        Value &v = s.values[size_t(*it)];
        v.isInt = isInt;
        v.text = text;
        return;
    }
    s.index.insert(folded, int(s.values.size()));
    s.values.push_back(Value{name, isInt, text});
}

bool TSettingsStore::EraseValue(const QString &key, const QString &name)
{
    Section *s = Find(key);
    if (!s) return false;
    const auto it = s->index.constFind(Fold(name));
    if (it == s->index.cend()) return false;
    s->values.erase(s->values.begin() + *it);
    s->index.clear();
    for (int i = 0; i < int(s->values.size()); ++i) s->index.insert(Fold(s->values[size_t(i)].name), i);
    return true;
}

bool TSettingsStore::EraseKey(const QString &key)
{
    const QString k = Fold(Normalize(key));
    const QString prefix = k + u'\\';
    const auto before = m_sections.size();
    std::erase_if(m_sections, [&](const Section &s) {
        const QString sk = Fold(s.key);
        return sk == k || sk.startsWith(prefix);
    });
    if (m_sections.size() == before) return false;
    Reindex();
    return true;
}

bool TSettingsStore::KeyExists(const QString &key)
{
    Load();
    if (Find(key)) return true;
    // A key also exists when it only holds sub-keys.
    const QString prefix = Fold(Normalize(key)) + u'\\';
    for (const Section &s : m_sections)
        if (Fold(s.key).startsWith(prefix)) return true;
    return false;
}

void TSettingsStore::CreateKey(const QString &key)
{
    Load();
    if (Find(key)) return;
    Apply([key](TSettingsStore &s) {
        if (s.Find(key)) return false;
        s.FindOrAdd(key);
        return true;
    });
}

bool TSettingsStore::DeleteKey(const QString &key)
{
    return Apply([key](TSettingsStore &s) { return s.EraseKey(key); });
}

QStringList TSettingsStore::GetKeyNames(const QString &key)
{
    Load();
    const QString k = Normalize(key);
    const QString prefix = k.isEmpty() ? QString() : Fold(k) + u'\\';
    QStringList names;
    QSet<QString> seen;
    for (const Section &s : m_sections) {
        if (!Fold(s.key).startsWith(prefix)) continue;
        const QString rest = s.key.mid(prefix.size());
        if (rest.isEmpty()) continue;
        const QString first = rest.section(u'\\', 0, 0);
        if (seen.contains(Fold(first))) continue;
        seen.insert(Fold(first));
        names << first;
    }
    return names;
}

QStringList TSettingsStore::GetValueNames(const QString &key)
{
    Load();
    QStringList names;
    if (const Section *s = Find(key))
        for (const Value &v : s->values) names << v.name;
    return names;
}

bool TSettingsStore::ValueExists(const QString &key, const QString &name)
{
    Load();
    return FindValue(key, name) != nullptr;
}

bool TSettingsStore::ValueIsInteger(const QString &key, const QString &name)
{
    Load();
    const Value *v = FindValue(key, name);
    return v && v->isInt;
}

bool TSettingsStore::DeleteValue(const QString &key, const QString &name)
{
    return Apply([key, name](TSettingsStore &s) { return s.EraseValue(key, name); });
}

QString TSettingsStore::ReadString(const QString &key, const QString &name, const QString &def)
{
    Load();
    const Value *v = FindValue(key, name);
    return v ? v->text : def;
}

int TSettingsStore::ReadInteger(const QString &key, const QString &name, int def)
{
    Load();
    const Value *v = FindValue(key, name);
    if (!v) return def;
    bool ok = false;
    const int n = v->text.trimmed().toInt(&ok);
    return ok ? n : def;
}

bool TSettingsStore::ReadBool(const QString &key, const QString &name, bool def)
{
    return ReadInteger(key, name, def ? 1 : 0) != 0;
}

void TSettingsStore::WriteString(const QString &key, const QString &name, const QString &value)
{
    Apply([key, name, value](TSettingsStore &s) {
        s.SetValue(key, name, false, value);
        return true;
    });
}

void TSettingsStore::WriteInteger(const QString &key, const QString &name, int value)
{
    Apply([key, name, value](TSettingsStore &s) {
        s.SetValue(key, name, true, QString::number(value));
        return true;
    });
}

void TSettingsStore::BeginUpdate()
{
    Load();
    ++m_updates;
}

void TSettingsStore::EndUpdate()
{
    if (m_updates == 0 || --m_updates > 0) return;
    std::vector<Change> pending = std::move(m_pending);
    m_pending.clear();
    if (pending.empty()) return;
    const FileLock lock(FilePath());
    m_loaded = false;
    Load();
    for (const Change &change : pending) change(*this);
    Save();
}

void TSettingsStore::Transact(const std::function<void()> &edit)
{
    if (m_updates > 0) {
        edit();
        return;
    }
    const FileLock lock(FilePath());
    m_loaded = false;
    Load();
    // Inside an update, reads keep to what was loaded under the lock and
    // writes are made in memory.
    ++m_updates;
    try {
        edit();
    } catch (...) {
        Reset(); // what edit changed in memory is not the file's
        throw;
    }
    --m_updates;
    const bool changed = !m_pending.empty();
    m_pending.clear();
    if (changed) Save();
}

void TSettingsStore::Reset()
{
    m_sections.clear();
    m_index.clear();
    m_loaded = false;
    m_updates = 0;
    m_pending.clear();
}

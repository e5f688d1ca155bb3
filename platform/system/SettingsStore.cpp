#include "platform/system/SettingsStore.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// File format: "[key path]" then "name=type:value" lines, where type is "sz"
// (string) or "dword" (integer). Strings escape '\' as "\\", line feed as
// "\n" and carriage return as "\r", so every value fits on one line.

static QString Escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    return out;
}

static QString Unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Identifies one version of the file: every save replaces the file, so its
// inode changes even when two writes fall in the same clock tick.
static void FileStamp(const QString &path, qint64 &stamp, qint64 &size)
{
    struct stat st;
    if (::stat(path.toLocal8Bit().constData(), &st) != 0) {
        stamp = -1;
        size = -1;
        return;
    }
    stamp = qint64(st.st_ino) * 1000003 ^ (qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    size = st.st_size;
}

TSettingsStore &TSettingsStore::Instance()
{
    static TSettingsStore store;
    return store;
}

QString TSettingsStore::FilePath()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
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
    qint64 stamp = -1, size = -1;
    FileStamp(path, stamp, size);
    if (m_loaded && path == m_loadedPath && stamp == m_stamp && size == m_size) return;
    if (m_loaded && m_updates > 0 && path == m_loadedPath) return; // our pending changes win inside an update
    m_sections.clear();
    m_loaded = true;
    m_loadedPath = path;
    m_stamp = stamp;
    m_size = size;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString text = TextCodec::Decode(f.readAll());
    Section *cur = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            cur = &FindOrAdd(line.mid(1, line.size() - 2));
            continue;
        }
        if (!cur) continue;
        qsizetype eq = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'\\') ++i;
            else if (line[i] == u'=') { eq = i; break; }
        }
        if (eq <= 0) continue;
        Value v;
        v.name = Unescape(line.left(eq));
        QString rest = line.mid(eq + 1);
        if (rest.startsWith(QStringLiteral("dword:"))) {
            v.isInt = true;
            v.text = rest.mid(6);
        } else {
            v.text = Unescape(rest.startsWith(QStringLiteral("sz:")) ? rest.mid(3) : rest);
        }
        cur->values.push_back(v);
    }
}

void TSettingsStore::Save()
{
    QString out;
    for (const Section &s : m_sections) {
        out += u'[' + s.key + QStringLiteral("]\n");
        for (const Value &v : s.values)
            out += Escape(v.name).replace(u'=', QStringLiteral("\\=")) + u'=' +
                   (v.isInt ? QStringLiteral("dword:") + v.text : QStringLiteral("sz:") + Escape(v.text)) + u'\n';
        out += u'\n';
    }
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    AtomicFile::Write(path, TextCodec::Encode(out));
    FileStamp(path, m_stamp, m_size);
    m_loadedPath = path;
}

void TSettingsStore::Changed()
{
    if (m_updates > 0) m_dirty = true;
    else Save();
}

TSettingsStore::Section *TSettingsStore::Find(const QString &key)
{
    const QString k = Normalize(key);
    for (Section &s : m_sections)
        if (TextCodec::SameName(s.key, k)) return &s;
    return nullptr;
}

TSettingsStore::Section &TSettingsStore::FindOrAdd(const QString &key)
{
    if (Section *s = Find(key)) return *s;
    m_sections.push_back(Section{Normalize(key), {}});
    return m_sections.back();
}

bool TSettingsStore::KeyExists(const QString &key)
{
    Load();
    if (Find(key)) return true;
    // A key also exists when it only holds sub-keys.
    const QString prefix = Normalize(key).toLower() + u'\\';
    for (const Section &s : m_sections)
        if (s.key.toLower().startsWith(prefix)) return true;
    return false;
}

void TSettingsStore::CreateKey(const QString &key)
{
    Load();
    if (Find(key)) return;
    FindOrAdd(key);
    Changed();
}

bool TSettingsStore::DeleteKey(const QString &key)
{
    Load();
    const QString k = Normalize(key).toLower();
    const auto before = m_sections.size();
    std::erase_if(m_sections, [&](const Section &s) {
        const QString sk = s.key.toLower();
        return sk == k || sk.startsWith(k + u'\\');
    });
    if (m_sections.size() == before) return false;
    Changed();
    return true;
}

QStringList TSettingsStore::GetKeyNames(const QString &key)
{
    Load();
    const QString k = Normalize(key);
    const QString prefix = k.isEmpty() ? QString() : k.toLower() + u'\\';
    QStringList names;
    for (const Section &s : m_sections) {
        if (!s.key.toLower().startsWith(prefix)) continue;
        const QString rest = s.key.mid(prefix.size());
        if (rest.isEmpty()) continue;
        const QString first = rest.section(u'\\', 0, 0);
        bool seen = false;
        for (const QString &n : names) seen = seen || TextCodec::SameName(n, first);
        if (!seen) names << first;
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
    if (const Section *s = Find(key))
        for (const Value &v : s->values)
            if (TextCodec::SameName(v.name, name)) return true;
    return false;
}

bool TSettingsStore::ValueIsInteger(const QString &key, const QString &name)
{
    Load();
    if (const Section *s = Find(key))
        for (const Value &v : s->values)
            if (TextCodec::SameName(v.name, name)) return v.isInt;
    return false;
}

bool TSettingsStore::DeleteValue(const QString &key, const QString &name)
{
    Load();
    Section *s = Find(key);
    if (!s) return false;
    const auto before = s->values.size();
    std::erase_if(s->values, [&](const Value &v) { return TextCodec::SameName(v.name, name); });
    if (s->values.size() == before) return false;
    Changed();
    return true;
}

QString TSettingsStore::ReadString(const QString &key, const QString &name, const QString &def)
{
    Load();
    if (const Section *s = Find(key))
        for (const Value &v : s->values)
            if (TextCodec::SameName(v.name, name)) return v.text;
    return def;
}

int TSettingsStore::ReadInteger(const QString &key, const QString &name, int def)
{
    if (!ValueExists(key, name)) return def;
    bool ok = false;
    const int v = ReadString(key, name).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool TSettingsStore::ReadBool(const QString &key, const QString &name, bool def)
{
    return ReadInteger(key, name, def ? 1 : 0) != 0;
}

void TSettingsStore::WriteString(const QString &key, const QString &name, const QString &value)
{
    Load();
    Section &s = FindOrAdd(key);
    for (Value &v : s.values)
        if (TextCodec::SameName(v.name, name)) {
            v.isInt = false;
            v.text = value;
            Changed();
            return;
        }
    s.values.push_back(Value{name, false, value});
    Changed();
}

void TSettingsStore::WriteInteger(const QString &key, const QString &name, int value)
{
    Load();
    Section &s = FindOrAdd(key);
    for (Value &v : s.values)
        if (TextCodec::SameName(v.name, name)) {
            v.isInt = true;
            v.text = QString::number(value);
            Changed();
            return;
        }
    s.values.push_back(Value{name, true, QString::number(value)});
    Changed();
}

void TSettingsStore::BeginUpdate()
{
    Load();
    ++m_updates;
}

void TSettingsStore::EndUpdate()
{
    if (m_updates == 0) return;
    if (--m_updates == 0 && m_dirty) {
        m_dirty = false;
        Save();
    }
}

void TSettingsStore::Reset()
{
    m_sections.clear();
    m_loaded = false;
    m_updates = 0;
    m_dirty = false;
}

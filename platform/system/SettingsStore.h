#pragma once
// The user's settings, in place of the per-user registry: one INI-format file
// "$XDG_CONFIG_HOME/quorix/settings.ini" (~/.config when unset). Each key path
// (the system's backslash paths, "Software\quorix\Pictavio\...") is a section;
// values keep the order they were first written in and their type (string or
// integer). Several programs share the file: every change is made under an
// advisory lock on "settings.ini.lock" beside it, on the file as it is on disk
// at that moment, and written at once, atomically; the file is read again
// when another process changed it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TSettingsStore {
public:
    static TSettingsStore &Instance();
    // The file this store keeps (for tests and diagnostics).
    static QString FilePath();

    bool KeyExists(const QString &key);
    void CreateKey(const QString &key);
    // Deletes the key with all its values and sub-keys; false when missing.
    bool DeleteKey(const QString &key);
    // Names of the key's direct sub-keys, in file order.
    QStringList GetKeyNames(const QString &key);
    QStringList GetValueNames(const QString &key);

    bool ValueExists(const QString &key, const QString &name);
    // True when the value exists and was written as an integer.
    bool ValueIsInteger(const QString &key, const QString &name);
    bool DeleteValue(const QString &key, const QString &name);
    // Strings are returned for integer values too (as decimal text); an
    // integer read of a string value that is not a number gives the default.
    // The empty name is the key's default value.
    QString ReadString(const QString &key, const QString &name, const QString &def = QString());
    int ReadInteger(const QString &key, const QString &name, int def = 0);
    bool ReadBool(const QString &key, const QString &name, bool def = false);
    void WriteString(const QString &key, const QString &name, const QString &value);
    void WriteInteger(const QString &key, const QString &name, int value);
    void WriteBool(const QString &key, const QString &name, bool value) { WriteInteger(key, name, value ? 1 : 0); }

    // Defers writing to disk until the matching EndUpdate (nesting allowed).
    // EndUpdate then makes the deferred changes, in their order, on the file
    // as it is by then: what other processes wrote meanwhile stays, unless a
    // deferred change replaces or deletes that very value.
    void BeginUpdate();
    void EndUpdate();
    // Runs edit under the file lock on the file as it is on disk, and writes
    // what it changed at once: nothing another process writes can fall
    // between what edit reads and what it writes (a list merged with the one
    // stored). Inside an open update, edit is one more part of it.
    void Transact(const std::function<void()> &edit);

    // Forgets what is in memory; the next access reads the file (tests that
    // redirect the configuration folder call it).
    void Reset();

private:
    struct Value {
        QString name;
        bool isInt = false;
        QString text;
    };
    struct Section {
        QString key;
        std::vector<Value> values;
        QHash<QString, int> index; // folded name -> position in values
    };
    // One change, made again on a fresh copy of the file at EndUpdate; true
    // when it changed anything.
    using Change = std::function<bool(TSettingsStore &)>;

    void Load();
    void Parse(const QByteArray &bytes);
    void Save();
    // Makes one change: under the file lock on the file's current content,
    // or in memory and remembered while an update is open.
    bool Apply(const Change &change);
    const Section *Find(const QString &key) const;
    Section *Find(const QString &key);
    Section &FindOrAdd(const QString &key);
    const Value *FindValue(const QString &key, const QString &name) const;
    void SetValue(const QString &key, const QString &name, bool isInt, const QString &text);
    bool EraseValue(const QString &key, const QString &name);
    bool EraseKey(const QString &key);
    void Reindex();
    static QString Normalize(const QString &key);

    std::vector<Section> m_sections;
    QHash<QString, int> m_index; // folded key path -> position in m_sections
    bool m_loaded = false;
    QString m_loadedPath;
    qint64 m_stamp = -1;
    qint64 m_size = -1;
    int m_updates = 0;
    std::vector<Change> m_pending;
};

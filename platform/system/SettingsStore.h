#pragma once
// The user's settings, in place of the per-user registry: one INI-format file
// "$XDG_CONFIG_HOME/quorix/settings.ini" (~/.config when unset). Each key path
// (the system's backslash paths, "Software\quorix\Pictavio\...") is a section;
// values keep the order they were first written in and their type (string or
// integer). Every change is written at once, atomically, and the file is read
// again when another process changed it, so several programs share it.
#include <QString>
#include <QStringList>
#include <optional>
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
    QString ReadString(const QString &key, const QString &name, const QString &def = QString());
    int ReadInteger(const QString &key, const QString &name, int def = 0);
    bool ReadBool(const QString &key, const QString &name, bool def = false);
    void WriteString(const QString &key, const QString &name, const QString &value);
    void WriteInteger(const QString &key, const QString &name, int value);
    void WriteBool(const QString &key, const QString &name, bool value) { WriteInteger(key, name, value ? 1 : 0); }

    // Defers writing to disk until the matching EndUpdate (nesting allowed).
    void BeginUpdate();
    void EndUpdate();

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
    };

    void Load();
    void Save();
    void Changed();
    Section *Find(const QString &key);
    Section &FindOrAdd(const QString &key);
    static QString Normalize(const QString &key);

    std::vector<Section> m_sections;
    bool m_loaded = false;
    QString m_loadedPath;
    qint64 m_stamp = -1;
    qint64 m_size = -1;
    int m_updates = 0;
    bool m_dirty = false;
};

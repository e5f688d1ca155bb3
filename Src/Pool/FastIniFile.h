#pragma once
// The in-memory INI file that carries project files, node files, the clipboard
// helper file of copied nodes, "GlobalDefaults.dat" and "PrefsElementStyles.DAT".
//
// The whole file is read once, at construction; reads and writes then touch
// memory only, and UpdateFile writes the complete text back. Sections are
// listed sorted by name, so every file written lists its sections in order;
// inside a section the entries keep the order in which they were first read or
// written.
//
// Names of sections and keys compare without regard to letter case, ordinally
// after lower-casing (TextCodec::CompareNames). That differs from a desktop
// locale's case-insensitive "word sort": a locale ignores hyphens and
// apostrophes ("Nodes-1" sorts with "Nodes1"), puts accented letters next to
// their base letter and every punctuation mark before digits and letters. Here
// characters sort by code: " " < "." < digits < "[" "\" "]" "^" "_" "`" <
// letters < "{" "|" "}" "~" < anything beyond ASCII. For the names the system
// writes (letters, digits, blanks and full stops) both orders agree: "",
// ".styles", "Div", "Nodes1", "Nodes1 Object0", "Nodes10", "Nodes2".
//
// Text is stored exactly as read or written: nothing is trimmed, unquoted or
// unescaped. Files are read as UTF-8 when they are valid UTF-8, else as
// Windows-1252; they are written as UTF-8 with CR LF line ends.
#include "platform/base/NameOwner.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <utility>
#include <vector>

// The typed reader and writer. Every typed operation goes through ReadString
// and WriteString, so a descendant that keeps its strings elsewhere gets them
// all.
class TCustomFastIniFile {
public:
    explicit TCustomFastIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
    virtual ~TCustomFastIniFile() = default;
    TCustomFastIniFile(const TCustomFastIniFile &) = delete;
    TCustomFastIniFile &operator=(const TCustomFastIniFile &) = delete;

    const QString &FileName() const { return m_fileName; }

    virtual QString ReadString(const QString &section, const QString &key, const QString &def) = 0;
    virtual void WriteString(const QString &section, const QString &key, const QString &value) = 0;

    // A whole number in decimal (with an optional sign), or hexadecimal after
    // "$" or a leading "0x"/"0X", blanks around it ignored; anything else
    // gives def.
    virtual int ReadInteger(const QString &section, const QString &key, int def);
    virtual void WriteInteger(const QString &section, const QString &key, int value);
    // ReadInteger with def as 0 or 1; true for every number but 0.
    virtual bool ReadBool(const QString &section, const QString &key, bool def);
    // "1" or "0".
    virtual void WriteBool(const QString &section, const QString &key, bool value);

    // Dates "yyyy-MM-dd", times "HH:mm:ss", both joined by a blank, numbers
    // with a full stop: the same on every machine. An empty, missing or
    // unreadable value gives def, and so does a number that is not finite
    // ("inf", "nan", "1e400").
    virtual QDate ReadDate(const QString &section, const QString &key, const QDate &def);
    virtual QDateTime ReadDateTime(const QString &section, const QString &key, const QDateTime &def);
    virtual double ReadFloat(const QString &section, const QString &key, double def);
    virtual QTime ReadTime(const QString &section, const QString &key, const QTime &def);
    virtual void WriteDate(const QString &section, const QString &key, const QDate &value);
    virtual void WriteDateTime(const QString &section, const QString &key, const QDateTime &value);
    virtual void WriteFloat(const QString &section, const QString &key, double value);
    virtual void WriteTime(const QString &section, const QString &key, const QTime &value);

    // Replaces strings with the section's keys in entry order.
    virtual void ReadSection(const QString &section, QStringList &strings) = 0;
    // Replaces strings with all section names in sorted order.
    virtual void ReadSections(QStringList &strings) = 0;
    // Replaces strings with one "key=value" line per entry.
    virtual void ReadSectionValues(const QString &section, QStringList &strings) = 0;
    virtual void UpdateFile() = 0;

    // How ReadInteger reads a value; false when it is not a whole number.
    static bool ParseInteger(const QString &text, int &value);

private:
    QString m_fileName;
};

// One section's content: keys and values as two parallel lists, entry i being
// (key i, value i), in insertion order.
class TDualStrings {
public:
    int Count() const { return static_cast<int>(m_keys.size()); }
    const QString &Key(int i) const { return m_keys[i]; }
    const QString &Value(int i) const { return m_values[i]; }
    // The first entry whose key equals key (letter case ignored), or -1.
    int IndexOfKey(const QString &key) const;
    void Add(const QString &key, const QString &value);
    // Makes room for count entries in all.
    void Reserve(int count);
    void Set(int i, const QString &key, const QString &value);

private:
    QStringList m_keys;
    QStringList m_values;
    // Large sections: lower-cased key -> its first entry, made at the first
    // lookup that needs it and then kept up to date, so a lookup neither scans
    // nor folds every key it passes. Small ones are scanned without folding.
    mutable QHash<QString, int> m_first;
};

class TFastMemIniFile : public TCustomFastIniFile {
public:
    // Reads fileName when it is not empty and the file exists; a missing file
    // gives an empty container that creates the file on UpdateFile. A file
    // that exists but cannot be read raises EFOpenError.
    explicit TFastMemIniFile(const QString &fileName);
    // A container on fileName holding content as if read from that file
    // (clipboard text, tests); fileName is not read.
    TFastMemIniFile(const QString &fileName, const QByteArray &content);
    ~TFastMemIniFile() override;

    // Drops all sections; the file name stays.
    void Clear();

    QString ReadString(const QString &section, const QString &key, const QString &def) override;
    // Creates the section when missing; replaces the first entry of that key
    // (its spelling too) or appends one. NUL characters are left out of all
    // three (a NUL would end the file for its reader).
    void WriteString(const QString &section, const QString &key, const QString &value) override;
    bool ValueExists(const QString &section, const QString &key) const;
    // Empties the first section of that name, if there is one, and tells
    // whether there was: a reader done with a section gives its memory back
    // while it reads the rest. The section stays, without entries.
    bool ReleaseSection(const QString &section);

    void ReadSection(const QString &section, QStringList &strings) override;
    void ReadSections(QStringList &strings) override;
    void ReadSectionValues(const QString &section, QStringList &strings) override;
    // How many sections the file holds (a released one still counts): what
    // bounds a count the file claims of things that each have a section.
    int SectionCount() const { return int(m_sections.size()); }
    // The name of section index (0 .. SectionCount() - 1) in the order the
    // sections were read or added, a name held twice as often as it is.
    const QString &SectionNameAt(int index) const { return m_sections[size_t(index)].name; }

    // Writes Text() to the file, atomically: a failed write leaves the old
    // file as it was, and the content in memory stays for a retry. Raises
    // EFCreateError or EWriteError.
    void UpdateFile() override;
    // Whose name the file is (AtomicFile::Write): the program's (its
    // defaults, a node file of the repository), unless set to the user's
    // (a project the user saves).
    void SetNameOwner(TNameOwner owner) { m_owner = owner; }
    // The bytes UpdateFile writes: per section "[name]", its "key=value"
    // lines and an empty line, every line ended by CR LF.
    QByteArray Text() const;

private:
    struct Section {
        QString name;
        QString lowerName; // the sort key, kept to avoid lower-casing on every comparison
        std::unique_ptr<TDualStrings> strings;
    };

    void Load(const QByteArray &content);
    // The first section of that name, or nullptr.
    const TDualStrings *Find(const QString &section) const;
    // The section found last, by the name it was asked for: readers ask for
    // the keys of one section in a row.
    mutable QString m_lastName;
    mutable const TDualStrings *m_last = nullptr;
    TDualStrings &FindOrAdd(const QString &section);
    // The sections in name order, those of one name in the order they came.
    std::vector<const Section *> Sorted() const;

    // The sections in the order they were read or added: a writer adding
    // thousands of sections in its own order appends each, and only the
    // text put out is in name order.
    std::vector<Section> m_sections;
    // The first section of each name, by its lower-cased name.
    QHash<QString, TDualStrings *> m_byName;
    TNameOwner m_owner = TNameOwner::Program;
};

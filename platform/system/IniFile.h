#pragma once
// Read access to a settings file in INI layout with the rules of the system's
// profile functions, for files that an installer or administrator writes and
// the program only reads ("Config.dat"). Not the project model's in-memory
// INI file: this one reads the file anew on every call and caches nothing.
//
// Lookup rules: section and key names compare without regard to case; blanks
// and tabs around a section name, a key and a value are dropped; a value
// enclosed in a matching pair of double or single quotes loses them; the first
// section of a name and the first key of a name within it win. Lines that
// begin with ";" are comments. A missing or unreadable file, section or key
// gives the default.
#include <QString>

class TIniFile {
public:
    explicit TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal with an optional sign, or hexadecimal after "$"; anything else
    // (also a number outside 32 bits) gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // ReadInteger with the default as 0 or 1; true when the result is not 0.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // The integer rule of ReadInteger on a text; false when it is no number.
    static bool ParseInteger(const QString &text, int &value);

private:
    QString m_fileName;
};

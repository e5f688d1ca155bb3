#pragma once
// The base of components that store themselves in numbered sections of an
// in-memory INI file (the element styles). A descendant names its sections
// from an index (GetSectionName) and reads and writes its keys with the
// helpers below, which fill in the section. Values are stored exactly as
// given: strings are not quoted (unlike the property system's strings).
#include <QObject>
#include <QString>

class TFastMemIniFile;

class TMemIniFilePersistent : public QObject {
public:
    // The owner frees the component with itself.
    explicit TMemIniFilePersistent(QObject *owner = nullptr);
    ~TMemIniFilePersistent() override;

    // '' for -1, else the decimal index.
    virtual QString GetSectionName(int index);
    // Loads from a file with the prefix '' and index -1; a missing file
    // loads as empty.
    virtual void LoadFromFile(const QString &fileName);
    // Saves into a file with the prefix '' and index -1, keeping the file's
    // other sections; the file is written also when SaveToIni fails.
    virtual void SaveToFile(const QString &fileName);
    // Descendants call these first, then read or write their keys for index.
    virtual void LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int index);
    virtual void SaveToIni(TFastMemIniFile &ini, const QString &prefix, int index);

protected:
    // The container of the current or last load or save (not owned), and the
    // prefix given to it.
    TFastMemIniFile *Ini() const { return m_ini; }
    const QString &SectionPrefix() const { return m_sectionPrefix; }

    // On the section GetSectionName(index) of Ini(); only inside a load or save.
    int ReadInteger(const QString &key, int index);       // default -1
    bool ReadBool(const QString &key, int index);         // default false
    QString ReadString(const QString &key, int index);    // default ''
    void WriteInteger(const QString &key, int index, int value);
    void WriteBool(const QString &key, int index, bool value);
    void WriteString(const QString &key, int index, const QString &value);

private:
    TFastMemIniFile &Container() const;

    TFastMemIniFile *m_ini = nullptr;
    QString m_sectionPrefix;
};

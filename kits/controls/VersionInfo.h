#pragma once
// The version strings of a program file: company, description, version,
// names, copyright, product and comments. Each of our programs carries them
// in a block made at build time (cmake/VersionBlock.cpp.in); they are read
// once, when the object is made, so later changes to the file do not show.
#include <QString>
#include <QByteArray>
#include <array>
#include <optional>

enum TVersionItem {
    viCompanyName, viFileDescription, viFileVersion, viInternalName, viLegalCopyright,
    viLegalTradeMarks, viOriginalFileName, viProductName, viProductVersion, viComments,
};

class TVersionInfo {
public:
    // The running program's strings.
    TVersionInfo();
    // Another program file's strings.
    explicit TVersionInfo(const QString &programFile);
    virtual ~TVersionInfo() = default;

    // The cached value of one item; empty when the file has none.
    virtual QString GetInfo(int index) const;

    QString CompanyName() const { return GetInfo(viCompanyName); }
    QString FileDescription() const { return GetInfo(viFileDescription); }
    QString FileVersion() const { return GetInfo(viFileVersion); }
    QString InternalName() const { return GetInfo(viInternalName); }
    QString LegalCopyright() const { return GetInfo(viLegalCopyright); }
    QString LegalTradeMarks() const { return GetInfo(viLegalTradeMarks); }
    QString OriginalFileName() const { return GetInfo(viOriginalFileName); }
    QString ProductName() const { return GetInfo(viProductName); }
    QString ProductVersion() const { return GetInfo(viProductVersion); }
    QString Comments() const { return GetInfo(viComments); }

    // The key of an item ("CompanyName", ...).
    static QString KeyOf(int index);

protected:
    // Fills the cache from the file; a file without a block, or without the
    // U.S. English string table, leaves every value empty.
    virtual void ReadVersionInfo(const QString &programFile);

private:
    std::array<QString, 10> m_values;
};

// A value of a version block by its path ("StringFileInfo\040904E4\FileVersion"),
// or nothing when the block has none. The block is the magic "PVVI", a zero
// byte, then pairs of zero-terminated path and value, in UTF-8.
std::optional<QString> VerQueryValue(const QByteArray &block, const QString &path);

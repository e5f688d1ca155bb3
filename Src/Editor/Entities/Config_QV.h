#pragma once
// The editor's program-wide settings: "Config.dat" in the program folder, in
// INI layout, read with the profile-file rules (platform/system/IniFile.h).
// The program only reads it; an installer or administrator writes it. A
// missing file, section, key or a value that is not a number gives the
// default.
#include <QString>
#include <cstdint>

// A component that knows its settings file and reads keys on demand, opening
// the file anew for each read.
class TConfig {
public:
    virtual ~TConfig() = default;
    // "-" here: a configuration without a file.
    virtual QString GetFileName() const;
    // Reads the values a descendant keeps; nothing here. Descendants run it
    // from their constructor.
    virtual void Load();

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
};

class TPrjConfig : public TConfig {
public:
    TPrjConfig();

    // Config.dat in the program folder (found in any letter case).
    QString GetFileName() const override;
    // Reads the log level, the help file name and the save-all-properties
    // flag, once; the getters below read on each call.
    void Load() override;

    // [Dirs] Doc, default "Doc", as written (callers resolve it against the
    // program folder).
    QString GetDocDir() const;
    // [Dirs] RuntimeData, default empty, as written.
    QString GetRuntimeDataDir() const;
    // [Relative to runtimedata dirs] Thumbnails, default "Thumbnails".
    QString GetThumbnailsDir() const;
    // [Dirs] MenuThumbsLayoutTemplates (default that name) expanded against
    // the program folder.
    QString GetMenuThumbsLayoutTemplatesDir() const;
    // [Div] ShowSplash, default true.
    bool GetShowSplash() const;
    // [Div] SaveAllProps as read by Load.
    bool GetSaveAllProps() const { return m_saveAllProps; }

    // [Settings] LogLevel as read by Load: the low 8 bits.
    uint8_t LogLevel() const { return m_logLevel; }
    // [Files] HelpFilename as read by Load; default the program folder +
    // "Pictavio.chm".
    const QString &HelpFileName() const { return m_helpFileName; }

private:
    uint8_t m_logLevel = 0;
    QString m_helpFileName;
    bool m_saveAllProps = false;
};

// The single configuration, created (and loaded) on first use.
TPrjConfig &GetPrjConfig();
// Frees the configuration; the next GetPrjConfig loads it anew. The editor's
// main data module calls it when it is destroyed.
void FreePrjConfig();
// The end-of-program check that the configuration was freed: raises the
// assertion (Src\Editor\Entities\Config_QV, line 139) when it still exists.
// The editor calls it as it ends; a destructor cannot report.
void CheckPrjConfigFreed();

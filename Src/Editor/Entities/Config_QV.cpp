/*
 * Reads the editor's settings from an INI file through TIniFile: TConfig opens the file named by
 * GetFileName anew on each read, and TPrjConfig names the program folder's Config.dat, keeps three
 * values read once in Load and reads the rest on each call. One TPrjConfig lives in g_config, made
 * by GetPrjConfig on first use and dropped by FreePrjConfig.
 */
#include "Src/Editor/Entities/Config_QV.h"

#include "Src/Pool/quorixEssentials.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/system/IniFile.h"

#include <memory>

namespace {
const QString kConfigName = QStringLiteral("Config.dat");
std::unique_ptr<TPrjConfig> g_config;
}

QString TConfig::GetFileName() const { return QStringLiteral("-"); }

void TConfig::Load() {}

QString TConfig::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return TIniFile(GetFileName()).ReadString(section, key, def);
}

int TConfig::ReadInteger(const QString &section, const QString &key, int def) const
{
    return TIniFile(GetFileName()).ReadInteger(section, key, def);
}

bool TConfig::ReadBool(const QString &section, const QString &key, bool def) const
{
    return TIniFile(GetFileName()).ReadBool(section, key, def);
}

// Within this constructor the virtual Load resolves to TPrjConfig::Load.
TPrjConfig::TPrjConfig() { Load(); }

QString TPrjConfig::GetFileName() const
{
    const QString dir = GetQxEssentials().GetAppDir();
    const QString found = Paths::FindFixedName(dir, kConfigName);
    // When no file is found, a path is built from the program path anyway; reading from it gives
    // the defaults.
    return found.isEmpty() ? GetQxEssentials().GetAppPath() + kConfigName : found;
}

void TPrjConfig::Load()
{
    const TIniFile ini(GetFileName());
    // Only the low byte is kept: 300 reads as 44.
    m_logLevel = static_cast<uint8_t>(ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("LogLevel"), 0) & 0xFF);
    m_helpFileName = ini.ReadString(QStringLiteral("Files"), QStringLiteral("HelpFilename"),
                                    GetQxEssentials().GetAppPath() + QStringLiteral("Pictavio.chm"));
    // Unlike the two reads above, this goes through TConfig::ReadBool, which opens the file once
    // more.
    m_saveAllProps = ReadBool(QStringLiteral("Div"), QStringLiteral("SaveAllProps"), false);
}

QString TPrjConfig::GetDocDir() const
{
    return ReadString(QStringLiteral("Dirs"), QStringLiteral("Doc"), QStringLiteral("Doc"));
}

QString TPrjConfig::GetRuntimeDataDir() const
{
    return ReadString(QStringLiteral("Dirs"), QStringLiteral("RuntimeData"), QString());
}

QString TPrjConfig::GetThumbnailsDir() const
{
    return ReadString(QStringLiteral("Relative to runtimedata dirs"), QStringLiteral("Thumbnails"),
                      QStringLiteral("Thumbnails"));
}

QString TPrjConfig::GetMenuThumbsLayoutTemplatesDir() const
{
    const TqxEssentials &e = GetQxEssentials();
    return e.ExpandRelativePath(e.GetAppDir(), ReadString(QStringLiteral("Dirs"), QStringLiteral("MenuThumbsLayoutTemplates"),
                                                          QStringLiteral("MenuThumbsLayoutTemplates")));
}

bool TPrjConfig::GetShowSplash() const { return ReadBool(QStringLiteral("Div"), QStringLiteral("ShowSplash"), true); }

TPrjConfig &GetPrjConfig()
{
    // After FreePrjConfig the next call makes a new one, reading the file again.
    if (!g_config) g_config = std::make_unique<TPrjConfig>();
    return *g_config;
}

void FreePrjConfig() { g_config.reset(); }

void CheckPrjConfigFreed() { PV_ASSERT(!g_config, "Src\\Editor\\Entities\\Config_QV", 139); }

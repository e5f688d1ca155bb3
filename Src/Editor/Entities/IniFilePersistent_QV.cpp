/*
 * Lets a component read and write its keys in an in-memory INI container during one load or save:
 * LoadFromIni and SaveToIni record the container and prefix, and the Read and Write helpers use
 * them with the section from GetSectionName. LoadFromFile and SaveToFile make the container for a
 * whole file, run the top-level load or save at index -1, and drop the pointer afterwards.
 */
#include "Src/Editor/Entities/IniFilePersistent_QV.h"

#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"

namespace {
constexpr const char *kIniFilePersistentQVUnit = "Src\\Editor\\Entities\\IniFilePersistent_QV";
}

TMemIniFilePersistent::TMemIniFilePersistent(QObject *owner) : QObject(owner) {}
TMemIniFilePersistent::~TMemIniFilePersistent() = default;

QString TMemIniFilePersistent::GetSectionName(int index)
{
    // Index -1 is the top level, with an empty section; 3 gives "3".
    return index == -1 ? QString() : QString::number(index);
}

void TMemIniFilePersistent::LoadFromFile(const QString &fileName)
{
    TFastMemIniFile ini(fileName);
    // The container dies with this call, also when loading throws: nothing
    // may keep pointing at it.
    const ScopeGuard release([this] { m_ini = nullptr; });
    LoadFromIni(ini, QString(), -1);
}

void TMemIniFilePersistent::SaveToFile(const QString &fileName)
{
    TFastMemIniFile ini(fileName);
    try {
        SaveToIni(ini, QString(), -1);
    } catch (...) {
        // What was written so far still goes to the file; the first failure
        // is the one reported.
        m_ini = nullptr;
        try {
            ini.UpdateFile();
        } catch (...) {
        }
        throw;
    }
    // The pointer is dropped before the file is written, so a failing write leaves none to the
    // local container.
    m_ini = nullptr;
    ini.UpdateFile();
}

void TMemIniFilePersistent::LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int)
{
    m_ini = &ini;
    m_sectionPrefix = prefix;
}

void TMemIniFilePersistent::SaveToIni(TFastMemIniFile &ini, const QString &prefix, int)
{
    m_ini = &ini;
    m_sectionPrefix = prefix;
}

TFastMemIniFile &TMemIniFilePersistent::Container() const
{
    // Outside a load or save there is no container, and the assertion is raised.
    PV_ASSERT(m_ini, kIniFilePersistentQVUnit, __LINE__);
    return *m_ini;
}

int TMemIniFilePersistent::ReadInteger(const QString &key, int index)
{
    // A missing key reads as -1.
    return Container().ReadInteger(GetSectionName(index), key, -1);
}

bool TMemIniFilePersistent::ReadBool(const QString &key, int index)
{
    return Container().ReadBool(GetSectionName(index), key, false);
}

QString TMemIniFilePersistent::ReadString(const QString &key, int index)
{
    return Container().ReadString(GetSectionName(index), key, QString());
}

void TMemIniFilePersistent::WriteInteger(const QString &key, int index, int value)
{
    Container().WriteInteger(GetSectionName(index), key, value);
}

void TMemIniFilePersistent::WriteBool(const QString &key, int index, bool value)
{
    Container().WriteBool(GetSectionName(index), key, value);
}

void TMemIniFilePersistent::WriteString(const QString &key, int index, const QString &value)
{
    Container().WriteString(GetSectionName(index), key, value);
}

/*
 * Remembers, per key and name, the last value read from or written to TSettingsStore, and passes a
 * write on to the store only when its text differs from that value.
 */
#include "platform/system/SettingsBaseline.h"

#include "platform/system/SettingsStore.h"

QString TSettingsBaseline::Id(const QString &key, const QString &name)
{
    // The store ignores letter case in key paths and names.
    return key.toLower() + u'\n' + name.toLower();
}

void TSettingsBaseline::Read(const QString &key, const QString &name)
{
    TSettingsStore &store = TSettingsStore::Instance();
    if (store.ValueExists(key, name)) m_known.insert(Id(key, name), store.ReadString(key, name));
    else m_known.remove(Id(key, name));
}

bool TSettingsBaseline::Changes(const QString &key, const QString &name, const QString &text)
{
    const QString id = Id(key, name);
    const auto known = m_known.constFind(id);
    // A value never read, or read as not stored, is always written.
    if (known != m_known.cend() && *known == text) return false;
    m_known.insert(id, text);
    return true;
}

void TSettingsBaseline::WriteString(const QString &key, const QString &name, const QString &text)
{
    if (Changes(key, name, text)) TSettingsStore::Instance().WriteString(key, name, text);
}

void TSettingsBaseline::WriteInteger(const QString &key, const QString &name, int value)
{
    // Integers are compared as decimal text, as the store keeps them, so 3 matches a stored "3".
    if (Changes(key, name, QString::number(value))) TSettingsStore::Instance().WriteInteger(key, name, value);
}

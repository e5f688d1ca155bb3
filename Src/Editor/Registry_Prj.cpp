#include "Src/Editor/Registry_Prj.h"

#include "platform/base/ProgramEnd.h"
#include "platform/system/SettingsStore.h"

#include <QCoreApplication>
#include <memory>

namespace {

const QString kKey = QStringLiteral("\\Software\\quorix\\Pictavio2");
const QString kDiv = kKey + QStringLiteral("\\Div");
const QString kLayout = kKey + QStringLiteral("\\Layout");

std::unique_ptr<TPrjRegistry> g_registry;

}

TPrjRegistry::TPrjRegistry()
{
    TSettingsStore &store = TSettingsStore::Instance();
    m_stored.Read(kDiv, QStringLiteral("CurrTipIdx"));
    for (const char *name : {"TreePanelWidth", "ShellListWidth", "PreviewPanelHeight"})
        m_stored.Read(kLayout, QString::fromLatin1(name));
    CurrTipIdx = store.ReadInteger(kDiv, QStringLiteral("CurrTipIdx"), 0);
    TreePanelWidth = store.ReadInteger(kLayout, QStringLiteral("TreePanelWidth"), -1);
    ShellListWidth = store.ReadInteger(kLayout, QStringLiteral("ShellListWidth"), -1);
    PreviewPanelHeight = store.ReadInteger(kLayout, QStringLiteral("PreviewPanelHeight"), -1);
}

TPrjRegistry::~TPrjRegistry()
{
    try {
        SaveSettings();
    } catch (...) {
        // The program is ending: a settings file that cannot be written costs
        // the layout sizes, nothing more.
    }
}

void TPrjRegistry::SaveSettings()
{
    TSettingsStore &store = TSettingsStore::Instance();
    // Values are stored as text, as every value of the store's registry form.
    store.BeginUpdate();
    m_stored.WriteString(kDiv, QStringLiteral("CurrTipIdx"), QString::number(CurrTipIdx));
    m_stored.WriteString(kLayout, QStringLiteral("TreePanelWidth"), QString::number(TreePanelWidth));
    m_stored.WriteString(kLayout, QStringLiteral("ShellListWidth"), QString::number(ShellListWidth));
    m_stored.WriteString(kLayout, QStringLiteral("PreviewPanelHeight"), QString::number(PreviewPanelHeight));
    store.EndUpdate();
}

TPrjRegistry *GetPrjRegistry()
{
    if (!g_registry) {
        g_registry = std::make_unique<TPrjRegistry>();
        // Freed (and so written) before the settings store goes, which the
        // registry made first: the store outlives it on every way out.
        ProgramEnd::FreeAtEnd(FreePrjRegistry);
    }
    return g_registry.get();
}

void FreePrjRegistry()
{
    if (!g_registry) return;
    qRemovePostRoutine(FreePrjRegistry);
    g_registry.reset();
}

/*
 * Defines the editor's program-wide values: InitPrjGlobals fills the clipboard values and the
 * palette flag at start-up, ClearPrjGlobals resets all five, and GetMainFormHandle guards access
 * to the main window.
 */
#include "Src/Editor/Globals_Prj.h"

#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/system/ClipboardFormats.h"

QPointer<QWidget> MainFormHandle;
QString NodesClipboardFormat;
QString ClipboardHelperFileName;
bool PaletteDisplay = false;
QString LastHtmlStartPage;

void InitPrjGlobals()
{
    NodesClipboardFormat = ClipboardFormats::Register(QStringLiteral("Pictavio Nodes"));
    ClipboardHelperFileName = GetQxEssentials().GetTempDir() + QStringLiteral("Pictavio Clipboard Helper File.qvn");
    PaletteDisplay = IsPaletteDisplay();
}

void ClearPrjGlobals()
{
    MainFormHandle = nullptr;
    NodesClipboardFormat.clear();
    ClipboardHelperFileName.clear();
    PaletteDisplay = false;
    LastHtmlStartPage.clear();
}

HWND GetMainFormHandle()
{
    // Fails when the window was never set, and also when the QPointer emptied itself because the
    // window was destroyed without clearing it.
    PV_ASSERT(!MainFormHandle.isNull(), "Src\\Editor\\Globals_Prj", 58);
    return MainFormHandle.data();
}

QString GetDataDir() { return Folders::WritableFile(QStringLiteral("Data")); }

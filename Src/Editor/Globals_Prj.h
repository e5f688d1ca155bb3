#pragma once
// The editor's program-wide values. InitPrjGlobals sets them as the program
// starts; the main window sets MainFormHandle when it is created and clears
// it when it goes, and the HTML output keeps LastHtmlStartPage.
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QString>

// Target of the notices the project model sends to the main window. It
// empties itself should the window go without clearing it.
extern QPointer<QWidget> MainFormHandle;
// The clipboard format of copied nodes, registered as "Pictavio Nodes".
extern QString NodesClipboardFormat;
// The node file copied nodes pass through, in the private temp folder.
extern QString ClipboardHelperFileName;
// The screen runs with 256 colours: start-up and painting use the merged
// palette.
extern bool PaletteDisplay;
// The first page the last HTML output wrote (empty after an output run
// without one).
extern QString LastHtmlStartPage;

void InitPrjGlobals();
void ClearPrjGlobals();

// MainFormHandle; before the main window exists (or after it went) an
// assertion fails (Src\Editor\Globals_Prj, line 58).
HWND GetMainFormHandle();

// The "Data" folder beside the program (or in the writable data folder when
// the program folder is read-only), without a trailing separator. The editor
// creates it as it starts.
QString GetDataDir();

#pragma once
// The colour button's palette watched by the window probes that show one.
class QTextStream;
class TColorButton;

namespace PvTool {
// Prints "palette X Y W H" each time the button's palette opens, once it is on
// the screen (ReportWhenShown), and "closed keyboard" or "closed mouse" when
// it closes.
void WatchPalette(TColorButton &button, QTextStream &out);
}

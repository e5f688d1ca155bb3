/*
 * Derives what the output dialog shows and enables as a pure function of a TOutputChoices
 * snapshot, and maps the JPEG quality items and format choices to the numbers a run uses. Purposes
 * 0 and 1 count as disk outputs; purpose 1 adds the CD-ROM page and auto run, purpose 2 the
 * Internet and navigator pages, and the installation page is never shown.
 */
#include "Src/Editor/UI/OutputRules_QV.h"

TOutputLayout OutputLayout(const TOutputChoices &c)
{
    TOutputLayout l;
    const bool disk = c.Purpose == 0 || c.Purpose == 1;
    l.PageVisible[pgGraphics] = true;
    l.PageVisible[pgReplayer] = disk;
    l.PageVisible[pgCDROM] = c.Purpose == 1;
    l.PageVisible[pgInternet] = c.Purpose == 2;
    l.PageVisible[pgScaling] = true;
    l.PageVisible[pgNavigator] = c.Purpose == 2;
    l.PageVisible[pgAdvanced] = true;
    l.PageVisible[pgInstallation] = false;
    // A hidden or out-of-range page asked for falls back to Graphics.
    const bool activeShown = c.ActivePage >= 0 && c.ActivePage < OutputPageCount && l.PageVisible[c.ActivePage];
    l.ActivePage = activeShown ? c.ActivePage : pgGraphics;
    // With Graphics (0) active no page comes before it, so Prev stays off.
    for (int i = 0; i < l.ActivePage; ++i) l.PrevEnabled = l.PrevEnabled || l.PageVisible[i];
    for (int i = l.ActivePage + 1; i < OutputPageCount; ++i) l.NextEnabled = l.NextEnabled || l.PageVisible[i];
    l.IncludeReplayerEnabled = disk && !c.SingleFile;
    l.AutorunEnabled = c.Purpose == 1;
    l.ColorsGroupEnabled = !c.Jpeg;
    l.ColorReductionEnabled = l.ColorsGroupEnabled && c.FewColors;
    l.JpegQualityVisible = c.Jpeg;
    l.TestResultVisible = c.LastRunSucceeded && c.LastRunPurpose >= 0 && c.LastRunPurpose <= 2;
    return l;
}

namespace OutputMaps {

int JpegQualityOfItem(int item)
{
    static constexpr int qualities[] = {30, 50, 70, 90, 100};
    // Items outside 0..4 give 90.
    return item >= 0 && item < 5 ? qualities[item] : 90;
}

int JpegItemOfQuality(int quality)
{
    // Qualities round up to the next item: 60 gives item 2 (70), 95 gives item 4 (100).
    if (quality <= 30) return 0;
    if (quality <= 50) return 1;
    if (quality <= 70) return 2;
    if (quality > 90) return 4;
    return 3;
}

std::pair<int, int> FormatCodes(bool jpeg, bool fewColors)
{
    if (jpeg) return {2, 2};
    return {0, fewColors ? 0 : 2};
}

}

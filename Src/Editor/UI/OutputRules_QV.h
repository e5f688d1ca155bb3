#pragma once
// What the output dialog shows and enables, as one function of the state of
// its choices, so that every combination can be checked without a window;
// and the small maps between its choices and what a run is given.
#include <array>
#include <utility>

// The tab pages in the order they stand.
enum TOutputPage { pgGraphics, pgReplayer, pgCDROM, pgInternet, pgScaling, pgNavigator, pgAdvanced, pgInstallation };
constexpr int OutputPageCount = pgInstallation + 1;

// The choices the rules read.
struct TOutputChoices {
    int Purpose = 0;        // TOutputPurpose 0..3
    bool Jpeg = true;       // JPEG rather than BMP
    bool FewColors = false; // "256" checked
    bool SingleFile = false;
    int ActivePage = pgGraphics;
    // The dialog's last run: whether it succeeded, and its purpose (-1: none).
    bool LastRunSucceeded = false;
    int LastRunPurpose = -1;
};

// What the dialog then shows.
struct TOutputLayout {
    std::array<bool, OutputPageCount> PageVisible{};
    // The active page: the one asked for while it is visible, else "Grap&hics".
    int ActivePage = pgGraphics;
    bool PrevEnabled = false, NextEnabled = false;
    bool IncludeReplayerEnabled = false;
    bool AutorunEnabled = false;
    bool ColorsGroupEnabled = false; // "&Max number of colours" and its "256"
    bool ColorReductionEnabled = false;
    bool JpegQualityVisible = false;
    bool TestResultVisible = false; // shown and enabled together
};

TOutputLayout OutputLayout(const TOutputChoices &choices);

namespace OutputMaps {
// "JPEG quality": item 0..4 <-> 30, 50, 70, 90, 100.
int JpegQualityOfItem(int item);
int JpegItemOfQuality(int quality);
// The picture format and depth a run is given (TGfxSaveFormat, depth):
// JPEG (2, 2), BMP with "256" (0, 0), BMP in true colour (0, 2).
std::pair<int, int> FormatCodes(bool jpeg, bool fewColors);
}

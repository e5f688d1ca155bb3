#pragma once
// The help context numbers of the editor's windows, all in one table: F1 in
// a window asks for its number, and "context.txt" of the help pages beside
// the program maps each number to its page. A window the pages say nothing
// of on their own has no number: F1 there opens the page of the window it
// was opened from. A number once given stays, so that the pages' map keeps
// fitting.
namespace HelpContexts {

constexpr int MainWindow = 1000;
constexpr int Output = 1100;
constexpr int ProjectSettings = 1200;
constexpr int SlideSettings = 1210;
constexpr int MenuSlideSettings = 1220;
constexpr int SoundSettings = 1230;
constexpr int Defaults = 1240;
constexpr int Preferences = 1250;
constexpr int TransitionsPreview = 1260;
constexpr int ElementStyles = 1270;
constexpr int ComplexSlideEditor = 1300;
constexpr int TemplateSlideEditor = 1310;
constexpr int SlideObjects = 1320;
constexpr int Crop = 1400;
constexpr int Adjust = 1410;
constexpr int Exif = 1420;
constexpr int Wallpaper = 1430;
constexpr int Preview = 1500;

struct TEntry {
    int Context;
    const char *Window;
};

// Every number above with the window that asks for it.
inline constexpr TEntry All[] = {
    {MainWindow, "main window"},
    {Output, "Output"},
    {ProjectSettings, "project settings"},
    {SlideSettings, "image and complex slide settings"},
    {MenuSlideSettings, "menu slide settings"},
    {SoundSettings, "sound settings"},
    {Defaults, "Defaults"},
    {Preferences, "Preferences"},
    {TransitionsPreview, "Preview Transitions"},
    {ElementStyles, "element styles"},
    {ComplexSlideEditor, "complex-slide editor"},
    {TemplateSlideEditor, "template-slide editor"},
    {SlideObjects, "text, picture and background object dialogs"},
    {Crop, "Crop"},
    {Adjust, "Adjust"},
    {Exif, "EXIF/IPTC"},
    {Wallpaper, "Wallpaper"},
    {Preview, "slide preview"},
};

}

// Which settings dialog a node's kind opens; its own file, so that a probe
// can ask it without the editor's windows.
#include "Src/Editor/UI/SettingsCommands_QV.h"

#include "platform/base/Exceptions.h"

namespace {
// Unit name that RaiseAssertion reports, together with the line, when a sound's extension is not
// one of those known.
const char *const kSettingsChoiceQVUnit = "Src\\Editor\\UI\\Actions_QV";
}

// Kinds 6 and 10 share the image dialog with timing and Add Audio; kind 4 gets only Add Audio;
// sounds get neither.
TNodeSettingsChoice TSettingsCommands::NodeSettingsChoice(int kind, const QString &mediaExtension)
{
    const QString menu = QStringLiteral("TEditMenuThumbnailForm"), image = QStringLiteral("TEditImageThumbnailForm"),
                  audio = QStringLiteral("TAudioEditSettingsForm");
    switch (kind) {
    case 4: return {menu, QStringLiteral("Menu Slide"), false, true};
    case 6: return {image, QStringLiteral("Image Slide"), true, true};
    case 8: return {audio, QStringLiteral("Sound"), false, false};
    case 9: return {audio, QStringLiteral("Midi"), false, false};
    case 10: return {image, QStringLiteral("Complex Slide"), true, true};
    // The extension is lowered first, so ".MP3" yields "MP3". CanEditNodeSettings tests kind 13
    // itself, since the empty extension it passes would fail the assertion here.
    case 13: {
        const QString ext = mediaExtension.toLower();
        const QString text = ext == QLatin1String(".wav")   ? QStringLiteral("Wave Sound")
                             : ext == QLatin1String(".mid") ? QStringLiteral("Midi Music")
                             : ext == QLatin1String(".mp3") ? QStringLiteral("MP3")
                                                            : QString();
        if (text.isEmpty()) RaiseAssertion(QStringLiteral("4564563"), kSettingsChoiceQVUnit, __LINE__);
        return {audio, text, false, false};
    }
    // An empty FormName: EditNodeSettings reports it as a program error, and CanEditNodeSettings
    // keeps the command enabled for it.
    default: return {};
    }
}

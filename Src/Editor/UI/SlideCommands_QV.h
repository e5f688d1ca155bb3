#pragma once
// The slide commands of the editor: saving the focused complex slide as a
// picture, saving the focused image slide's picture in another format, and
// turning the strip's selected slides into complex slides. The command
// handlers are TActionsDM's (defined in SlideCommands_QV.cpp); the steps they
// share, without windows, are here.
#include <QString>

namespace SlideCommands {

// The name a converted copy of a picture file is offered under: the file's
// name without folder, cut before its first dot ("holiday.2003.jpg" gives
// "holiday").
QString ConvertedName(const QString &mediaFile);

// A file name chosen in a save dialog, completed with the extension of the
// dialog's chosen filter entry (filterIndex counted from 1) when the name has
// none. filter is in the system's own form ("text|mask|...").
QString WithFilterExtension(const QString &fileName, const QString &filter, int filterIndex);

}

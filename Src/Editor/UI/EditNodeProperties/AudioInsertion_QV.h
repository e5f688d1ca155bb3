#pragma once
// Sounds added in front of a slide of the open project, as the settings
// dialogs of slides do on OK.
#include <QStringList>

namespace AudioInsertion {
// pending holds the sound files in the reverse order of their choice: each,
// from the last to the first, becomes an audio node (a shortcut to its file)
// inserted into the strip at index, so that the chosen order stands in
// front of the slide; the slide is focused again. Nothing happens without
// an open project.
void InsertBefore(int index, const QStringList &pending);
}

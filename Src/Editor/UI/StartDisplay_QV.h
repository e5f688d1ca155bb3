#pragma once
// The editor's start on a display of few colours, before its data module:
// on a 256-colour palette display the program palette from "DefaultPal.bmp"
// in the program folder, and on a display of 8 bits per pixel or less the
// true-colour warning.
//
// The palette file is a resource the start does not depend on: when it is
// missing or cannot be read, a message (which the user can switch off) names
// the file and the reason, and the display's standard 256 colours serve as
// the program palette.
#include <QString>

namespace StartDisplay {

// The palette file's place: the program folder.
QString PaletteFile();
void Prepare();

}

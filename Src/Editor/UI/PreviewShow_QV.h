#pragma once
// The show the Run commands hand to the replayer. The replayer plays complex
// slides and sounds only and reads BMP and JPEG pictures only, so the copy of
// the project is converted before it is written: image, menu and template
// slides become complex slides, picture names without a folder are made
// absolute beside the project they came from (the show is written
// elsewhere), and pictures in other formats are written as BMP files into
// the show's folder. Pictures the replayer reads stay where they are.
#include <QString>

class TPrjDataSaved;

namespace PreviewShow {

// Converts show (a copy; the user's project is never touched) in place.
// sourceFile is the file the project was loaded from (empty for a project
// never saved); converted pictures go into folder.
void Convert(TPrjDataSaved &show, const QString &sourceFile, const QString &folder);

// Whether the replayer reads a picture file of this name (by its extension).
bool ReplayerReads(const QString &pictureFile);

}

#pragma once
// Temporary files of the kit, in the private temp folder (Folders::TempDir).
#include <QString>

namespace KitHelpers {

// Creates a new empty file named prefix + n + extension in the private temp
// folder, for the first n = 0, 1, 2, ... whose name is free, and returns its
// path. The file is created at once and exclusively, so no other process can
// take the name between the choice and its use; the caller writes it and
// removes it. A non-empty extension without a leading "." gets one. Raises
// the base exception "DuDide.CreateTempFile.GetTempPath failed" when there
// is no temp folder, EOSError when the file cannot be created.
QString CreateTempFile(const QString &prefix, const QString &extension);

}

#pragma once
// The freedesktop trash: an entry moves into a trash's "files" folder under a
// free name, with its ".trashinfo" (original path, date) in "info". Entries
// on the home volume go to $XDG_DATA_HOME/Trash; entries on another volume to
// that volume's own trash ($top/.Trash/$uid when the administrator made it,
// else $top/.Trash-$uid). The entry is named by its exact path: nothing is
// expanded, a link is moved itself (never what it points to), and an entry
// that cannot be moved by a rename stays where it is; nothing is ever
// deleted for good. A name too long for its info file's name is shortened in
// the trash (the info file keeps the whole path). The entry's folder is
// taken where it really is (links in it followed), so an entry reached
// through a linked folder goes to the trash of the volume it lies on, and
// its info names its real path, as for an entry named directly.
#include "platform/system/ShellResults.h"

#include <QByteArray>

namespace Trash {
// Moves the entry; S_OK, or the failure (the entry untouched).
HRESULT MoveToTrash(const QByteArray &path);
// The home trash folder ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash).
QByteArray HomeTrash();
// The ".trashinfo" text of an entry deleted at the date ("Path=" holds the
// path percent-encoded, as the freedesktop trash format has it, so file
// managers list and restore the entry).
QByteArray InfoText(const QByteArray &path, const QByteArray &isoDate);
}

#pragma once
// The system's own clipboard and drag formats, in place of formats
// registered by name with the window system: each name becomes a private MIME
// type, the same in every process ("Pictavio Nodes" gives
// "application/x-pictavio-nodes").
#include <QString>

namespace ClipboardFormats {
QString Register(const QString &name);
}

#pragma once
// Turns the framework font into a Qt font. The Windows core faces map to
// their metric twins of fonts-liberation (Arial, Helvetica and "MS Sans
// Serif" -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New
// -> Liberation Mono, ...), so text keeps the width the system laid it out
// for; any other name is matched by fontconfig, with Liberation Sans as the
// last resort. Safe to call from any thread.
#include "platform/graphics/Font.h"

#include <QFont>
#include <QString>

namespace FontResolver {

// The installed family that draws the face.
QString Family(const QString &faceName);
// The font in pixels (at most 4096), kerning off and hinted to whole pixels,
// antialiased only for fqAntialiased.
QFont ToQFont(const TFont &font);

}

#pragma once
// The canvas font. Size is in points at the system's fixed 96 dpi:
// a size of S points is a character height of Round(S * 96 / 72) pixels, kept
// as the negative Height (the framework's convention: a negative height is the
// character height, a positive one the cell height including internal
// leading). Windows face names resolve to installed faces (see FontResolver).
//
// Quality decides antialiasing. fqDefault draws without it, so that text
// drawn on a colour key leaves only the key and the text colour behind (the
// system's transparent text relies on that); fqAntialiased smooths the edges
// on true-colour surfaces.
#include "platform/base/Colors.h"
#include "platform/graphics/GraphicsObject.h"

#include <QString>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned; // a set of TFontStyle bits

enum TFontQuality : uint8_t { fqDefault, fqNonAntialiased, fqAntialiased };

class TFont : public TGraphicsObject {
public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;
    TFont(const TFont &o) = default;
    TFont &operator=(const TFont &o);

    const QString &Name() const { return m_name; }
    void SetName(const QString &name);
    // Points: -Height * 72 / 96, rounded.
    int Size() const;
    void SetSize(int points);
    int Height() const { return m_height; }
    void SetHeight(int pixels);
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles s);
    bool Bold() const { return m_style & fsBold; }
    bool Italic() const { return m_style & fsItalic; }
    bool Underline() const { return m_style & fsUnderline; }
    bool StrikeOut() const { return m_style & fsStrikeOut; }
    TFontQuality Quality() const { return m_quality; }
    void SetQuality(TFontQuality q);
    bool Antialiased() const { return m_quality == fqAntialiased; }
    void Assign(const TFont &o) { *this = o; }

    // Same face, size, style and quality (the colour is not part of the face).
    bool SameFace(const TFont &o) const;

private:
    QString m_name = QStringLiteral("MS Sans Serif");
    int m_height = -11; // 8 points
    TColor m_color = clWindowText;
    TFontStyles m_style = 0;
    TFontQuality m_quality = fqDefault;
};

#pragma once
// Element styles: the text styles of the three text elements of a slide
// (headline, main text, footer), each a font and a wipe entry. Style lists
// form a chain through ParentStyles: a complex slide's own styles, the
// project's, the user's preferences, the program defaults. A text object
// linked to an element kind looks its style up along that chain.
//
// A list is stored in the project file and in "PrefsElementStyles.DAT" as
//   [.styles]              Count=n
//   [.styles.ElemStyle0]   ElementKind, Font.Name, Font.Color, Font.Size,
//   ...                    Font.Style.Bold/Italic/Underline/Strikeout,
//                          WipeIdx
// (the list's section is the base section name of its index, empty for the
// index -1 both files use, followed by ".styles").
#include "Src/Editor/Entities/IniFilePersistent_QV.h"
#include "platform/graphics/Font.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum TElementKind : uint8_t { ekNone = 0, ekHeadline = 1, ekMainText = 2, ekFooter = 3 };

// The font that a text object linked to an element kind starts with: "Arial",
// 30 points for a headline, 10 for main text, 15 for a footer. Any other kind
// is the program error "A34547681".
std::unique_ptr<TFont> GetElementParentFontStyle(int kind);

class TElementStyle : public TMemIniFilePersistent {
public:
    // Owned by owner (normally its list) when given.
    explicit TElementStyle(QObject *owner = nullptr);

    // Stored as a byte: a kind read from a file that is not 0..3 is kept (as
    // its low byte) but never found as one of the three.
    TElementKind ElementKind = ekNone;
    QString FontName;
    int FontColor = 0; // a TColor value
    int FontSize = 0;  // points
    TFontStyles FontStyle = 0;
    int WipeIdx = 0;

    // Copies the six fields.
    void AssignStyle(const TElementStyle &source);

    // The prefix given to the last load or save + ".ElemStyle" + number.
    QString GetSectionName(int number) override;
    // Missing keys read -1 (kind, colour, size, wipe), '' and false.
    void LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int number) override;
    void SaveToIni(TFastMemIniFile &ini, const QString &prefix, int number) override;
};

class TElementStyles : public TMemIniFilePersistent {
public:
    explicit TElementStyles(QObject *owner = nullptr);

    // The next list down the chain (not owned); it empties itself when that
    // list goes.
    TElementStyles *ParentStyles() const { return m_parentStyles; }
    void SetParentStyles(TElementStyles *parent) { m_parentStyles = parent; }

    // The list's own style of that kind, or nullptr; the chain is not asked.
    TElementStyle *FindStyle(int kind) const;
    // The own style, else the first one along the parent chain. A kind no
    // list of the chain has is an assertion failure (unit
    // Src\Editor\Entities\Styles_QV, line 210); a chain that comes back to
    // a list already asked ends there.
    TElementStyle *GetStyle(int kind) const;
    // Frees the own style of that kind, then makes style (when given) the
    // list's own and takes it over. Setting the style already held does
    // nothing.
    void SetStyle(int kind, TElementStyle *style);
    // The own styles, in the order they were set.
    const std::vector<TElementStyle *> &OwnStyles() const { return m_styles; }
    // Frees every own style.
    void ClearStyles();

    // Leaves the list as it is.
    void AssignStyles(const TElementStyles &source);

    // The base section name of index + ".styles".
    QString GetSectionName(int index) override;
    // Reads "Count" (-1 when missing: nothing to read) and the style sections
    // 0 .. Count - 1 that the file holds, in that order; each becomes the own
    // style of its kind, so a later section replaces an earlier one of the
    // same kind. Own styles the file does not replace stay.
    void LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int index) override;
    // Writes the own headline, main text and footer (those that exist) as
    // style sections 0, 1, ... in that order, then "Count". Style sections of
    // an earlier, longer save stay in the file.
    void SaveToIni(TFastMemIniFile &ini, const QString &prefix, int index) override;

private:
    std::vector<TElementStyle *> m_styles; // children of this list
    QPointer<TElementStyles> m_parentStyles;
};

/*
 * Holds element styles, font and wipe settings per element kind, and stores them in an in-memory
 * INI file. TElementStyles owns a list in which SetStyle keeps one style per kind, finds a kind
 * through a chain of parent lists, and loads or saves its styles in sections named from its own
 * section, ".ElemStyle" and a number, with a Count key in its own section. Each TElementStyle
 * reads and writes its keys through the base's helpers, so its own load or save sets the container
 * before any key is touched.
 */
#include "Src/Editor/Entities/Styles_QV.h"

#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/TextCodec.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {
constexpr const char *kStylesQVUnit = "Src\\Editor\\Entities\\Styles_QV";
const QString kStyleSection = QStringLiteral(".ElemStyle");

// The numbers k of the sections "<prefix>k" the file holds with 0 <= k <
// count, ascending. Only the sections that exist are worth reading: a count
// from a damaged file may be in the billions.
std::vector<int> StyleSectionsIn(TFastMemIniFile &ini, const QString &prefix, int count)
{
    QStringList sections;
    ini.ReadSections(sections);
    std::vector<int> numbers;
    for (const QString &name : sections) {
        // Names no longer than the prefix have no number after it.
        if (name.size() <= prefix.size() || !TextCodec::SameName(name.left(prefix.size()), prefix)) continue;
        const QString suffix = name.mid(prefix.size());
        bool ok = false;
        const int k = suffix.toInt(&ok);
        // Only the spelling the writer gives the number ("7", not "07" or "+7").
        if (ok && k >= 0 && k < count && QString::number(k) == suffix) numbers.push_back(k);
    }
    // Sorted and deduplicated, so each number loads once and in ascending order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
}

std::unique_ptr<TFont> GetElementParentFontStyle(int kind)
{
    int size = 0;
    switch (kind) {
    case ekHeadline: size = 30; break;
    case ekMainText: size = 10; break;
    case ekFooter: size = 15; break;
    // Any kind but the three above goes to ProgramError.
    default: GetQxError().ProgramError(QStringLiteral("A34547681"), QStringLiteral("GetElementParentFontStyle"));
    }
    auto font = std::make_unique<TFont>();
    font->SetName(QStringLiteral("Arial"));
    font->SetSize(size);
    return font;
}

// ---- TElementStyle ---------------------------------------------------------

TElementStyle::TElementStyle(QObject *owner) : TMemIniFilePersistent(owner) {}

void TElementStyle::AssignStyle(const TElementStyle &source)
{
    ElementKind = source.ElementKind;
    FontName = source.FontName;
    FontColor = source.FontColor;
    FontSize = source.FontSize;
    FontStyle = source.FontStyle;
    WipeIdx = source.WipeIdx;
}

// The list's prefix comes first: a list at index -1 gives ".styles", and its style 2
// ".styles.ElemStyle2".
QString TElementStyle::GetSectionName(int number) { return SectionPrefix() + kStyleSection + QString::number(number); }

void TElementStyle::LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int number)
{
    TMemIniFilePersistent::LoadFromIni(ini, prefix, number);
    // A missing key reads as -1, which the byte cast turns into 255.
    ElementKind = static_cast<TElementKind>(static_cast<uint8_t>(ReadInteger(QStringLiteral("ElementKind"), number)));
    FontName = ReadString(QStringLiteral("Font.Name"), number);
    FontColor = ReadInteger(QStringLiteral("Font.Color"), number);
    FontSize = ReadInteger(QStringLiteral("Font.Size"), number);
    // Each flag is a key of its own; a missing one reads false and adds nothing.
    TFontStyles style = 0;
    if (ReadBool(QStringLiteral("Font.Style.Bold"), number)) style |= fsBold;
    if (ReadBool(QStringLiteral("Font.Style.Italic"), number)) style |= fsItalic;
    if (ReadBool(QStringLiteral("Font.Style.Underline"), number)) style |= fsUnderline;
    if (ReadBool(QStringLiteral("Font.Style.Strikeout"), number)) style |= fsStrikeOut;
    FontStyle = style;
    WipeIdx = ReadInteger(QStringLiteral("WipeIdx"), number);
}

void TElementStyle::SaveToIni(TFastMemIniFile &ini, const QString &prefix, int number)
{
    TMemIniFilePersistent::SaveToIni(ini, prefix, number);
    WriteInteger(QStringLiteral("ElementKind"), number, ElementKind);
    WriteString(QStringLiteral("Font.Name"), number, FontName);
    WriteInteger(QStringLiteral("Font.Color"), number, FontColor);
    WriteInteger(QStringLiteral("Font.Size"), number, FontSize);
    WriteBool(QStringLiteral("Font.Style.Bold"), number, FontStyle & fsBold);
    WriteBool(QStringLiteral("Font.Style.Italic"), number, FontStyle & fsItalic);
    WriteBool(QStringLiteral("Font.Style.Underline"), number, FontStyle & fsUnderline);
    WriteBool(QStringLiteral("Font.Style.Strikeout"), number, FontStyle & fsStrikeOut);
    WriteInteger(QStringLiteral("WipeIdx"), number, WipeIdx);
}

// ---- TElementStyles --------------------------------------------------------

TElementStyles::TElementStyles(QObject *owner) : TMemIniFilePersistent(owner) {}

TElementStyle *TElementStyles::FindStyle(int kind) const
{
    for (TElementStyle *style : m_styles)
        if (style->ElementKind == kind) return style;
    return nullptr;
}

// Looks in this list first, then up the parents; the set of lists asked stops a cycle, and a kind
// found nowhere raises the assertion.
TElementStyle *TElementStyles::GetStyle(int kind) const
{
    // The chain is set up by code, but a list made its own ancestor must not
    // keep the lookup going round.
    QSet<const TElementStyles *> asked;
    for (const TElementStyles *list = this; list && !asked.contains(list); list = list->m_parentStyles) {
        asked.insert(list);
        if (TElementStyle *style = list->FindStyle(kind)) return style;
    }
    RaiseAssertion(QString(), kStylesQVUnit, 210);
}

// Giving the same style again does nothing; otherwise the style held for the kind is deleted, and
// the new one, if any, is taken over as a child and appended; null only removes.
void TElementStyles::SetStyle(int kind, TElementStyle *style)
{
    TElementStyle *old = FindStyle(kind);
    if (old && old == style) return;
    if (old) {
        m_styles.erase(std::find(m_styles.begin(), m_styles.end(), old));
        delete old;
    }
    if (!style) return;
    style->setParent(this);
    m_styles.push_back(style);
}

void TElementStyles::ClearStyles()
{
    // The list is emptied before any style is deleted, so it never holds a deleted pointer.
    std::vector<TElementStyle *> styles;
    styles.swap(m_styles);
    for (TElementStyle *style : styles) delete style;
}

void TElementStyles::AssignStyles(const TElementStyles &) {}

QString TElementStyles::GetSectionName(int index)
{
    return TMemIniFilePersistent::GetSectionName(index) + QStringLiteral(".styles");
}

void TElementStyles::LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int index)
{
    TMemIniFilePersistent::LoadFromIni(ini, prefix, index);
    const int count = ReadInteger(QStringLiteral("Count"), index);
    // A missing Count reads -1, so nothing loads; styles already held stay unless a loaded one of
    // the same kind replaces them.
    if (count <= 0) return;
    const QString listSection = GetSectionName(index);
    for (int k : StyleSectionsIn(ini, listSection + kStyleSection, count)) {
        auto *style = new TElementStyle(this);
        try {
            // A style that fails to load is deleted before the exception goes on.
            style->LoadFromIni(ini, listSection, k);
        } catch (...) {
            delete style;
            throw;
        }
        // Sections of the same kind replace each other in order: with sections 0 and 3 both
        // headlines, section 3's style is kept.
        SetStyle(style->ElementKind, style);
    }
}

void TElementStyles::SaveToIni(TFastMemIniFile &ini, const QString &prefix, int index)
{
    TMemIniFilePersistent::SaveToIni(ini, prefix, index);
    const QString listSection = GetSectionName(index);
    int written = 0;
    // Only these three kinds, in this order, numbered densely from 0: with no headline the other
    // two go to 0 and 1 and Count is 2, and older sections with higher numbers lie at or beyond
    // Count, so loading skips them.
    for (int kind : {ekHeadline, ekMainText, ekFooter}) {
        if (TElementStyle *style = FindStyle(kind)) style->SaveToIni(ini, listSection, written++);
    }
    WriteInteger(QStringLiteral("Count"), index, written);
}

// The text object: its properties, font, sizing and persistence; the
// rendering lives in MediaTextRender_QV.cpp.
#include "Src/Common/MediaObject_QV.h"

#include "Src/Common/PrjData_QV.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/transitions/tkRenderControls.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

std::unique_ptr<TPropDescrList> BuildTextDescriptors()
{
    auto d = std::make_unique<TPropDescrList>(&TQVMediaObject::MediaDescriptors());
    // Text lies on the picture behind it and grows with its lines.
    d->DescrByName(QStringLiteral("Transparent"))->SetDefaultBool(true);
    d->DescrByName(QStringLiteral("VertAutoSize"))->SetDefaultBool(true);
    d->AddStr(QStringLiteral("Text"), false);
    // The name, size and colour defaults match what the constructor puts into m_font, so a fresh
    // object's stored values and its font agree before any file is read.
    d->AddStr(QStringLiteral("FontName"), false, QStringLiteral("Font.Name"))->SetDefaultStr(QStringLiteral("Arial"));
    d->AddColor(QStringLiteral("FontColor"), false, QStringLiteral("Font.Color"))->SetDefaultColor(TColor(0xFFFFFF));
    d->AddInt(QStringLiteral("FontSize"), false, QStringLiteral("Font.Size"))->SetDefaultInt(27);
    d->AddBool(QStringLiteral("FontStyleBold"), false, QStringLiteral("Font.Style.Bold"));
    d->AddBool(QStringLiteral("FontStyleItalic"), false, QStringLiteral("Font.Style.Italic"));
    d->AddBool(QStringLiteral("FontStyleUnderline"), false, QStringLiteral("Font.Style.Underline"));
    d->AddBool(QStringLiteral("FontStyleStrikeout"), false, QStringLiteral("Font.Style.Strikeout"));
    // FontTypo holds the whole font style as one integer, converted with FontStylesToFontTypo and
    // FontTypoToFontStyles; LoadFromIni accepts only 0 to 3 for it.
    d->AddInt(QStringLiteral("FontTypo"), false);
    d->AddInt(QStringLiteral("FontTransp"), false);
    d->AddBool(QStringLiteral("TVTextEffectOn"), false);
    d->AddColor(QStringLiteral("TVTextBkgColor"), false);
    d->AddInt(QStringLiteral("TVTextBkgTransp"), false);
    d->AddInt(QStringLiteral("TVTextExtraWidth"), false);
    d->AddInt(QStringLiteral("TVTextExtraHeight"), false);
    d->AddBool(QStringLiteral("WasAutoText1"), false);
    d->AddBool(QStringLiteral("WasAutoText2"), false);
    return d;
}

}

TPropDescrList &TQVTextObject::TextDescriptors()
{
    // A function-local static, built once on the first call and shared by every text object; C++
    // makes that first initialisation happen once even with several threads.
    static const std::unique_ptr<TPropDescrList> descrs = BuildTextDescriptors();
    return *descrs;
}

TQVTextObject::TQVTextObject(TPropDescrList &descrs, TPropValueList *parentList) : TQVMediaObject(descrs, parentList)
{
    m_font.SetName(QStringLiteral("Arial"));
    m_font.SetSize(27);
    m_font.SetColor(TColor(0xFFFFFF));
    // Copies the font just set into the property values so both start in step; ApplyFontProperties
    // copies the other way.
    StoreFontProperties();
}

std::unique_ptr<TQVObject> TQVTextObject::CreateObject(bool allowed, TPropValueList *parentList)
{
    PV_ASSERT_MSG(allowed, QStringLiteral("This must not be called directly. Use CreateMediaObjectType"),
                  "Src\\Common\\QVObject_QV", 531);
    // Every text object gets the same shared descriptor list; a false flag trips the assertion
    // above before the object is built.
    return std::unique_ptr<TQVObject>(new TQVTextObject(TextDescriptors(), parentList));
}

namespace {
// Registered when the program starts, before any transition runs.
[[maybe_unused]] const bool g_registered = (TQVTextObject::RegisterWithTransitions(), true);
}

void TQVTextObject::RegisterWithTransitions()
{
    // Called from g_registered during static initialisation; the class name from the Qt
    // meta-object is the key the control is registered under.
    RegisterTEControl(QString::fromLatin1(staticMetaObject.className()), 1, 1, true, true);
}

int TQVTextObject::GetObjectType() const { return otText; }
QString TQVTextObject::GetKindName() const { return QStringLiteral("Text"); }
// For the text Hello this gives "Hello" with the quotes included.
QString TQVTextObject::GetDisplayText() const { return QStringLiteral("\"%1\"").arg(GetText()); }

QString TQVTextObject::GetText() const { return Props().ValueByName(QStringLiteral("Text"))->GetStr(); }

void TQVTextObject::SetText(const QString &value)
{
    // An unchanged text is never written back to the property.
    if (value != GetText()) Props().ValueByName(QStringLiteral("Text"))->SetStr(value);
}

// Each macro expands to a getter and setter on the property whose name is the macro argument, e.g.
// PV_TEXT_INT(FontTransp) gives GetFontTransp and SetFontTransp on "FontTransp".
#define PV_TEXT_INT(Name)                                                                        \
    int TQVTextObject::Get##Name() const { return IntProp(QStringLiteral(#Name)); }             \
    void TQVTextObject::Set##Name(int value) { SetIntProp(QStringLiteral(#Name), value); }
#define PV_TEXT_BOOL(Name)                                                                       \
    bool TQVTextObject::Get##Name() const { return BoolProp(QStringLiteral(#Name)); }           \
    void TQVTextObject::Set##Name(bool value) { SetBoolProp(QStringLiteral(#Name), value); }

PV_TEXT_INT(FontTransp)
PV_TEXT_BOOL(TVTextEffectOn)
PV_TEXT_INT(TVTextBkgTransp)
PV_TEXT_INT(TVTextExtraWidth)
PV_TEXT_INT(TVTextExtraHeight)
PV_TEXT_BOOL(WasAutoText1)
PV_TEXT_BOOL(WasAutoText2)

#undef PV_TEXT_INT
#undef PV_TEXT_BOOL

TColor TQVTextObject::GetTVTextBkgColor() const
{
    return Props().ValueByName(QStringLiteral("TVTextBkgColor"))->GetColor();
}

void TQVTextObject::SetTVTextBkgColor(TColor value)
{
    Props().ValueByName(QStringLiteral("TVTextBkgColor"))->SetColor(value);
}

// Writes into the object's own list; the const overload writes into any list, which StoreForSave
// uses for the list being saved.
void TQVTextObject::StoreFontProperties() { StoreFontProperties(Props()); }

void TQVTextObject::StoreFontProperties(TPropValueList &p) const
{
    p.ValueByName(QStringLiteral("FontName"))->SetStr(m_font.Name());
    p.ValueByName(QStringLiteral("FontSize"))->SetInt(m_font.Size());
    p.ValueByName(QStringLiteral("FontColor"))->SetColor(m_font.Color());
    // The style goes only into FontTypo; the four FontStyle flags are not written here and are
    // read only for old projects in ApplyFontProperties.
    p.ValueByName(QStringLiteral("FontTypo"))->SetInt(FontStylesToFontTypo(m_font.Style()));
}

void TQVTextObject::ApplyFontProperties()
{
    TPropValueList &p = Props();
    m_font.SetName(p.ValueByName(QStringLiteral("FontName"))->GetStr());
    m_font.SetSize(p.ValueByName(QStringLiteral("FontSize"))->GetInt());
    m_font.SetColor(p.ValueByName(QStringLiteral("FontColor"))->GetColor());
    // With a project of version 2 or lower the style comes from the separate flags with bold
    // always set; with no project or a later version FontTypo decides. Example: on a version 2
    // project, italic and underline flags give bold, italic and underline.
    if (GetProject() && ProjectVersion() <= 2) {
        // Texts of those versions were always bold, whatever the flag says.
        TFontStyles style = fsBold;
        if (p.ValueByName(QStringLiteral("FontStyleItalic"))->GetBool()) style |= fsItalic;
        if (p.ValueByName(QStringLiteral("FontStyleUnderline"))->GetBool()) style |= fsUnderline;
        if (p.ValueByName(QStringLiteral("FontStyleStrikeout"))->GetBool()) style |= fsStrikeOut;
        m_font.SetStyle(style);
    } else {
        m_font.SetStyle(FontTypoToFontStyles(p.ValueByName(QStringLiteral("FontTypo"))->GetInt()));
    }
}

bool TQVTextObject::IsSimpleFontName(const QString &name)
{
    static const QStringList simple{QStringLiteral("Arial"), QStringLiteral("Courier New"),
                                    QStringLiteral("MS Sanf Serif"), QStringLiteral("Sanf Serif"),
                                    QStringLiteral("Times New Roman")};
    // The match is exact and case-sensitive; any other name makes IsSimpleText false.
    return simple.contains(name);
}

bool TQVTextObject::IsSimpleText() const
{
    const int boxTransp = GetTVTextBkgTransp();
    // Simple needs both margins 0, a box transparency of exactly 0 or 100, FontTransp 0 and a
    // listed font; e.g. a box transparency of 50 makes the text non-simple.
    return GetTVTextExtraWidth() == 0 && GetTVTextExtraHeight() == 0 && (boxTransp == 0 || boxTransp == 100) &&
           GetFontTransp() == 0 && IsSimpleFontName(m_font.Name());
}

void TQVTextObject::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    // The base class reads the stored values first; the checks below read them back from Props.
    TQVMediaObject::LoadFromIni(ini, nodeIdx, objIdx);
    // A style the file cannot mean is a damaged file, named as such (the
    // style conversion would stop at an assertion). Files of versions 1 and 2
    // do not use the value.
    const int typo = Props().ValueByName(QStringLiteral("FontTypo"))->GetInt();
    // The check is skipped exactly where ApplyFontProperties ignores FontTypo (project version 2
    // or lower); with no project it applies. Example: a typo of 4 in a version 3 file throws,
    // naming the section.
    if (!(GetProject() && ProjectVersion() <= 2) && (typo < 0 || typo > 3))
        throw EReadError(QStringLiteral("Invalid value %1 of key FontTypo in section %2 (0 to 3 expected)")
                             .arg(typo)
                             .arg(TPropValue::SectionName(nodeIdx, objIdx)));
    TPropValue *size = Props().ValueByName(QStringLiteral("FontSize"));
    // A size beyond kLargestFontSize in either direction is written back clamped with its sign
    // kept, so the stored value and m_font both hold the bounded size.
    const int bounded = std::clamp(size->GetInt(), -kLargestFontSize, kLargestFontSize);
    if (bounded != size->GetInt()) size->SetInt(bounded);
    // Must come after the clamp so that m_font is built from the bounded size.
    ApplyFontProperties();
    // Version 1 files knew no box transparency; the value they get reads as
    // fully clear wherever it is used.
    if (GetProject() && ProjectVersion() <= 1) SetTVTextBkgTransp(255);
}

void TQVTextObject::StoreForSave(TPropValueList &props) const
{
    TQVMediaObject::StoreForSave(props);
    // Runs after the base class, so the saved list's font entries reflect m_font at save time.
    StoreFontProperties(props);
}

void TQVTextObject::AssignObject(TQVObject &source, TCopyValues how)
{
    auto *text = dynamic_cast<TQVTextObject *>(&source);
    PV_ASSERT(text != nullptr, "Src\\Common\\MediaObject_QV", 2300);
    // m_font is not a property value, so it is copied directly; the base call then copies the
    // properties as the how argument directs.
    m_font = text->m_font;
    TQVMediaObject::AssignObject(source, how);
}

// The elements of the HTML object model and their texts. The template stream
// is IHTML4Stream.cpp.
#include "Src/Editor/System/IHTML4.h"

#include "Src/Editor/System/HTMLText.h"

namespace {

// The line end written after block-level tags; inline ones (img, a, td) get none.
const QString kCrLf = QStringLiteral("\r\n");

// Each writer gives "" when there is nothing to write, else a blank, the
// name, "=" and the value.
QString StrAttr(const char *name, const QString &value)
{
    // An empty value leaves the attribute out, so no attribute is ever written with an empty
    // value; otherwise the value is escaped and quoted, e.g. name "id" and value "x" give `
    // id="x"`.
    if (value.isEmpty()) return QString();
    return u' ' + QLatin1String(name) + QLatin1String("=\"") + HTMLText::Escape(value) + u'"';
}

QString LengthAttr(const char *name, THTMLLength value)
{
    // 0 means unset. Lengths go unquoted in the form HTMLLengthText gives, e.g. HTMLPercent(50) is
    // -50 and gives ` width=50%`.
    if (value == 0) return QString();
    return u' ' + QLatin1String(name) + u'=' + HTMLLengthText(value);
}

QString NumberAttr(const char *name, unsigned value)
{
    // 0 is unset, so a number attribute is never written as 0: a tabindex or cellspacing of 0 is
    // left out.
    if (value == 0) return QString();
    return u' ' + QLatin1String(name) + u'=' + QString::number(value);
}

QString ColourAttr(const char *name, TColor value)
{
    // clHTMLNotSet is the only colour left out; any other TColor, black included, is written.
    if (value == clHTMLNotSet) return QString();
    return u' ' + QLatin1String(name) + u'=' + HTMLColorText(value);
}

// The word of an enumeration value; 0 (and anything past the table) is not
// written.
template <size_t N> QString EnumAttr(const char *name, unsigned value, const char *const (&words)[N])
{
    // Index 0 means "not set" in every table, so the first word is never written: tfVoid and
    // trNone, whose words are "void" and "none", give nothing. A value at or past N also gives
    // nothing rather than reading past the array.
    if (value == 0 || value >= N) return QString();
    return u' ' + QLatin1String(name) + u'=' + QLatin1String(words[value]);
}

// A boolean attribute is written as its bare name, e.g. ` ismap`.
QString FlagAttr(const char *name, bool value) { return value ? u' ' + QLatin1String(name) : QString(); }

// Word i of each table belongs to value i of the matching enumeration.
const char *const kDirWords[] = {"", "ltr", "rtl"};
const char *const kParagraphAlignWords[] = {"", "left", "center", "right"};
const char *const kImageAlignWords[] = {"", "top", "middle", "bottom", "left", "right"};
const char *const kClearWords[] = {"", "left", "right", "all"};
const char *const kTableAlignWords[] = {"", "left", "center", "right", "justify", "char"};
const char *const kVAlignWords[] = {"", "top", "middle", "bottom", "baseline"};
const char *const kCaptionAlignWords[] = {"", "top", "bottom", "left", "right"};
const char *const kFrameWords[] = {"void", "above", "below", "hsides", "vsides", "lhs", "rhs", "box", "border"};
const char *const kRulesWords[] = {"none", "groups", "rows", "cols", "all"};

void Require(bool condition, const char *message)
{
    // Raised from HTML(), so one missing required field stops the rendering of the whole tree.
    if (!condition) throw EHTMLError(QString::fromLatin1(message));
}

}

QString HTMLLengthText(THTMLLength length)
{
    // Percentages are stored negated: -50 gives "50%". The qint64 keeps the negation of the
    // smallest int32 from overflowing.
    if (length < 0) return QString::number(-qint64(length)) + u'%';
    // Relative lengths are stored as 0x7FFFFFFF - n: HTMLRelative(3) is 0x7FFFFFFC, which is at
    // least 0x40000000, so it is written as "3*". Pixel counts must therefore stay below
    // 0x40000000.
    if (length >= 0x40000000) return QString::number(0x7FFFFFFF - length) + u'*';
    return QString::number(length);
}

QString HTMLColorText(TColor colour)
{
    // The low byte is written first as RR, then the next two as GG and BB: 0x00336699 gives
    // "#996633".
    const uint32_t c = uint32_t(colour);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString THTMLBase::CoreAttributes() const
{
    // The order is fixed, so elements with equal attributes always give equal text.
    QString s = StrAttr("style", Core.Style) + StrAttr("id", Core.Id) + StrAttr("class", Core.Class) +
                StrAttr("lang", Core.Lang) + StrAttr("title", Core.Title) + NumberAttr("tabindex", Core.TabIndex);
    // A null QChar (code 0) means no access key.
    if (!Core.AccessKey.isNull()) s += StrAttr("accesskey", QString(Core.AccessKey));
    s += EnumAttr("dir", Core.Dir, kDirWords);
    // Written without escaping after one blank; whoever sets it must give valid attribute markup.
    if (!Core.ExtraAttributes.isEmpty()) s += u' ' + Core.ExtraAttributes;
    return s;
}

// ---- containers ---------------------------------------------------------------

THTMLContainer::~THTMLContainer() { Clear(); }

IHTMLProducer *THTMLContainer::Add(IHTMLProducer *element)
{
    // A null is refused before anything is stored, so m_children never holds a null and
    // ChildrenHTML can call every child.
    if (!element) throw EHTMLError(QStringLiteral("Cannot add a non-HTML-producing object"));
    // If growing the vector throws, an owned element is freed here: the template Add has already
    // released it from its unique_ptr.
    try {
        m_children.push_back(element);
    } catch (...) {
        if (OwnsChildren) delete element;
        throw;
    }
    return element;
}

void THTMLContainer::Clear()
{
    // The list is swapped out before any child is freed, so the container is already empty while
    // the deletes run. Children that are not owned are only dropped.
    std::vector<IHTMLProducer *> children;
    children.swap(m_children);
    if (OwnsChildren)
        for (IHTMLProducer *child : children) delete child;
}

QString THTMLContainer::ChildrenHTML()
{
    QString s;
    // Children render in the order they were added; an exception from one (such as a Require)
    // propagates and the text built so far is lost.
    for (IHTMLProducer *child : m_children) s += child->HTML();
    return s;
}

QString THTMLContainer::HTML() { return ChildrenHTML(); }

// ---- elements -----------------------------------------------------------------

QString THTMLComment::HTML() { return QLatin1String("<!--") + HTMLText::Escape(Text) + QLatin1String("-->"); }

// Only the escaped text is written; the base's core attributes are not.
QString THTMLText::HTML() { return HTMLText::Escape(Text); }

QString THTMLMetadata::HTML()
{
    // A name or an http-equiv is enough, and both are written when both are set; content is always
    // required.
    Require(!Name.isEmpty() || !HttpEquiv.isEmpty(), "Missing meta data name or HTTP-equivalent");
    Require(!Content.isEmpty(), "Missing meta data content");
    return QLatin1String("<meta") + StrAttr("name", Name) + StrAttr("http-equiv", HttpEquiv) +
           StrAttr("content", Content) + CoreAttributes() + u'>' + kCrLf;
}

QString THTMLDocument::HTML()
{
    // The head goes in fixed order: lang and dir on <head>, the title, the optional base,
    // HeadExtra, then the metadata added through AddMetadata.
    Require(!Title.isEmpty(), "Missing document title");
    QString s = QLatin1String("<html>") + kCrLf + QLatin1String("<head") + StrAttr("lang", Lang) +
                EnumAttr("dir", Dir, kDirWords) + u'>' + kCrLf + QLatin1String("<title>") + HTMLText::Escape(Title) +
                QLatin1String("</title>") + kCrLf;
    if (!BaseHref.isEmpty()) s += QLatin1String("<base href=\"") + HTMLText::Escape(BaseHref) + QLatin1String("\">") + kCrLf;
    if (HeadExtra) s += HeadExtra->HTML();
    s += Head.HTML() + QLatin1String("</head>") + kCrLf;
    // With BodyOverride set, the body tag, its colours, the core attributes and every added child
    // are left out; the override writes the body itself.
    if (BodyOverride) {
        s += BodyOverride->HTML();
    } else {
        s += QLatin1String("<body") + StrAttr("background", Background) + ColourAttr("bgcolor", BgColor) +
             ColourAttr("text", TextColor) + ColourAttr("link", LinkColor) + ColourAttr("vlink", VLinkColor) +
             ColourAttr("alink", ALinkColor) + CoreAttributes() + u'>' + kCrLf + ChildrenHTML() +
             QLatin1String("</body>") + kCrLf;
    }
    // No line end follows </html>; PageBytes adds the last one when the page is written.
    return s + QLatin1String("</html>");
}

// The core attributes are set in the body, since THTMLBase has no constructor taking them.
THTMLParagraph::THTMLParagraph(QString text, QString style, QString id, QString cls) : Text(std::move(text))
{
    Core.Style = std::move(style);
    Core.Id = std::move(id);
    Core.Class = std::move(cls);
}

QString THTMLParagraph::HTML()
{
    // The paragraph's own text comes first, escaped, then its children: text "See" and one anchor
    // child give <p>See<a ...>...</a></p>.
    return QLatin1String("<p") + EnumAttr("align", Align, kParagraphAlignWords) + CoreAttributes() + u'>' +
           HTMLText::Escape(Text) + ChildrenHTML() + QLatin1String("</p>") + kCrLf;
}

QString THTMLImage::HTML()
{
    // Both src and alt must be non-empty.
    Require(!Src.isEmpty(), "Missing image source");
    Require(!Alt.isEmpty(), "Missing image alternate text");
    // src is written directly, not through StrAttr, and border always appears, so an image whose
    // other fields are unset gives `<img src="x" border=0 alt="y">`.
    return QLatin1String("<img src=\"") + HTMLText::Escape(Src) + QLatin1String("\" border=") + QString::number(Border) +
           StrAttr("alt", Alt) + EnumAttr("align", Align, kImageAlignWords) + LengthAttr("width", Width) +
           LengthAttr("height", Height) + NumberAttr("hspace", HSpace) + NumberAttr("vspace", VSpace) +
           StrAttr("usemap", UseMap) + FlagAttr("ismap", IsMap) + CoreAttributes() + u'>';
}

QString THTMLAnchor::HTML()
{
    // An anchor needs a destination or a name; its text comes before its children, so a picture
    // child follows any text.
    Require(!Href.isEmpty() || !Name.isEmpty(), "Missing anchor name and destination");
    return QLatin1String("<a") + StrAttr("href", Href) + StrAttr("name", Name) + StrAttr("target", Target) +
           StrAttr("type", Type) + CoreAttributes() + u'>' + HTMLText::Escape(Text) + ChildrenHTML() +
           QLatin1String("</a>");
}

QString THTMLLineBreak::HTML()
{
    // clrNone writes a bare <br> followed by CR LF.
    return QLatin1String("<br") + EnumAttr("clear", Clear, kClearWords) + CoreAttributes() + u'>' + kCrLf;
}

// ---- tables -------------------------------------------------------------------

QString THTMLTableBase::AlignAttributes() const
{
    QString s = EnumAttr("align", Align, kTableAlignWords) + EnumAttr("valign", VAlign, kVAlignWords);
    // A null QChar and control characters below a blank are never written as char.
    if (!Char.isNull() && Char >= u' ') s += StrAttr("char", QString(Char));
    return s;
}

QString THTMLTableBase::ColourAttributes() const
{
    return ColourAttr("bgcolor", BgColor) + ColourAttr("bordercolor", BorderColor) +
           ColourAttr("bordercolorlight", BorderColorLight) + ColourAttr("bordercolordark", BorderColorDark);
}

QString THTMLTable::HTML()
{
    // border is always written, 0 included; a Width of 0 leaves width out.
    QString s = QLatin1String("<table border=") + QString::number(Border) + LengthAttr("width", Width) +
                StrAttr("summary", Summary) + EnumAttr("frame", Frame, kFrameWords) +
                EnumAttr("rules", Rules, kRulesWords) + NumberAttr("cellspacing", CellSpacing) + NumberAttr("cellpadding", CellPadding) + ColourAttributes() +
                CoreAttributes() + u'>' + kCrLf;
    // An empty caption writes no <caption> element, and CaptionAlign then has no effect.
    if (!Caption.isEmpty())
        s += QLatin1String("<caption") + EnumAttr("align", CaptionAlign, kCaptionAlignWords) + u'>' +
             HTMLText::Escape(Caption) + QLatin1String("</caption>") + kCrLf;
    return s + ChildrenHTML() + QLatin1String("</table>") + kCrLf;
}

QString THTMLTableRow::HTML()
{
    // No line end comes between the cells; only </tr> ends a line.
    return QLatin1String("<tr") + AlignAttributes() + ColourAttributes() + CoreAttributes() + u'>' + ChildrenHTML() +
           QLatin1String("</tr>") + kCrLf;
}

THTMLTableDetail::THTMLTableDetail(QString text, uint16_t rowSpan, uint16_t colSpan) : Text(std::move(text))
{
    // Set in the body because RowSpan and ColSpan belong to THTMLTableCellBase and cannot go in
    // this initializer list.
    RowSpan = rowSpan;
    ColSpan = colSpan;
}

QString THTMLTableDetail::HTML()
{
    QString s = QLatin1String("<td");
    // 1 is the default and left out; any other value is written, 0 included: ColSpan 2 gives `
    // colspan=2`. colspan comes before rowspan.
    if (ColSpan != 1) s += QLatin1String(" colspan=") + QString::number(ColSpan);
    if (RowSpan != 1) s += QLatin1String(" rowspan=") + QString::number(RowSpan);
    return s + LengthAttr("width", Width) + LengthAttr("height", Height) + AlignAttributes() + ColourAttributes() +
           CoreAttributes() + u'>' + HTMLText::Escape(Text) + ChildrenHTML() + QLatin1String("</td>");
}

#pragma once
// A small object model of an HTML 4 page: a tree of element objects that
// renders itself as text. The publishing of web pages builds a document per
// page from paragraphs, anchors, images, line breaks and tables, and asks it
// for its text once.
//
// Every text and attribute value is escaped as it is written (HTMLText), so
// a title, a signature or a file name can never break a page; only a base's
// ExtraAttributes, which are markup of the program's own, go as they are.
// Links to our own files are percent-encoded by the caller (they are URLs by
// then), the exit page is the user's URL.
//
// One element copies outside text into the page: the template stream, which
// expands tags beginning with "<#" (see THTMLStream).
#include "platform/base/Colors.h"
#include "platform/base/Exceptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TStream;

PV_DECLARE_EXCEPTION(EHTMLError, Exception);

// What every element is: something that gives its HTML text.
class IHTMLProducer {
public:
    virtual ~IHTMLProducer() = default;
    virtual QString HTML() = 0;
};

// Lengths: n pixels as n; percentages and relative lengths ("n*") as the
// values these give. 0 is not written.
using THTMLLength = int32_t;
constexpr THTMLLength HTMLPercent(int percent) { return -(percent < 0 ? -percent : percent); }
constexpr THTMLLength HTMLRelative(int n) { return THTMLLength(0x7FFFFFFF - n); }
// "n", "n%" or "n*".
QString HTMLLengthText(THTMLLength length);

// A colour not written.
constexpr TColor clHTMLNotSet = TColor(0x20000000);
// "#RRGGBB", upper-case digits.
QString HTMLColorText(TColor colour);

enum THTMLDir : uint8_t { hdNone, hdLtr, hdRtl };
enum THTMLParagraphAlign : uint8_t { paNone, paLeft, paCenter, paRight };
enum THTMLImageAlign : uint8_t { iaNone, iaTop, iaMiddle, iaBottom, iaLeft, iaRight };
enum THTMLClear : uint8_t { clrNone, clrLeft, clrRight, clrAll };
enum THTMLTableAlign : uint8_t { taNone, taLeft, taCenter, taRight, taJustify, taChar };
enum THTMLVAlign : uint8_t { vaNone, vaTop, vaMiddle, vaBottom, vaBaseline };
enum THTMLCaptionAlign : uint8_t { caNone, caTop, caBottom, caLeft, caRight };
enum THTMLFrame : uint8_t { tfVoid, tfAbove, tfBelow, tfHSides, tfVSides, tfLhs, tfRhs, tfBox, tfBorder };
enum THTMLRules : uint8_t { trNone, trGroups, trRows, trCols, trAll };

// The core attributes every element may carry.
struct THTMLCoreAttributes {
    QString Style;
    QString Id;
    QString Class;
    QString Lang;
    THTMLDir Dir = hdNone;
    QString Title;
    QChar AccessKey; // 0: none
    uint16_t TabIndex = 0;
    // Markup of the program's own, written as it is after a blank.
    QString ExtraAttributes;
};

class THTMLBase : public IHTMLProducer {
public:
    THTMLCoreAttributes Core;

protected:
    // style, id, class, lang, title, tabindex, accesskey, dir, then the
    // extra attributes.
    QString CoreAttributes() const;
};

class THTMLContainer : public THTMLBase {
public:
    THTMLContainer() = default;
    ~THTMLContainer() override;
    THTMLContainer(const THTMLContainer &) = delete;
    THTMLContainer &operator=(const THTMLContainer &) = delete;

    // Appends a child (owned when OwnsChildren). Nothing (a null) raises
    // "Cannot add a non-HTML-producing object".
    IHTMLProducer *Add(IHTMLProducer *element);
    template <class T> T *Add(std::unique_ptr<T> element) { return static_cast<T *>(Add(static_cast<IHTMLProducer *>(element.release()))); }
    int Count() const { return int(m_children.size()); }
    IHTMLProducer *Item(int index) const { return m_children.at(size_t(index)); }
    // Frees the children when owned, then empties the list.
    void Clear();
    // The children's texts in order.
    QString HTML() override;

    bool OwnsChildren = true;

protected:
    QString ChildrenHTML();

private:
    std::vector<IHTMLProducer *> m_children;
};

class THTMLComment : public THTMLBase {
public:
    explicit THTMLComment(QString text = QString()) : Text(std::move(text)) {}
    QString HTML() override;
    QString Text;
};

// Plain text among other elements (a caption after a picture), escaped.
class THTMLText : public THTMLBase {
public:
    explicit THTMLText(QString text = QString()) : Text(std::move(text)) {}
    QString HTML() override;
    QString Text;
};

class THTMLMetadata : public THTMLBase {
public:
    THTMLMetadata(QString name, QString httpEquiv, QString content)
        : Name(std::move(name)), HttpEquiv(std::move(httpEquiv)), Content(std::move(content))
    {
    }
    // "Missing meta data name or HTTP-equivalent", "Missing meta data
    // content".
    QString HTML() override;
    QString Name;
    QString HttpEquiv;
    QString Content;
};

// A page. The body carries the base's core attributes.
class THTMLDocument : public THTMLContainer {
public:
    explicit THTMLDocument(QString title = QString(), THTMLDir dir = hdNone, QString lang = QString(),
                           QString baseHref = QString())
        : Lang(std::move(lang)), Dir(dir), Title(std::move(title)), BaseHref(std::move(baseHref))
    {
    }
    // Adds to the head.
    THTMLMetadata *AddMetadata(std::unique_ptr<THTMLMetadata> metadata) { return Head.Add(std::move(metadata)); }
    // "Missing document title" without a title; ends in "</html>" without
    // a line end.
    QString HTML() override;

    QString Lang;
    THTMLDir Dir;
    QString Title;
    QString BaseHref;
    THTMLContainer Head;
    std::unique_ptr<IHTMLProducer> HeadExtra;
    // Stands for the whole body when set.
    std::unique_ptr<IHTMLProducer> BodyOverride;
    QString Background;
    TColor BgColor = clHTMLNotSet;
    TColor TextColor = clHTMLNotSet;
    TColor LinkColor = clHTMLNotSet;
    TColor VLinkColor = clHTMLNotSet;
    TColor ALinkColor = clHTMLNotSet;
};

class THTMLParagraph : public THTMLContainer {
public:
    explicit THTMLParagraph(QString text = QString(), QString style = QString(), QString id = QString(),
                            QString cls = QString());
    QString HTML() override;
    QString Text;
    THTMLParagraphAlign Align = paNone;
};

class THTMLImage : public THTMLBase {
public:
    THTMLImage(QString src, THTMLImageAlign align, THTMLLength width, THTMLLength height, QString alt)
        : Src(std::move(src)), Height(height), Width(width), Align(align), Alt(std::move(alt))
    {
    }
    // Border always written; "Missing image source", "Missing image
    // alternate text".
    QString HTML() override;
    QString Src;
    THTMLLength Height;
    THTMLLength Width;
    THTMLImageAlign Align;
    uint16_t HSpace = 0;
    uint16_t VSpace = 0;
    uint16_t Border = 0;
    QString Alt;
    QString UseMap;
    bool IsMap = false;
};

class THTMLAnchor : public THTMLContainer {
public:
    THTMLAnchor(QString href, QString name = QString(), QString target = QString(), QString text = QString())
        : Href(std::move(href)), Name(std::move(name)), Target(std::move(target)), Text(std::move(text))
    {
    }
    // "Missing anchor name and destination" with neither.
    QString HTML() override;
    QString Href;
    QString Name;
    QString Target;
    QString Type;
    QString Text;
};

class THTMLLineBreak : public THTMLBase {
public:
    explicit THTMLLineBreak(THTMLClear clear = clrNone) : Clear(clear) {}
    QString HTML() override;
    THTMLClear Clear;
};

class THTMLTableBase : public THTMLContainer {
public:
    THTMLTableAlign Align = taNone;
    THTMLVAlign VAlign = vaNone;
    QChar Char; // written when at least a blank
    TColor BgColor = clHTMLNotSet;
    TColor BorderColor = clHTMLNotSet;
    TColor BorderColorLight = clHTMLNotSet;
    TColor BorderColorDark = clHTMLNotSet;

protected:
    QString AlignAttributes() const;
    QString ColourAttributes() const;
};

class THTMLTable : public THTMLTableBase {
public:
    THTMLTable(THTMLLength width = 0, THTMLCaptionAlign captionAlign = caNone, QString caption = QString(),
               uint16_t border = 0)
        : Caption(std::move(caption)), CaptionAlign(captionAlign), Border(border), Width(width)
    {
    }
    QString HTML() override;
    QString Caption;
    THTMLCaptionAlign CaptionAlign;
    QString Summary;
    THTMLFrame Frame = tfVoid;
    THTMLRules Rules = trNone;
    uint16_t Border;
    THTMLLength Width;
    uint16_t CellSpacing = 0;
    uint16_t CellPadding = 0;
};

class THTMLTableRow : public THTMLTableBase {
public:
    QString HTML() override;
};

class THTMLTableCellBase : public THTMLTableBase {
public:
    uint16_t ColSpan = 1;
    uint16_t RowSpan = 1;
    THTMLLength Width = 0;
    THTMLLength Height = 0;
};

class THTMLTableDetail : public THTMLTableCellBase {
public:
    explicit THTMLTableDetail(QString text = QString(), uint16_t rowSpan = 1, uint16_t colSpan = 1);
    QString HTML() override;
    QString Text;
};

// The parameters of a template tag: NAME=value, or NAME=Y for a name alone;
// names upper-case.
class THTMLTagParams {
public:
    QStringList Items;
    // The value of a name (any case); empty when it is not there.
    QString Value(const QString &name) const;
    bool Has(const QString &name) const;
};

class THTMLStream;
// Called for every tag but "^": the stream, the tag's number (1 "LINK",
// 2 "IMAGE", 3 "TABLE", 4 "IMAGEMAP", 5 "OBJECT", 6 "EMBED", 0 any other
// name), its name and parameters, and the expansion to fill.
using THTMLTagHandler = std::function<void(THTMLStream &stream, int tag, const QString &name,
                                           const THTMLTagParams &params, QString &expansion)>;

// A template: the text of a stream, from its position to its end, copied
// into the page with its tags expanded.
//   <#^ FILE>           the file's text, itself a template (same handler);
//                       a relative name is taken from IncludeFolder. A file
//                       that cannot be opened raises EFOpenError; includes
//                       nested 16 deep raise EHTMLError (a template that
//                       includes itself).
//   <#NAME PARAMS>      the handler's expansion; when it leaves none, the tag
//                       "time" gives the clock's local time in the date
//                       tokens of "format" (default "c", i.e. "yyyy-mm-dd
//                       hh:nn:ss"); any other tag gives nothing.
// A "<" not followed by "#" is copied with the token after it, blanks
// between them dropped ("a < b" gives "a <b").
class THTMLStream : public THTMLBase {
public:
    // Takes the stream over (freed with this when OwnsStream).
    explicit THTMLStream(TStream *source);
    ~THTMLStream() override;
    THTMLStream(const THTMLStream &) = delete;
    THTMLStream &operator=(const THTMLStream &) = delete;
    QString HTML() override;

    TStream *Source() const { return m_source; }
    bool OwnsStream = true;
    THTMLTagHandler TagHandler;
    QString IncludeFolder;

    static constexpr int MaxIncludeDepth = 16;

private:
    struct TBudget;
    THTMLStream(TStream *source, const THTMLStream &parent);
    QString Expand(const QString &name, const QString &paramText);
    QString Include(const QString &fileName);

    TStream *m_source;
    // 0 for a template of its own, one more for each include.
    int m_depth = 0;
    // What the includes of the page may still read, while it renders.
    TBudget *m_budget = nullptr;
};

// The tag number of a name (see THTMLTagHandler).
int HTMLTagNumber(const QString &name);
// The parameter text of a tag as a list: items separated by blanks and
// control characters; a word or a quoted value (an empty one counts as one
// blank); "=" joins a name to the value after it.
THTMLTagParams ParseHTMLTagParams(const QString &text);

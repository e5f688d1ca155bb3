#pragma once
// Media objects: the frame objects that show something. TQVImageObject shows
// a picture file, or the picture of another slide when it links to one;
// TQVTextObject shows a text, optionally on a box behind its lines. Their
// base TQVMediaObject (type code 2, never made itself) holds the content,
// fits it into the object (shrink, enlarge, alignment, tiling, solid fill),
// composes it over the picture behind the object (transparent colour, mask,
// transparency), draws it, sizes the object to it and lets the object appear
// with its own transition.
//
// Content cache: LoadContent fills the content bitmap (level 1);
// PrepareContent makes the picture that is drawn (level 2), composed over the
// frame as drawn so far, so it is valid only for that background.
//
// Properties added to the frame object's (the list's parent is the frame
// node's list):
//   LinkElementKind "ElemKind" (a TElementKind), VertAlign, HorzAlign (integers, 0),
//   VertAutoSize (false; text: true), HorzAutoSize (false),
//   InheritWipeIdx (inherit flag, false) governing WipeIdx and WipeGroupIdx,
//   InheritsFontStyle, InheritsWipeInStyle, InheritsWipeOutStyle (false),
//   Transparent (false; text: true), BkgColor (0), NodeRefIdx "NodeRef" (-1),
//   ShrinkToFit (true), EnlargeToFit, Tile, Solid (false),
//   TransparentColor "TranspColor" (0), IsBackground (false),
//   Transparency (percent, 0).
// The image object adds NormPict_FileName "NormPictPathName"; the text object
// Text, the font ("Font.Name" Arial, "Font.Color" 0xFFFFFF, "Font.Size" 27,
// "Font.Style.*", FontTypo), FontTransp, the box behind the lines
// (TVTextEffectOn, TVTextBkgColor, TVTextBkgTransp, TVTextExtraWidth,
// TVTextExtraHeight) and WasAutoText1/2.
#include "Src/Common/LinkedPictures_QV.h"
#include "Src/Common/QVObject_QV.h"
#include "Src/Editor/Entities/Styles_QV.h"

#include "platform/graphics/Font.h"

#include <QRect>
#include <QSize>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class TTransitionEffect;

// The single wipe number of format versions 1 and 2 as a group and an entry:
// 0 is group 0, entry 2; 1..9 are entries 3 2 5 4 7 6 9 8 0 of group 1, and
// any other number stays the entry of group 1 (slides also read -1 as 0).
void ConvertOldWipeNumber(int old, bool minusOneIsZero, int &group, int &entry);


class TQVMediaObject : public TQVObject {
public:
    // The descriptor lists: media (plain + the media properties), and the
    // separate copies of the image and text objects.
    static TPropDescrList &MediaDescriptors();

    ~TQVMediaObject() override;

    int GetObjectType() const override;
    QString GetKindName() const override;

    // ---- properties ----
    int GetLinkElementKind() const;
    void SetLinkElementKind(int value);
    int GetVertAlign() const;
    void SetVertAlign(int value);
    int GetHorzAlign() const;
    void SetHorzAlign(int value);
    bool GetVertAutoSize() const;
    void SetVertAutoSize(bool value);
    bool GetHorzAutoSize() const;
    void SetHorzAutoSize(bool value);
    bool GetInheritWipeIdx() const;
    void SetInheritWipeIdx(bool value);
    int GetWipeIdx() const;
    void SetWipeIdx(int value);
    int GetWipeGroupIdx() const;
    void SetWipeGroupIdx(int value);
    bool GetInheritsFontStyle() const;
    void SetInheritsFontStyle(bool value);
    bool GetInheritsWipeInStyle() const;
    void SetInheritsWipeInStyle(bool value);
    bool GetInheritsWipeOutStyle() const;
    void SetInheritsWipeOutStyle(bool value);
    bool InheritsAnyStyle() const;
    void SetInheritsAllStyles(bool value);
    bool GetTransparent() const;
    void SetTransparent(bool value);
    TColor GetBkgColor() const;
    void SetBkgColor(TColor value);
    int GetNodeRefIdx() const;
    void SetNodeRefIdx(int value);
    bool GetShrinkToFit() const;
    void SetShrinkToFit(bool value);
    bool GetEnlargeToFit() const;
    void SetEnlargeToFit(bool value);
    bool GetTile() const;
    void SetTile(bool value);
    bool GetSolid() const;
    void SetSolid(bool value);
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor value);
    bool GetIsBackground() const;
    void SetIsBackground(bool value);
    int GetTransparency() const;
    void SetTransparency(int value);

    // Left (Top) plus that of every enclosing frame object.
    int GetFrameLeft() const;
    int GetFrameTop() const;

    // ---- content ----
    // Takes bitmap (24 or 32 bits per pixel: assertion line 1255).
    void SetContentBitmap(std::unique_ptr<TBitmap> bitmap);
    // An empty 24-bit content.
    void ResetContentBitmap();
    // A picture given in place of loading the content (a viewer's picture of
    // why loading failed): the object counts as loaded with it.
    void SubstituteContent(std::unique_ptr<TBitmap> bitmap);
    // A copy of bitmap (24 or 32 bits: assertion line 1355).
    void AssignContentBitmap(const TBitmap &bitmap);
    // A copy of bitmap as the mask (the content must be 24 or 32 bits:
    // assertion line 1347).
    void SetMaskBitmap(const TBitmap &bitmap);
    TBitmap *ContentBitmap() const { return m_content.get(); }
    TBitmap *MaskBitmap() const { return m_mask.get(); }
    TBitmap *PreparedBitmap() const { return m_prepared.get(); }
    int ContentOffsetX = 0;
    int ContentOffsetY = 0;

    // The content may hold only a part of a larger picture, the rest lying
    // where no one can see it (a text far longer or wider than its slide):
    // whole is the size of all of it, part where the held bitmap lies in it.
    // A part is never fitted. Giving the object a new content forgets it.
    void HoldContentPart(QSize whole, QRect part);
    bool HoldsContentPart() const { return !m_contentWhole.isEmpty() && m_contentPart != QRect(QPoint(), m_contentWhole); }
    QSize ContentWholeSize() const;
    QRect ContentPart() const { return m_contentPart; }

    // The content is the picture of a linked slide of whole's size, already
    // fitted to the object as it is now (made smaller once for it, as
    // GetFittedBitmap would make it): shown as that picture fitted would be.
    // Giving the object a new content forgets it; fitting it otherwise later
    // makes it load its content anew to prepare it.
    void HoldFittedContent(QSize whole);

    // The size a content of size is shown at in a box: shrunk to fit where it
    // is larger and shrink is set, else enlarged where it is smaller and
    // enlarge is set, else as it is.
    static QSize FittedSizeIn(QSize box, bool shrink, bool enlarge, QSize content);
    // The scale of a content of size shown at fitted (1: as it is), and the
    // size GetFittedBitmap stretches it to at that scale.
    static double FitRatio(QSize content, QSize fitted);
    static QSize StretchedSize(QSize content, double ratio);
    // The content may be a picture read at the size it is shown at, far
    // smaller than it is (a photo on a slide): picture is its own size.
    // Giving the object a new content forgets it.
    void ReadContentFrom(QSize picture) { m_readFrom = picture; }
    // That size; empty for a content held at its own size.
    QSize ContentReadFrom() const { return m_readFrom; }

    // The fitted content's size and its rectangle inside the object (of the
    // part held, when the content is a part).
    QSize GetContentSize() const;
    QRect GetContentRect() const;
    // A new 32-bit bitmap of the fitted content (empty without content).
    virtual std::unique_ptr<TBitmap> GetFittedBitmap() const;
    // The picture of an object is made whole up to this many pixels; a
    // larger one (an object or a text far larger than its slide) only as far
    // as its slide shows it.
    static constexpr qint64 kLargestWholePicture = qint64(1) << 22;
    static qint64 Pixels(QSize size) { return qint64(std::max(0, size.width())) * std::max(0, size.height()); }
    // The same picture for one who lets go of the content after: a content
    // that fits as it is is handed over instead of copied (the object then
    // holds an empty content).
    std::unique_ptr<TBitmap> TakeFittedBitmap();

    // What the object holds to be drawn over a picture of background's size
    // (as a slide of that size draws it): its content (with a mask), the
    // picture preparing makes of it, and at most while preparing it the
    // copies the steps make beside that picture.
    struct THolding {
        int64_t Content = 0;
        int64_t Prepared = 0;
        int64_t Preparing = 0;
    };
    THolding Holding(QSize background) const;

    // ---- cache, drawing, sizing, appearing ----
    void PrepareContent(TBitmap *background) override;
    void UnprepareContent() override;
    void UnloadContent() override;
    void DrawTo(int x, int y, TCanvas &canvas) override;
    void ApplyAutoSize() override;
    bool IsVertAutoSizeActive() const;
    bool IsHorzAutoSizeActive() const;
    bool CreateTransition(QWidget *target, int reserved, bool immediate) override;
    void ShowObject(bool resetBounds, bool animate) override;

    // The transition an object appears with, for its wipe group and entry
    // (group 0 entry 2 when it is to appear at once), whether it is the
    // background, and the height and width of what it shows (the object cut
    // to its slide): the wipe the catalogue selects
    // (TWipeUtils::CreateEntryTransition) unless another factory is set.
    // Object transitions can be aborted by Escape and by a click on them.
    using TEntryTransitionFactory =
        std::function<std::unique_ptr<TTransitionEffect>(int group, int entry, bool isBackground, int height, int width)>;
    static void SetEntryTransitionFactory(TEntryTransitionFactory factory);
    static const TEntryTransitionFactory &GetEntryTransitionFactory();

    // Set when a viewer aborted an object's transition: later objects then
    // appear at once. The node view control clears it before each showing.
    static bool SkipTransitions;

    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx) override;

protected:
    TQVMediaObject(TPropDescrList &descrs, TPropValueList *parentList);
    void Paint() override;
    // The base step of LoadContent (level 1).
    void ContentLoaded() { TQVObject::LoadContent(nullptr); }
    // Loads the content anew, where it is a picture fitted for another way
    // of fitting (HoldFittedContent).
    virtual void RefitContent() {}
    // The project's format version, or 0 without a project.
    int ProjectVersion() const;

private:
    // Where the prepared picture lies in the object, over a picture of
    // background's size (none: the background object's own): the fitted
    // content, what the object draws of it (tiled: the whole object; solid:
    // the object and the content), and what of that is made, the part the
    // slide shows where the whole would be too large (or a solid fill).
    struct TPlacing {
        QRect Content;
        QRect Drawn;
        QRect Shown;
        bool Tiled = false;
    };
    TPlacing Placing(const std::optional<QSize> &background) const;
    // What lies behind the prepared picture, as a 24-bit bitmap of its size.
    std::unique_ptr<TBitmap> BehindPatch(TBitmap *background, int width, int height) const;
    void ForgetContentPart();
    // The scale of the fitted content to the content (1: it fits as it is);
    // with a content of pixels only.
    double FittedRatio() const;
    // Of the fitted content, the pixels in part (in its own coordinates), as
    // GetFittedBitmap has them there, without making the rest.
    std::unique_ptr<TBitmap> FittedPart(QRect part) const;
    // Of the fitted content tile repeated from the tile's place (in the
    // object's coordinates), the pixels shown: a 24-bit bitmap of its size.
    std::unique_ptr<TBitmap> TiledPart(QRect tile, QRect shown) const;

protected:
    // The size a content of cw x ch is shown at (shrunk or enlarged to fit).
    QSize FittedSize(int cw, int ch) const;
    // A rectangle of that size placed by the alignment inside the object.
    QRect AlignedRect(QSize size) const;

private:
    // The content was fitted for the object otherwise than it fits now.
    bool FittedForOtherFit() const;

    QSize m_contentWhole;
    QRect m_contentPart;
    // HoldFittedContent: the whole picture's size, and the size it was
    // fitted to.
    QSize m_fittedFrom;
    QSize m_fittedSize;
    QSize m_readFrom;

    std::unique_ptr<TBitmap> m_content;
    std::unique_ptr<TBitmap> m_mask;
    std::unique_ptr<TBitmap> m_prepared;
    std::unique_ptr<TTransitionEffect> m_transition;
};

class TQVImageObject : public TQVMediaObject {
public:
    static std::unique_ptr<TQVObject> CreateObject(bool allowed, TPropValueList *parentList);
    static TPropDescrList &ImageDescriptors();

    int GetObjectType() const override;
    QString GetKindName() const override;
    // The picture file, or "-No File Specified-".
    QString GetDisplayText() const override;

    QString GetNormPictFileName() const;
    void SetNormPictFileName(const QString &value);

    // The picture file through the image service (an unreadable file gives
    // its message picture); else a linked slide's picture; else the content
    // stays as given.
    void LoadContent(TBitmap *background) override;
    // Who reads the picture files of image objects: the image service unless
    // a program sets its own (the replayer reads its pictures itself and
    // resolves their paths beforehand). An empty reader restores the service.
    // A reader is told the size a picture of a given size is shown at (the
    // object's fit of it), may read the picture only as large as that needs,
    // and sets picture to the picture's own size when it read it smaller.
    using TPictureReader = std::function<std::unique_ptr<TBitmap>(
        const QString &file, const std::function<QSize(QSize picture)> &shown, QSize &picture)>;
    static void SetPictureReader(TPictureReader reader);
    // The object shows a linked slide (no picture file, a slide number).
    bool LinksToSlide() const;
    // The program's player fits the pictures of its slides' links itself
    // and is given them whole (the replayer); else a link that shrinks its
    // slide gets the picture fitted.
    static void SetPlayerFitsLinks(bool fits);
    // The size the object shows a picture of that size at, where that is
    // smaller and the picture is shown whole (shrunk to fit, not tiled, the
    // object not sized by it): the size a large picture is read at.
    QSize ShownSizeOf(QSize picture) const;
    // A picture read small for a size it is no longer shown at (the object
    // grew) is read again first.
    void PrepareContent(TBitmap *background) override;
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx) override;

protected:
    TQVImageObject(TPropDescrList &descrs, TPropValueList *parentList);
    // A picture beside the project file is saved by its bare name.
    void StoreForSave(TPropValueList &props) const override;

protected:
    void RefitContent() override;

private:
    static TPictureReader &PictureReader();
    static bool &PlayerFitsLinks();
    void LoadPicture();
    // The picture of the linked slide may be made fitted for this object.
    bool TakesLinkFitted() const;
};

class TQVTextObject : public TQVMediaObject {
    Q_OBJECT
public:
    static std::unique_ptr<TQVObject> CreateObject(bool allowed, TPropValueList *parentList);
    static TPropDescrList &TextDescriptors();
    // Lets the transition engine capture text objects off-screen; done once
    // at program start.
    static void RegisterWithTransitions();

    int GetObjectType() const override;
    QString GetKindName() const override;
    // The text in double quotes.
    QString GetDisplayText() const override;

    QString GetText() const;
    // Writes only a changed value.
    void SetText(const QString &value);
    int GetFontTransp() const;
    void SetFontTransp(int value);
    bool GetTVTextEffectOn() const;
    void SetTVTextEffectOn(bool value);
    TColor GetTVTextBkgColor() const;
    void SetTVTextBkgColor(TColor value);
    int GetTVTextBkgTransp() const;
    void SetTVTextBkgTransp(int value);
    int GetTVTextExtraWidth() const;
    void SetTVTextExtraWidth(int value);
    int GetTVTextExtraHeight() const;
    void SetTVTextExtraHeight(int value);
    bool GetWasAutoText1() const;
    void SetWasAutoText1(bool value);
    bool GetWasAutoText2() const;
    void SetWasAutoText2(bool value);

    // The largest size in points the editor's font dialog offers. A size read
    // from a file or pasted is held within it (and so is its negative, a cell
    // height): a damaged value would make letters of thousands of pixels.
    static constexpr int kLargestFontSize = 512;

    // The working copy of the font properties.
    TFont &GetFont() { return m_font; }
    const TFont &GetFont() const { return m_font; }
    // Font name, size, colour and FontTypo from the working font.
    void StoreFontProperties();
    void StoreFontProperties(TPropValueList &props) const;
    // The working font from the properties (old projects: always bold).
    void ApplyFontProperties();
    // Plain font, no box margins, box fully opaque or fully clear, opaque
    // letters: drawn straight into the content.
    bool IsSimpleText() const;
    static bool IsSimpleFontName(const QString &name);

    // Renders the text (sizing the object when auto size is active).
    void LoadContent(TBitmap *background) override;
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx) override;
    void AssignObject(TQVObject &source, TCopyValues how = TCopyValues::Effective) override;

protected:
    TQVTextObject(TPropDescrList &descrs, TPropValueList *parentList);
    // The font properties from the working font.
    void StoreForSave(TPropValueList &props) const override;

private:
    // The text format of the Windows text drawer: alignment, word breaks,
    // tabs, "&" as is.
    unsigned TextFormat() const;
    // The part of a content of size whole (margins ew, eh) that is drawn:
    // all of it, or what the slide behind (or the box) lets be seen.
    QRect ShownPart(QSize whole, const TBitmap *background, int ew, int eh) const;
    // What of the object can be seen, in its coordinates.
    QRect SeenArea(const TBitmap *background) const;
    void RenderSimple(TBitmap &content, const TFont &font, const TRect &r, unsigned format);
    void RenderFull(TBitmap &content, const TFont &font, TBitmap *background, const TRect &r, unsigned format);

    TFont m_font;
};

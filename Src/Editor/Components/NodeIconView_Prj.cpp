/*
 * Implements the node thumbnail tile. The factory picks a tile class by node kind, attaches the
 * node and fills the caption and icon from it. Painting draws the frame, badges, caption and
 * picture into one shared back buffer, then copies only the damaged rectangle to the screen. The
 * mouse handlers turn presses into selection changes on the owning list, and a move past the
 * list's start distance into a drag. A double click opens either the settings dialog or the
 * OnDblClick callback. LastUpY links release and double click: the release stores its y, the
 * double click compares it with the caption top, and -1 makes the next press only reset it.
 */
#include "Src/Editor/Components/NodeIconView_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/AudioNodeView_Prj.h"
#include "Src/Editor/Components/FrameNodeView_QV.h"
#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/MenuNodeView_QV.h"
#include "Src/Editor/Components/SlideNodeView_QV.h"
#include "Src/Editor/Components/TileArtwork.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/Components/ThumbnailResult.h"
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixGfxConv.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Pool/quorixPalette.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Display.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/WidgetBuffer.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/PaintThroughParent.h"
#include "platform/ui/PolishOnShow.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

const char *const kNodeIconViewPrjUnit = "Src\\Editor\\Components\\NodeIconView_Prj";

// One back buffer for every tile: tiles paint one after another on the
// user-interface thread, so none needs a buffer of its own.
TWidgetBuffer &SharedBuffer()
{
    // Built on the first call, so it exists only once some tile has painted or measured text.
    static TWidgetBuffer buffer;
    return buffer;
}

// The frame look of one style. Edge and ExtraFlags go to DrawEdge together with BF_RECT, Frame
// fills the whole tile, and the two caption colours are set on the font and brush before the
// caption is drawn.
struct TStyleLook {
    unsigned Edge;
    unsigned ExtraFlags;
    TColor Frame;
    TColor CaptionBack;
    TColor CaptionText;
};

// style comes from TileHost().ThumbnailStyle(). Styles 0, 1 and 2 have their own looks and any
// other value gets the flat one. In style 0 a selected tile turns black with white text and a mono
// edge; styles 1 and 2 only change the edge to sunken when selected.
TStyleLook StyleLook(int style, bool selected)
{
    switch (style) {
    case 0:
        return selected ? TStyleLook{0, BF_MONO, clBlack, clBlack, clWhite}
                        : TStyleLook{EDGE_ETCHED, 0, clWhite, clWhite, clBlack};
    case 1:
        return {selected ? EDGE_SUNKEN : EDGE_ETCHED, 0, clBtnFace, clBtnFace, clWindowText};
    case 2:
        return {selected ? EDGE_SUNKEN : EDGE_RAISED, 0, clBtnFace, clBtnFace, clWindowText};
    default:
        return {0, selected ? BF_FLAT : (BF_FLAT | BF_SOFT), clWindow, clWindow, clWindowText};
    }
}

// Appended by ShortenText, which measures it together with the kept prefix so that the whole
// shortened text fits.
const QString kEllipsis = QStringLiteral("...");

// The system's description of a failed open, as the platform words it.
QString OpenFailureText(Desktop::OpenResult result)
{
    // Any result other than the two named ones gets the access-denied text; EditContents calls
    // this only for results other than Started.
    switch (result) {
    case Desktop::OpenResult::NotFound: return QStringLiteral("The system cannot find the file specified");
    case Desktop::OpenResult::NoAssociation:
        return QStringLiteral("No application is associated with the specified file for this operation");
    default: return QStringLiteral("Access is denied");
    }
}

}

TQVNodeIconView::TQVNodeIconView(QWidget *owner) : QWidget(owner)
{
    // The tile paints every pixel: nothing is erased first.
    setAttribute(Qt::WA_NoSystemBackground);
    // Every tile starts at the host's thumbnail size. Painting reads width() and height(), so this
    // size decides where the frame, badges, caption and picture go.
    const QSize size = TileHost().ThumbnailSize();
    resize(size);
    setFocusPolicy(Qt::NoFocus);
    // The strip and the Files view make thousands of tiles at once.
    PolishOnShow(*this);
}

TQVNodeIconView::~TQVNodeIconView()
{
    // The node is freed only when AttachNode was given ownsNode 1. With 0 the caller keeps
    // ownership and must keep the node alive as long as the tile.
    if (m_ownsNode) delete m_node;
}

std::unique_ptr<TQVNodeIconView> TQVNodeIconView::CreateTileForNode(TQVNodeData *node, int ownsNode, QWidget *owner)
{
    std::unique_ptr<TQVNodeIconView> tile;
    // Kinds 8, 9 and 13 share the audio tile; the kind chooses only the class, and the node is
    // attached as it is.
    const int kind = TQVNodeData::KindOfNode(*node);
    switch (kind) {
    case 4: tile = std::make_unique<TMenuNodeIconView>(owner); break;
    case 5: tile = std::make_unique<TSlideNodeIconView>(owner); break;
    case 6: tile = std::make_unique<TImageNodeIconView>(owner); break;
    case 10: tile = std::make_unique<TFrameNodeIconView>(owner); break;
    case 8:
    case 9:
    case 13: tile = std::make_unique<TAudioNodeIconView>(owner); break;
    default: GetQxError().ProgramError(QStringLiteral("5645"), QString());
    }
    // Attaching comes before UpdateFromNode because UpdateFromNode reads m_node for the path and
    // the signature.
    tile->AttachNode(node, ownsNode);
    // Hidden so that a new tile, possibly without a parent, does not show until its list places
    // it.
    tile->hide();
    tile->UpdateFromNode();
    return tile;
}

std::unique_ptr<TQVNodeIconView> TQVNodeIconView::CreateTileForNode(std::unique_ptr<TQVNodeData> node)
{
    // The raw overload with ownsNode 1 gives the node to the tile. release() runs only after that
    // call returns, so if it throws, the unique_ptr still frees the node.
    std::unique_ptr<TQVNodeIconView> tile = CreateTileForNode(node.get(), 1);
    node.release();
    return tile;
}

void TQVNodeIconView::AttachNode(TQVNodeData *node, int ownsNode)
{
    // A tile takes one node for its life: a second attach is an assertion, and so is an ownsNode
    // other than 0 or 1.
    PV_ASSERT(!m_node, kNodeIconViewPrjUnit, 238);
    PV_ASSERT(ownsNode == 0 || ownsNode == 1, kNodeIconViewPrjUnit, 240);
    m_node = node;
    m_ownsNode = ownsNode == 1;
}

void TQVNodeIconView::UpdateFromNode()
{
    // SetFileName first sets the caption to the file name. The node's signature then replaces it,
    // so the caption shows the signature while the hint and the icon come from the path.
    SetFileName(m_node->GetMediaFilePath());
    m_caption = m_node->GetSignature();
}

void TQVNodeIconView::SetFileName(const QString &path)
{
    // When the file name differs from the path given, the full path becomes Hint.
    m_caption = Paths::NativeFileName(path);
    if (m_caption != path) Hint = path;
    else ShowHint = false;
    // The tooltip shows Hint only while ShowHint is on and is cleared otherwise.
    setToolTip(ShowHint ? Hint : QString());
    if (!path.isEmpty() && TileHost().ShowAssociatedIcons()) {
        // The theme's icon of the file's type; without one the kind icon stays.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
        if (!icon.isNull()) {
            // The 32x32 pixmap is drawn onto a white RGB32 image, so transparent pixels become
            // white before the image becomes a TBitmap.
            const QPixmap pixmap = icon.pixmap(32, 32);
            QImage image(pixmap.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).drawPixmap(0, 0, pixmap);
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->AssignImage(image);
            // HasThumbnail is left as it is; the icon stands in as the picture only when painting.
            SetThumbnail(std::move(bitmap));
        }
    }
    // The path is written back only when it differs, so UpdateFromNode, which passes the node's
    // own path, does not write to the node.
    if (m_node && m_node->GetMediaFilePath() != path) m_node->SetMediaFilePath(path);
}

QString TQVNodeIconView::GetFileName() const { return m_node ? m_node->GetMediaFilePath() : QString(); }

void TQVNodeIconView::update() { PaintThroughParent::Update(*this); }

void TQVNodeIconView::repaint() { PaintThroughParent::Repaint(*this); }

bool TQVNodeIconView::event(QEvent *event)
{
    // PaintThroughParent sees each event first; only events it does not handle reach
    // QWidget::event.
    return PaintThroughParent::Event(*this, event) || QWidget::event(event);
}

void TQVNodeIconView::SetCaption(const QString &text)
{
    m_caption = text;
    update();
}

void TQVNodeIconView::SetSelected(bool value)
{
    // Setting the same value does nothing: no scroll and no repaint.
    if (m_selected == value) return;
    m_selected = value;
    // Only selecting scrolls the tile into view; deselecting only repaints.
    if (value)
        if (TQV_ListViewScrollBox *list = List()) list->ScrollIntoView(*this);
    update();
}

void TQVNodeIconView::SetFocused(bool value)
{
    if (m_focused == value) return;
    m_focused = value;
    update();
}

bool TQVNodeIconView::IsInStrip() const
{
    TQV_ListViewScrollBox *list = List();
    return list && list->IsStrip();
}

TQV_ListViewScrollBox *TQVNodeIconView::List() const
{
    // Walks every ancestor because the direct parent is the list's content widget; the first
    // TQV_ListViewScrollBox found is the list.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *list = qobject_cast<TQV_ListViewScrollBox *>(w)) return list;
    return nullptr;
}

TQVNodeIconView::TSettingsFormMaker TQVNodeIconView::SettingsFormMaker;

std::unique_ptr<QWidget> TQVNodeIconView::MakeSettingsForm(const char *className)
{
    // Without an installed maker there is no dialog, and the result is nullptr.
    return SettingsFormMaker ? SettingsFormMaker(QString::fromLatin1(className), m_node) : nullptr;
}

void TQVNodeIconView::PrepareSettingsForm(QWidget &form)
{
    form.setWindowTitle(QStringLiteral("Edit %1 Settings").arg(GetKindText()));
    // Only the plain dialog class is trimmed; any other dialog gets the title and nothing else.
    if (qstrcmp(form.metaObject()->className(), "TEditThumbnailForm") != 0) return;
    if (auto *specific = form.findChild<QWidget *>(QStringLiteral("SpecificGroupBox"))) specific->hide();
    if (auto *flow = form.findChild<QWidget *>(QStringLiteral("ShowGroupBox"))) flow->setVisible(IsInStrip());
}

QString TQVNodeIconView::GetKindText() const
{
    switch (TQVNodeData::KindOfNode(*m_node)) {
    case 4: return QStringLiteral("Menu Slide");
    case 5: return QStringLiteral("Slide Slide");
    case 6: return QStringLiteral("Image Slide");
    case 8: return QStringLiteral("Sound");
    case 9: return QStringLiteral("Midi");
    case 10: return QStringLiteral("Complex Slide");
    default: RaiseAssertion(QString(), kNodeIconViewPrjUnit, 421);
    }
}

void TQVNodeIconView::SetThumbnail(std::unique_ptr<TBitmap> bitmap)
{
    // The old picture is dropped before the conversion, so if an exception leaves this method the
    // tile has no thumbnail.
    m_thumbnail.reset();
    // On a palette display, a bitmap that is not already 8-bit is reduced to the merged palette. A
    // null bitmap is stored as it is, which brings the kind icon back.
    if (bitmap && DisplayModel::IsPaletteDisplay() && bitmap->PixelFormat() != pf8bit) {
        try {
            bitmap = CompressTo8BitBitmap(*bitmap, &MergedPalette());
        } catch (const Exception &e) {
            // When the reduction fails, the picture is replaced by a bitmap showing the
            // exception's message, and that bitmap is reduced the same way.
            bitmap = TGfxMachine::InBitmapToBitmap(*TGfxMachine::MakeMessageBitmap(e.Message()));
            try {
                bitmap = CompressTo8BitBitmap(*bitmap, &MergedPalette());
            } catch (const Exception &) {
                // The message picture shows in its own colours.
            }
        }
    }
    m_thumbnail = std::move(bitmap);
    update();
}

void TQVNodeIconView::SetThumbnailCopy(const TBitmap &bitmap) { SetThumbnail(std::make_unique<TBitmap>(bitmap)); }

void TQVNodeIconView::SetFileInfo(const QDateTime &modified, qint64 size)
{
    FileTime = modified;
    FileSize = size;
}

void TQVNodeIconView::DoOpened()
{
    if (OnOpened) OnOpened(*this);
}

bool TQVNodeIconView::EditContents()
{
    // The path is copied into the callback because the tile's file may change before the desktop
    // answers.
    const QString file = GetFileName();
    // The desktop's verdict may take seconds: the window goes on meanwhile,
    // and the box comes with the verdict (none once the tile is gone).
    Desktop::OpenDocumentThen(file, this, [this, file](Desktop::OpenResult result) {
        // Only Started fires OnOpened through DoOpened; any other result shows the error box with
        // the platform's wording of the cause.
        if (result == Desktop::OpenResult::Started) {
            DoOpened();
        } else {
            GetPrjMsgViewer().ShowError(
                QStringLiteral("Unable to start associated program for file: \"%1\".\r\n(System error description: %2.)")
                    .arg(file, OpenFailureText(result)));
        }
    });
    return true;
}

void TQVNodeIconView::RefreshThumbnail()
{
    // LoadThumbnail sets HasThumbnail from MakeThumbnail; when no thumbnail was made, nothing is
    // repainted.
    LoadThumbnail();
    if (HasThumbnail) repaint();
}

void TQVNodeIconView::ApplyThumbnail(TThumbnailResult &result)
{
    // Reduced controls the one-to-one badge: when it is false the badge is painted and the caption
    // loses one badge width.
    Reduced = result.Reduced;
    HasThumbnail = result.Made;
    SetThumbnail(std::move(result.Bitmap));
}

// --- painting ---

QString TQVNodeIconView::ShortenText(const QString &text, int maxWidth,
                                     const std::function<int(const QString &)> &width)
{
    // Text that fits is returned as it is. Otherwise characters are cut from the end until the
    // prefix plus "..." fits. At 6 pixels per character and maxWidth 40, "Holiday photo" becomes
    // "Hol..." (36 pixels), since "Holi..." needs 42. When nothing fits, the result is "..."
    // alone.
    if (width(text) <= maxWidth) return text;
    QString t = text;
    while (!t.isEmpty() && width(t + kEllipsis) > maxWidth) t.chop(1);
    return t + kEllipsis;
}

TRect TQVNodeIconView::PictureRect(int tileW, int tileH, int textH, int picW, int picH)
{
    // The picture area is the tile less a 2-pixel margin on each side and less the caption line at
    // the bottom.
    const int areaW = tileW - 4, areaH = tileH - textH - 4;
    int w = picW, h = picH;
    // A picture larger than the area in either direction is scaled down with its aspect kept; a
    // smaller one keeps its size.
    if (w > areaW || h > areaH) {
        const QSize fitted = FitSizeKeepAspect(areaW, areaH, picW, picH);
        w = fitted.width();
        h = fitted.height();
    }
    // The rectangle starts at (2,2) and moves by half the free space. For a 100x100 tile, textH 14
    // and a 40x30 picture: the area is 96x82, the offset (28,26) and the result (30,28)-(70,58).
    return TRect(2, 2, 2 + w, 2 + h).Offset(areaW / 2 - w / 2, areaH / 2 - h / 2);
}

int TQVNodeIconView::KindIconIndex() const
{
    switch (TQVNodeData::KindOfNode(*m_node)) {
    case 4: return 1;
    case 6: return 2;
    case 10: return 3;
    case 5: return 4;
    case 8:
    case 9:
    case 13: {
        // A sound's icon depends on the media file's extension: .mid and .midi get 0, .mp3 gets 7,
        // and .wav or any other extension gets 6.
        const QString ext = TQVNodeData::ExtensionOf(m_node->GetMediaFilePath());
        if (ext == QLatin1String(".mid")) return 0;
        if (ext == QLatin1String(".wav")) return 6;
        if (ext == QLatin1String(".mp3")) return 7;
        // A sound of another name (".wave", ".midi", none yet) is painted
        // too: a tile that cannot paint would end the program.
        if (ext == QLatin1String(".midi")) return 0;
        return 6;
    }
    default: RaiseAssertion(QString(), kNodeIconViewPrjUnit, 533);
    }
}

int TQVNodeIconView::CaptionTop() const
{
    // Uses the shared canvas with the same bold-when-selected style that Paint uses, so the
    // measured height matches the painted caption.
    TCanvas &canvas = SharedBuffer().Canvas();
    canvas.Font().SetStyle(m_selected ? TFontStyles(fsBold) : TFontStyles(0));
    // The same top as in CaptionRect: the text height plus a 2-pixel margin above the tile's
    // bottom edge.
    return height() - canvas.TextHeight(QStringLiteral(".")) - 2;
}

TRect TQVNodeIconView::CaptionRect(int textHeight) const
{
    const int top = height() - textHeight - 2;
    int left = 2, right = width() - 4;
    // The recursion badge takes one badge width at the left; the one-to-one and shortcut badges
    // take one width each at the right.
    if (m_recursed) left += TileArtwork::BadgeSize;
    if (!Reduced) right -= TileArtwork::BadgeSize;
    if (m_node && m_node->GetShortCut()) right -= TileArtwork::BadgeSize;
    return TRect(left, top, right, top + textHeight);
}

QString TQVNodeIconView::PaintedCaption() const
{
    TCanvas &canvas = SharedBuffer().Canvas();
    canvas.Font().SetStyle(m_selected ? TFontStyles(fsBold) : TFontStyles(0));
    QString text = m_caption;
    // In the strip the caption gets the tile's 1-based position, so the third tile reads "(3)
    // name". IsInStrip has already shown that List() is not null.
    if (IsInStrip()) text = QStringLiteral("(%1) %2").arg(List()->IndexOfTile(this) + 1).arg(m_caption);
    const TRect r = CaptionRect(canvas.TextHeight(QStringLiteral(".")));
    // Measured in the font set above, which is also the painting font, so the result fits
    // CaptionRect's width.
    return ShortenText(text, r.Width(), [&canvas](const QString &t) { return canvas.TextWidth(t); });
}

void TQVNodeIconView::paintEvent(QPaintEvent *event)
{
    TWidgetBuffer &buffer = SharedBuffer();
    // The shared buffer is sized to this tile before each paint, because the tile that used it
    // last may have had another size.
    buffer.SetArea(TRect(0, 0, width(), height()));
    TCanvas &canvas = buffer.Canvas();
    canvas.SetWindowOrg(TPoint(0, 0));
    Paint(canvas);
    const QRect r = event->rect();
    // Only the damaged rectangle is copied to the screen. QRect's right and bottom are inclusive,
    // hence the +1 for TRect's edges.
    buffer.Present(this, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

void TQVNodeIconView::Paint(TCanvas &canvas)
{
    // The palette is selected only on a palette display whose merged palette has entries, and
    // before any colour is used.
    if (DisplayModel::IsPaletteDisplay() && !MergedPalette().IsEmpty()) {
        canvas.SelectPalette(MergedPalette(), false);
        canvas.RealizePalette();
    }
    const TStyleLook look = StyleLook(TileHost().ThumbnailStyle(), m_selected);
    canvas.Font().SetStyle(m_selected ? TFontStyles(fsBold) : TFontStyles(0));
    const int textH = canvas.TextHeight(QStringLiteral("."));

    // Frame.
    const TRect client(0, 0, width(), height());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(look.Frame);
    // The whole tile is filled first: without a system background, any pixel left unpainted would
    // show old content.
    canvas.FillRect(client);
    TRect edgeRect = client;
    // A false return from DrawEdge is reported as a program error, with a code that depends on the
    // selection.
    if (!DrawEdge(canvas, edgeRect, look.Edge, BF_RECT | look.ExtraFlags))
        GetQxError().ProgramError(QStringLiteral("Can't draw edge"),
                                  m_selected ? QStringLiteral("646546") : QStringLiteral("6452"));

    // Badges on one baseline from the right.
    const int badgeY = height() - TileArtwork::BadgeSize - 2;
    // Badges go right to left from 2 pixels inside the right edge: one-to-one when Reduced is
    // false, then Used. The shortcut goes left of the last one drawn without moving x further.
    int x = width() - 2;
    if (!Reduced) {
        x -= TileArtwork::BadgeSize;
        canvas.Draw(x, badgeY, TileArtwork::Badge(TTileBadge::OneToOne));
    }
    if (Used) {
        x -= TileArtwork::BadgeSize;
        canvas.Draw(x, badgeY, TileArtwork::Badge(TTileBadge::Used));
    }
    if (m_node && m_node->GetShortCut())
        canvas.Draw(x - TileArtwork::BadgeSize, badgeY, TileArtwork::Badge(TTileBadge::ShortCut));
    // The recursion badge sits alone at the left, in the space CaptionRect leaves free there.
    if (m_recursed) canvas.Draw(2, badgeY, TileArtwork::Badge(TTileBadge::Recurse));

    // Caption.
    TRect captionRect = CaptionRect(textH);
    canvas.Font().SetColor(look.CaptionText);
    canvas.Brush().SetColor(look.CaptionBack);
    const QString text = PaintedCaption();
    canvas.DrawText(text, captionRect, DT_EXPANDTABS);
    TQV_ListViewScrollBox *list = List();
    // The focus rectangle needs all three: the tile is selected, it is marked focused, and its
    // list has keyboard focus.
    if (m_selected && m_focused && list && list->hasFocus()) canvas.DrawFocusRect(CaptionRect(textH));

    // Picture.
    const TBitmap *kindIcon = m_thumbnail ? nullptr : (m_node ? &TileArtwork::KindIcon(KindIconIndex()) : nullptr);
    const TBitmap *picture = m_thumbnail ? m_thumbnail.get() : kindIcon;
    if (!picture) return;
    const TRect pr = PictureRect(width(), height(), textH, picture->Width(), picture->Height());
    // A thumbnail is stretched into the fitted rectangle; the kind icon is drawn at its own size
    // from the rectangle's top-left corner.
    if (m_thumbnail) canvas.StretchDraw(pr, *m_thumbnail);
    else canvas.Draw(pr.Left, pr.Top, *kindIcon);
}

// --- mouse ---

void TQVNodeIconView::mousePressEvent(QMouseEvent *event)
{
    m_dragArmed = false;
    // -1 is set after the settings dialog was opened from a double click; the next press only
    // resets it, so it neither selects nor arms a drag.
    if (LastUpY == -1) {
        LastUpY = 0;
        return;
    }
    TQV_ListViewScrollBox *list = List();
    if (!list) return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    list->FollowModifiers(mods);
    const int index = list->IndexOfTile(this);
    if (event->button() == Qt::LeftButton) {
        // On a selected tile in a multi-selecting list, a left press deselects the tile. Otherwise
        // the tile is focused, with the changed flag true only when it was not already the focused
        // index.
        if (m_selected && list->IsMultiSelecting()) SetSelected(false);
        else list->FocusItem(index, index != list->FocusedIndex, mods, true);
        // Every left press arms a drag here, even one that deselected the tile.
        m_dragArmed = true;
        m_pressPos = event->position().toPoint();
    } else {
        // A right click gives keyboard focus to the list. A right or middle click on an unselected
        // tile selects it alone, ignoring modifiers; a click on a selected tile leaves the
        // selection as it is.
        if (event->button() == Qt::RightButton) list->setFocus(Qt::MouseFocusReason);
        if ((event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) && !m_selected)
            list->FocusItem(index, true, Qt::NoModifier, true);
    }
}

void TQVNodeIconView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragArmed || !(event->buttons() & Qt::LeftButton)) return;
    // The drag starts only once the pointer has moved the start distance in Manhattan length. With
    // a distance of 10, a move from (5,5) to (11,9) (6+4) starts it. Disarming means one press
    // starts at most one drag.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < TQV_ListViewScrollBox::StartDragDistance()) return;
    m_dragArmed = false;
    if (TQV_ListViewScrollBox *list = List()) list->BeginTileDrag(*this);
}

void TQVNodeIconView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragArmed = false;
    // The y of the release is kept for the double click that follows, which uses it to tell a
    // caption hit from a picture hit.
    if (event->button() == Qt::LeftButton) LastUpY = int(event->position().y());
}

void TQVNodeIconView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks with other buttons act as plain presses.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // Compares the previous release's y, not this event's; a value below the caption top means the
    // caption was hit.
    if (LastUpY > CaptionTop()) {
        // On the caption: the tile's settings; the press that follows the
        // dialog is not a click on the tile.
        m_dragArmed = false;
        TileHost().EditTileSettings(*this);
        LastUpY = -1;
        return;
    }
    // On the picture, the double click first acts as a press (selecting the tile), then disarms
    // the drag and calls OnDblClick.
    mousePressEvent(event);
    m_dragArmed = false;
    if (OnDblClick) OnDblClick(*this);
}

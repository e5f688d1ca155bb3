#pragma once
// Controls that show a TBitmap32 with layers on top. TCustomPaintBox32 paints
// from an off-screen buffer sized to its viewport (with slack, so small
// resizes keep it); TCustomImage32 adds the picture, its placement and
// scaling, an ordered list of paint stages that rebuild the buffer, a layer
// collection and mouse dispatch to the layers; TCustomImgView32 / TImgView32
// add two range bars, centring and a size grip.
//
// All drawing goes into the buffer, which is rebuilt only when marked
// invalid; painting the window is one copy of the buffer. The picture-to-
// screen mapping is a cached 16.16 fixed-point transform that layers read.
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Bmp32_RangeBars.h"

#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class TCustomLayer;
class TLayerCollection;

// Stage codes.
enum : uint32_t {
    PST_CUSTOM = 1,        // fires OnPaintStage
    PST_CLEAR_BUFFER = 2,  // the whole buffer in the control's colour
    PST_CLEAR_BACKGND = 3, // the buffer around the picture
    PST_DRAW_BITMAP = 4,   // the picture
    PST_DRAW_LAYERS = 5,   // the layers whose options share a bit with Parameter
    PST_CONTROL_FRAME = 6, // a focus frame round the control
    PST_BITMAP_FRAME = 7,  // a focus frame round the picture
};

struct TPaintStage {
    bool DsgnTime = false;
    bool RunTime = true;
    uint32_t Stage = 0;
    uint32_t Parameter = 0;
};

// References to stages stay valid while stages are added.
class TPaintStages {
public:
    TPaintStage &Add();
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TPaintStage &operator[](int index) { return m_items.at(size_t(index)); }
    const TPaintStage &operator[](int index) const { return m_items.at(size_t(index)); }

private:
    std::deque<TPaintStage> m_items;
};

// Picture to screen: screen = picture x Scale / 65536 + Shift; the reverse
// scales give picture pixels per screen pixel x 65536.
struct TPictureTransform {
    int ScaleX = 65536, ScaleY = 65536;
    int ShiftX = 0, ShiftY = 0;
    int RevScaleX = 65536, RevScaleY = 65536;
    friend bool operator==(const TPictureTransform &, const TPictureTransform &) = default;
};

enum TPaintBoxOption { pboWantArrowKeys = 1, pboAutoFocus = 2 };

class TCustomPaintBox32 : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPaintBox32(QWidget *parent = nullptr);
    ~TCustomPaintBox32() override;

    TBitmap32 &Buffer() { return m_buffer; }
    // Extra pixels the buffer keeps each way before it is made smaller.
    int BufferSlack = 40;
    bool BufferValid() const { return m_bufferValid; }
    int Options = 0; // TPaintBoxOption bits

    // Marks the buffer invalid and asks for a repaint.
    virtual void Invalidate();
    // Brings the buffer to the viewport's size: larger by the slack when it
    // grows, exactly the viewport when it shrinks past the slack.
    void ResizeBuffer();
    // Where the buffer shows, in the control.
    virtual QRect ViewportRect() const;

    // Painted over the copied buffer on the control.
    std::function<void(TCustomPaintBox32 &sender, QPainter &painter)> OnGDIOverlay;

protected:
    virtual void RebuildBuffer() {}
    virtual void PaintOverlay(QPainter &painter);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool m_bufferValid = false;

private:
    TBitmap32 m_buffer;
};

enum TBitmapAlign { baTopLeft = 0, baCenter = 1, baTile = 2, baCustom = 3 };
enum TScaleMode { smNormal = 0, smStretch = 1, smScale = 2, smResize = 3 };

class TCustomImage32 : public TCustomPaintBox32 {
    Q_OBJECT
public:
    using TImgMouseEvent = std::function<void(TCustomImage32 &sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                              int x, int y, TCustomLayer *layer)>;
    using TImgMouseMoveEvent =
        std::function<void(TCustomImage32 &sender, Qt::KeyboardModifiers shift, int x, int y, TCustomLayer *layer)>;
    using TPaintStageEvent = std::function<void(TCustomImage32 &sender, TBitmap32 &buffer, int stageIndex)>;
    using TImgNotify = std::function<void(TCustomImage32 &sender)>;

    explicit TCustomImage32(QWidget *parent = nullptr);
    ~TCustomImage32() override;

    // The picture (owned). SetBitmap assigns a copy.
    TBitmap32 &Bitmap() { return m_bitmap; }
    void SetBitmap(const TBitmap32 *bitmap) { m_bitmap.Assign(bitmap); }
    TLayerCollection &Layers() { return *m_layers; }
    TPaintStages &PaintStages() { return m_stages; }

    TBitmapAlign Alignment() const { return m_alignment; }
    void SetAlignment(TBitmapAlign v);
    float OffsetX() const { return m_offsetX; }
    void SetOffsetX(float v);
    float OffsetY() const { return m_offsetY; }
    void SetOffsetY(float v);
    float Scale() const { return m_scale; }
    // Values below 0.001 become 0.001.
    void SetScale(float v);
    TScaleMode SizeMode() const { return m_sizeMode; }
    void SetSizeMode(TScaleMode v);
    // The colour around the picture (the framework's colour).
    TColor Color() const { return m_color; }
    void SetColor(TColor v);
    // The control takes the picture's size when it changes.
    bool AutoSize = false;
    // The cursor the control shows where no layer sets one.
    Qt::CursorShape ControlCursor = Qt::ArrowCursor;

    // Change brackets: Changed does nothing inside; an unpaired EndUpdate
    // fails the assertion "Unpaired EndUpdate call".
    virtual void BeginUpdate();
    virtual void EndUpdate();
    // Outside an update: invalidates and fires OnChange.
    virtual void Changed();
    void Invalidate() override;

    // The picture's rectangle in the control; empty for an empty picture.
    virtual QRect PictureArea() const;
    // The picture's size in the control by the size mode; (0, 0) for an
    // empty picture or control.
    virtual QSize PictureAreaSize() const;
    // A control point in picture pixels, truncated toward zero.
    QPoint ScreenToPicture(const QPoint &p);
    // Brings the transform up to date and gives it.
    const TPictureTransform &Transform();
    void UpdateCache();
    void InvalidateCache() { m_cacheValid = false; }
    QRect CachedArea() const { return m_cachedArea; }

    TImgNotify OnBitmapResize, OnChange, OnInitStages, OnMouseEnter, OnMouseLeave;
    TImgMouseEvent OnMouseDown, OnMouseUp;
    TImgMouseMoveEvent OnMouseMove;
    TPaintStageEvent OnPaintStage;

protected:
    virtual void PictureResized();
    virtual void FireInitStages();
    // Once, when first shown: the control is complete.
    virtual void Loaded() { FireInitStages(); }
    virtual void ScaleHook() {}
    virtual void MakeDefaultStages();
    virtual void ExecBitmapFrame(TBitmap32 &dest, int stageIndex);
    virtual void ExecClearBuffer(TBitmap32 &dest, int stageIndex);
    virtual void ExecClearBackgnd(TBitmap32 &dest, int stageIndex);
    virtual void ExecControlFrame(TBitmap32 &dest, int stageIndex);
    virtual void ExecCustom(TBitmap32 &dest, int stageIndex);
    virtual void ExecDrawBitmap(TBitmap32 &dest, int stageIndex);
    virtual void ExecDrawLayers(TBitmap32 &dest, int stageIndex);

    void RebuildBuffer() override;
    void PaintOverlay(QPainter &painter) override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    int m_updateCount = 0;

private:
    TBitmap32 m_bitmap;
    TBitmapAlign m_alignment = baTopLeft;
    std::unique_ptr<TLayerCollection> m_layers;
    float m_offsetX = 0, m_offsetY = 0;
    TPaintStages m_stages;
    float m_scale = 1.0f;
    TScaleMode m_sizeMode = smNormal;
    TColor m_color = clBtnFace;
    bool m_loaded = false;
    QRect m_cachedArea;
    TPictureTransform m_transform;
    bool m_cacheValid = false;
};

enum TSizeGripStyle { sgAuto, sgNone, sgAlways };

class TCustomImgView32;

// The look of both bars of a view at once, their increment and the view's
// bar size.
class TIVScrollProperties : public TArrowBarAccess {
public:
    explicit TIVScrollProperties(TCustomImgView32 &view);
    int Increment() const;
    void SetIncrement(int v);
    int Size() const;
    void SetSize(int v);

private:
    TCustomImgView32 &m_view;
};

class TCustomImgView32 : public TCustomImage32 {
    Q_OBJECT
public:
    explicit TCustomImgView32(QWidget *parent = nullptr);
    ~TCustomImgView32() override;

    TCustomRangeBar &HorzBar() { return *m_horzBar; }
    TCustomRangeBar &VertBar() { return *m_vertBar; }
    TIVScrollProperties &ScrollBars() { return m_scrollBars; }
    bool Centered() const { return m_centered; }
    void SetCentered(bool v);
    // 0: the style's scroll-bar extent.
    int BarSize() const { return m_barSize; }
    void SetBarSize(int v);
    TSizeGripStyle SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(TSizeGripStyle v);
    bool CentringInProgress() const { return m_centring; }
    // The bar size in use.
    int ActualBarSize() const;
    QRect ViewportRect() const override;
    QRect SizeGripRect() const;
    bool SizeGripVisible() const;

    // Scrolls so that the picture point (x, y) is in the viewport's middle.
    void CentreOn(float x, float y);
    void UpdateBarRanges();
    // The offsets from the bars (or centred).
    void ApplyScroll();
    void PlaceBars();

    TImgNotify OnScroll;

protected:
    virtual void FireScroll();
    virtual void BarUserChange(TArrowBar &bar);
    void ScaleHook() override;
    void PictureResized() override;
    void Loaded() override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TCustomRangeBar *m_horzBar;
    TCustomRangeBar *m_vertBar;
    TIVScrollProperties m_scrollBars;
    bool m_centered = true;
    int m_barSize = 0;
    TSizeGripStyle m_sizeGrip = sgAuto;
    bool m_centring = false;
};

class TImgView32 : public TCustomImgView32 {
    Q_OBJECT
public:
    using TCustomImgView32::TCustomImgView32;
};

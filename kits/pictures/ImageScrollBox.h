#pragma once
// TImageScrollBox: a scrolling control that holds one kit picture (possibly
// of several images), shows it zoomed, animates multi-image pictures, and
// loads and saves pictures in the format their file extension names. The
// image service keeps a hidden one to read and write the kit's formats.
//
// Zoom modes (W x H the picture, the client area measured with the scroll
// bars hidden where a mode says so):
//   zmOriginalSize  100 percent
//   zmFullPage      scroll bars hidden; 100 x min(client width / W, client height / H)
//   zmFitToPage     as zmFullPage, but never above 100
//   zmFitWidth      100 x client width / W
//   zmFitHeight     scroll bars hidden; 100 x client height / H
//   zmPercent       ZoomPercent as set
// The shown picture is trunc(W x percent / 100) x trunc(H x percent / 100),
// at least 1 x 1, made with the kit's resize transform (black and white
// pictures optionally from an anti-aliased copy). Each redraw scrolls back
// to the top-left corner. Nothing is drawn while the box has no parent or is
// hidden.
//
// The mouse on the picture goes to the handler of MouseMode: 0 pans, 1 quick-
// selects a rectangle, 2 draws a rubber band, anything else does nothing.
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/MouseHandlers.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>
#include <memory>

class TStream;
class TScrollBoxImage;

enum TZoomMode : uint8_t { zmOriginalSize, zmFullPage, zmFitWidth, zmFitHeight, zmPercent, zmFitToPage };

// The cursors of the pan handler (registered with the screen as 100 and 101).
constexpr Qt::CursorShape crHandOpened = Qt::OpenHandCursor;
constexpr Qt::CursorShape crHandClosed = Qt::ClosedHandCursor;

class TImageScrollBox : public QAbstractScrollArea {
public:
    explicit TImageScrollBox(QWidget *parent = nullptr);
    ~TImageScrollBox() override;

    // Non-empty: loads the file's first image (LoadFromFile(name, 1)).
    // Empty: empties the picture and redraws.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &name);

    bool AntiAliased() const { return m_antiAliased; }
    void SetAntiAliased(bool on);
    TZoomMode ZoomMode() const { return m_zoomMode; }
    void SetZoomMode(TZoomMode mode);
    float ZoomPercent() const { return m_zoomPercent; }
    // Ignored for an empty picture and for 0.1 or less; else the mode
    // becomes zmPercent.
    void SetZoomPercent(float percent);
    bool Centered() const { return m_centered; }
    void SetCentered(bool on);

    std::function<void(TImageScrollBox &, float)> OnZoomChange;
    // The picture about to be written, so that the owner can set its format's options.
    std::function<void(TImageScrollBox &, TDibGraphic &)> OnBeforeSave;
    std::function<void(TDibGraphic &)> OnRedraw;
    // The part of the shown picture that was selected, and its rectangle.
    std::function<void(TImageScrollBox &, const TDibGraphic &, const TRect &)> OnQuickSelect;
    std::function<void(const TImageMouse &)> OnImageMouseDown;
    std::function<void(const TImageMouse &)> OnImageMouseMove;
    std::function<void(const TImageMouse &)> OnImageMouseUp;
    std::function<void(const TRect &)> OnRubberbandChange;

    // Opens the file for reading (others may read and write it meanwhile)
    // and loads it; a running animation pauses meanwhile.
    void LoadFromFile(const QString &fileName, int image);
    // The kit's class for the name's extension reads the stream: image
    // `image` (1-based), or every image as frames for 0. Without one, the
    // framework's picture class loads the file by its name and the picture
    // is a copy of it. A failed load keeps the old picture.
    void LoadFromStream(TStream &stream, const QString &fileName, int image);
    // Writes the picture in the format registered for the file's extension.
    // An extension without one raises EZizarereError "Graphic files of <ext>
    // format are not supported or not registered" before the file is
    // touched; the file is replaced only when the whole picture was written.
    void SaveToFile(const QString &fileName);
    // extension with its dot, as ".jpg".
    void SaveToStream(TStream &stream, const QString &extension);

    TDibGraphic &GetGraphic() { return *m_picture; }
    const TDibGraphic &GetDisplayedGraphic() const { return m_displayed; }
    TDibGraphic &GetDisplayedGraphic() { return m_displayed; }
    // Redraws; a new picture also renews the anti-aliased copy and resets
    // the mouse handler. Callers that changed GetGraphic call it with true.
    // Nothing happens without a parent or while the box itself is hidden
    // (a hidden parent form does not count).
    void UpdateImage(bool newPicture);

    int MouseMode() const { return m_mouseMode; }
    void SetMouseMode(int mode);
    TMouseHandler *MouseHandler() const { return m_handler.get(); }

    int ImageCount() const { return m_picture->FrameCount(); }
    int CurrentImage() const { return m_picture->CurrentFrame(); }
    void SetCurrentImage(int n);
    bool Animate() const { return m_animate; }
    // On with more than one image: the images follow each other every
    // FrameDelay ms of the picture; off (or one image) stops.
    void SetAnimate(bool on);

    // For the mouse handlers: the inner image, the scroll positions and
    // scroll bars.
    QWidget *Image() const;
    QPoint ScrollPosition() const;
    void ScrollTo(int h, int v);
    bool ScrollBarsShown() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TScrollBoxImage;
    void CalcZoom();
    void ShowScaled();
    void HideScrollBars();
    void PlaceImage();
    void AnimationTick();
    void ImageMouse(int kind, const TImageMouse &m);

    std::unique_ptr<TDibGraphic> m_picture;
    TDibGraphic m_displayed;
    TDibGraphic m_antiAliasedCopy;
    TResizeTransform m_resize;
    TAntiAliasTransform m_antiAlias;
    TScrollBoxImage *m_image = nullptr; // child of the viewport
    std::unique_ptr<TMouseHandler> m_handler;
    int m_mouseMode = -1;
    QTimer m_timer;
    bool m_animate = false;
    bool m_updating = false;
    QString m_fileName;
    bool m_antiAliased = false;
    TZoomMode m_zoomMode = zmOriginalSize;
    float m_zoomPercent = 100;
    bool m_centered = false;
    QPoint m_imageOffset; // where the image stands before scrolling (centring)
};

/*
 * Implements the transition base: laying an overlay over a control, taking the old picture,
 * running one or two passes of the effect's Transition, and showing the frames. Prepare must come
 * before Execute. It places a TTERenderWindow over the visible part of the area, copies the
 * current screen into it and may take the old picture, and it sets a file-wide flag that marks
 * some transition as prepared. Execute picks a plain cut, one pass or two passes and installs an
 * input guard for abort checks. Its Finish guard always unprepares, restores the running state and
 * fires OnAfterTransition. Frames drawn by Transition reach the screen through PresentChanges,
 * FlushUpdateRect or ShowNewBitmap.
 */
#include "kits/transitions/TransKitEffect.h"

#include "kits/transitions/TransKitInputGuard.h"
#include "kits/transitions/tkRenderControls.h"
#include "kits/transitions/tkRenderDisplay.h"
#include "kits/transitions/tkRenderScreen.h"
#include "kits/transitions/tkRenderTree.h"

#include "platform/base/ScopeGuard.h"
#include "platform/ui/Idle.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Shared by every object: it is set while any one is prepared, and PrepareRenderWindow refuses a
// new preparation while it is set.
bool g_transitionPrepared = false;

// CheckAbort tests input at most this often, measured by m_abortChrono.
constexpr double kAbortTestIntervalMs = 300.0;

}

bool TransitionPrepared() { return g_transitionPrepared; }
void SetTransitionPrepared(bool prepared) { g_transitionPrepared = prepared; }

TTransitionEffect::TTransitionEffect(QObject *owner) : QObject(owner) {}

TTransitionEffect::~TTransitionEffect()
{
    // A run cut short by an exception that also ends the transition.
    m_guard.reset();
    UnPrepare();
}

QString TTransitionEffect::Version() const { return KitVersionText(); }

void TTransitionEffect::SetEnabled(bool v)
{
    m_enabled = v;
    // Disabling drops any preparation and its overlay at once.
    if (!v) UnPrepare();
}

void TTransitionEffect::SetDirection(TTEEffectDirection v)
{
    // Only values 0..15 are tested against the allowed-directions mask; a disallowed direction
    // leaves m_direction unchanged.
    if (v > 15) return;
    if (m_allowedDirections & DirectionBit(v)) m_direction = v;
}

void TTransitionEffect::Assign(const TTransitionEffect &source)
{
    m_milliseconds = source.m_milliseconds;
    m_pass2 = source.m_pass2;
    m_passSetting = source.m_passSetting;
    m_forceScreenCapture = source.m_forceScreenCapture;
    m_clientCoordinatesDefault = source.m_clientCoordinatesDefault;
    // Enabled and Direction go through their setters: copying a disabled state unprepares this
    // object, and a direction this class does not allow is not taken.
    SetEnabled(source.m_enabled);
    m_flickerFreeWhenDisabled = source.m_flickerFreeWhenDisabled;
    SetDirection(source.m_direction);
    m_reversed = source.m_reversed;
    m_abortOnClick = source.m_abortOnClick;
    m_abortOnEscape = source.m_abortOnEscape;
}

TTEEffectDirection TTransitionEffect::ReversedDirection() const
{
    switch (m_direction) {
    case tedRight: return tedLeft;
    case tedLeft: return tedRight;
    case tedDown: return tedUp;
    case tedUp: return tedDown;
    case tedDownRight: return tedUpLeft;
    case tedUpLeft: return tedDownRight;
    case tedDownLeft: return tedUpRight;
    case tedUpRight: return tedDownLeft;
    case tedIn: return tedOut;
    case tedOut: return tedIn;
    case tedNone: break;
    }
    // tedNone has no opposite and is returned unchanged.
    return m_direction;
}

bool TTransitionEffect::EffectiveReversed() const
{
    // Pass2 Reversed flips only the first pass of a two-pass run that has one: with m_reversed
    // false, the first pass runs reversed and the second runs normally once m_inSecondPass is set.
    if (m_pass2.Reversed && GetPasses() == 2 && CanRunFirstPass() && !m_inSecondPass) return !m_reversed;
    return m_reversed;
}

TTEEffectDirection TTransitionEffect::EffectiveDirection() const
{
    return EffectiveReversed() ? ReversedDirection() : m_direction;
}

int TTransitionEffect::GetPasses() const
{
    switch (m_passSetting) {
    case teOnePass: return 1;
    case teTwoPasses: return 2;
    // Palette-dependent runs two passes only on a palette display.
    case tePaletteDependent: return IsPaletteDisplay() ? 2 : 1;
    }
    return 1;
}

TPixelFormat TTransitionEffect::GetPixelFormat() const { return DevicePixelFormat(false); }

QString TTransitionEffect::Description() const { return QString::fromLatin1(metaObject()->className()); }

QString TTransitionEffect::DirectionDescription(TTEEffectDirection direction)
{
    switch (direction) {
    case tedRight: return QStringLiteral("Right");
    case tedLeft: return QStringLiteral("Left");
    case tedDown: return QStringLiteral("Down");
    case tedUp: return QStringLiteral("Up");
    case tedDownRight: return QStringLiteral("Down and right");
    case tedDownLeft: return QStringLiteral("Down and left");
    case tedUpRight: return QStringLiteral("Up and right");
    case tedUpLeft: return QStringLiteral("Up and left");
    case tedIn: return QStringLiteral("In");
    case tedOut: return QStringLiteral("Out");
    case tedNone: break;
    }
    return QString();
}

// --- Preparing.

TRect TTransitionEffect::WidenedRect(const TRect &r) const
{
    // Only the width changes, to what GetBitmapWidth gives for it; left, top and height stay as
    // given.
    return Bounds(r.Left, r.Top, GetBitmapWidth(r.Width()), r.Height());
}

bool TTransitionEffect::PrepareRenderWindow(QWidget *control, TRect rect)
{
    if (m_renderWindowShown) RemoveRenderWindow();
    if (!control) return false;
    // Nothing is prepared when neither the effect nor the flicker-free cut is wanted, or when some
    // transition already holds the file-wide flag.
    if (!(m_enabled || m_flickerFreeWhenDisabled) || g_transitionPrepared) return false;

    m_clientCoordinates = m_clientCoordinatesDefault;
    // The overlay goes on the control's parent, so that the control itself
    // can be shown, hidden or moved beneath it.
    auto climb = [&] {
        rect = rect.Offset(control->x(), control->y());
        control = control->parentWidget();
        m_clientCoordinates = true;
    };
    // A child control is swapped for its parent, with rect moved into the parent's coordinates by
    // the control's position.
    if (!control->isWindow() && control->parentWidget()) climb();
    if (!control->isVisible()) return false;
    // A page's overlay goes on the page host, so that changing pages happens beneath it.
    if (!control->isWindow() && qobject_cast<QStackedWidget *>(control->parentWidget())) climb();

    const TPoint offset = NonClientOffset(control);
    // A rect in non-client coordinates that fits the control once shifted by the offset becomes
    // client-relative: offset (4,20) and rect (10,30)-(110,130) become (6,10)-(106,110) when the
    // control is at least 106 by 110.
    if (!m_clientCoordinates && offset.X >= rect.Left && offset.Y >= rect.Top &&
        control->width() >= rect.Right - offset.X && control->height() >= rect.Bottom - offset.Y) {
        rect = rect.Offset(-offset.X, -offset.Y);
        m_clientCoordinates = true;
    }
    // The overlay, the old and the new pictures and the work bitmap cover only
    // what can be seen of the area: over a control far larger than the
    // screen each would be a picture of its whole size.
    if (m_clientCoordinates && !rect.IsEmpty()) {
        rect = Intersection(rect, ShownArea(control));
        if (rect.IsEmpty()) return false;
    }
    // A rect with negative size gives a zero-size overlay rather than a negative one.
    const int width = std::max(rect.Width(), 0), height = std::max(rect.Height(), 0);
    TPoint screen = ClientToScreenPoint(control, rect.TopLeft());
    // Non-client coordinates count from the window's outer corner, so the offset is subtracted
    // from the screen point of the client origin.
    if (!m_clientCoordinates) screen = screen - offset;
    m_screenRect = Bounds(screen.X, screen.Y, width, height);
    // What is pending paints now, so the screen and the old picture agree.
    QCoreApplication::sendPostedEvents(control->window(), QEvent::UpdateRequest);

    QWidget *parent = nullptr;
    QWidget *above = nullptr; // the sibling the overlay lies directly above
    // In client coordinates the overlay is a child of the control; otherwise it is a sibling above
    // the control, or has no parent when the control is itself a window.
    if (m_clientCoordinates) {
        parent = control;
    } else if (!control->isWindow() && control->parentWidget()) {
        parent = control->parentWidget();
        above = control;
    }
    m_control = control;
    TPoint client = ScreenToClientPoint(control, m_screenRect.TopLeft());
    if (!m_clientCoordinates) client = client + offset;
    // m_controlRect covers the same area as m_screenRect in the control's coordinates; RenderArea
    // and the intermediate picture use it.
    m_controlRect = Bounds(client.X, client.Y, width, height);

    try {
        auto *overlay = new TTERenderWindow(parent, control);
        m_renderWindow = overlay;
        m_front = overlay->Front();
        // setGeometry takes parent coordinates, or screen coordinates for an overlay without a
        // parent.
        const QPoint topLeft = parent ? parent->mapFromGlobal(ToQPoint(m_screenRect.TopLeft())) : ToQPoint(m_screenRect.TopLeft());
        overlay->setGeometry(QRect(topLeft, QSize(width, height)));
        // The screen keeps what it shows now: the overlay holds it.
        overlay->SetPicture(*CaptureScreen(m_screenRect, pf32bit));
        // The captured picture counts as already shown, so the first PresentChanges does not
        // repaint it.
        m_front->ClearChanged();
        if (above) {
            const QObjectList &siblings = parent->children();
            // Qt keeps children in stacking order, so going under the first widget after the
            // control puts the overlay just above it but below the siblings that already covered
            // it.
            auto it = std::find(siblings.begin(), siblings.end(), above);
            for (++it; it != siblings.end(); ++it) {
                auto *w = qobject_cast<QWidget *>(*it);
                if (w && w != overlay && !w->isWindow()) {
                    overlay->stackUnder(w);
                    break;
                }
            }
        }
        overlay->show();
        m_renderWindowShown = true;
        return true;
    } catch (...) {
        // A failure leaves no overlay behind; the exception is rethrown to the caller.
        RemoveRenderWindow();
        throw;
    }
}

std::unique_ptr<TBitmap> TTransitionEffect::TakeScreenArea(const TRect &screenRect) const
{
    // Over exactly the overlay, the screen shows the overlay's buffer.
    if (m_renderWindow && m_front && screenRect == m_screenRect) {
        auto bitmap = std::make_unique<TBitmap>();
        InitBitmap(*bitmap, nullptr, screenRect.Width(), GetPixelFormat(), screenRect.Height());
        bitmap->Canvas().BitBlt(0, 0, screenRect.Width(), screenRect.Height(), m_front->Canvas(), 0, 0, SRCCOPY);
        return bitmap;
    }
    return CaptureScreen(screenRect, GetPixelFormat());
}

std::unique_ptr<TBitmap> TTransitionEffect::CaptureScreen(const TRect &screenRect, TPixelFormat format) const
{
    if (m_screenSource) {
        // A screen source that returns null falls back to a real capture.
        if (std::unique_ptr<TBitmap> picture = m_screenSource(screenRect, format)) return picture;
    }
    return CaptureScreenArea(screenRect, format);
}

std::unique_ptr<TBitmap> TTransitionEffect::RenderArea() const
{
    // The control paints its widened area off screen, so the picture does not depend on what
    // covers it on the screen.
    std::unique_ptr<TBitmap> bitmap = RenderControlArea(m_control, WidenedRect(m_controlRect), m_clientCoordinates, GetPixelFormat());
    // A control that is gone shows nothing of its own: the transition still
    // gets a picture, the one on the screen.
    if (!bitmap) bitmap = CaptureScreenArea(WidenedRect(m_screenRect), GetPixelFormat());
    return bitmap;
}

bool TTransitionEffect::Prepare(QWidget *control, const TRect &rect)
{
    if (m_prepared) UnPrepare();
    if (!PrepareRenderWindow(control, rect)) return false;
    m_prepared = true;
    // Both flags are set before the old picture is taken, so the UnPrepare in the handler below
    // clears them if that step throws.
    g_transitionPrepared = true;
    try {
        if (m_enabled && UsesOldImage()) {
            // The screen is captured when forced, when an inexact picture will do, or when nothing
            // covers the area; otherwise the control is rendered to get content that is not
            // hidden.
            if (m_forceScreenCapture || !NeedsExactOldImage() || !IsAreaObscured(m_control, m_screenRect)) {
                // On a palette display a one-pass run takes it in Execute,
                // after the palettes have been realised.
                if (!(GetPasses() == 1 && GetPixelFormat() == pf8bit)) m_oldImage = TakeScreenArea(WidenedRect(m_screenRect));
            } else {
                m_oldImage = RenderArea();
            }
        }
    } catch (...) {
        UnPrepare();
        throw;
    }
    // Always true here: every failure has already returned or thrown.
    return m_prepared;
}

void TTransitionEffect::UnPrepare()
{
    m_oldImage.reset();
    m_intermediateImage.reset();
    m_newImage.reset();
    // The file-wide flag is cleared only by the object that set it.
    if (m_prepared) {
        m_prepared = false;
        g_transitionPrepared = false;
    }
    RemoveRenderWindow();
}

void TTransitionEffect::RemoveRenderWindow()
{
    // Clearing m_front and m_control as well leaves no overlay state, so a later
    // PrepareRenderWindow starts afresh.
    delete m_renderWindow.data();
    m_renderWindow = nullptr;
    m_front.reset();
    m_renderWindowShown = false;
    m_control = nullptr;
}

// --- Running.

TPalette TTransitionEffect::SelectWindowPalette(const TPalette &palette)
{
    TCanvas &canvas = m_front->Canvas();
    // The canvas's previous palette is returned so the caller can restore it with
    // RestoreWindowPalette after the pass.
    const TPalette previous = canvas.SelectPalette(palette, true);
    canvas.RealizePalette();
    m_front->SetPalette(palette);
    return previous;
}

void TTransitionEffect::RestoreWindowPalette(const TPalette &previous) { m_front->Canvas().SelectPalette(previous, true); }

void TTransitionEffect::Fire(const TNotifyEvent &event)
{
    if (event) event(this);
}

void TTransitionEffect::CreateIntermediateImage()
{
    // Only an enabled, prepared two-pass run with a control needs the middle picture.
    if (!m_enabled || !m_prepared || !m_control || GetPasses() != 2) return;
    if (m_pass2.UseSolidColor) {
        // The solid bitmap takes the old picture's palette when there is one, so both pictures of
        // the first pass share it.
        const TPalette oldPalette = m_oldImage ? m_oldImage->Palette() : TPalette();
        m_intermediateImage = CreateSolidBitmap(m_control, GetBitmapWidth(m_controlRect.Width()), m_controlRect.Height(), GetPixelFormat(),
                                                oldPalette.IsEmpty() ? nullptr : &oldPalette, m_pass2.SolidColor);
    } else {
        m_intermediateImage = RenderArea();
    }
}

TBitmap *TTransitionEffect::PrepareWorkBitmap(std::unique_ptr<TBitmap> &owned)
{
    // The old picture may not have been taken in Prepare (the one-pass palette case), so it is
    // captured here, after the palettes are realised.
    if (!m_oldImage && UsesOldImage()) m_oldImage = TakeScreenArea(WidenedRect(m_screenRect));
    if (!NeedsWorkBitmap()) return nullptr;
    // An effect that draws in place gets the old picture itself as its work bitmap; nothing is
    // allocated.
    if (UsesOldImage() && DrawsInPlace()) return m_oldImage.get();
    owned = std::make_unique<TBitmap>();
    // The width is widened like the pictures', and the height comes from the overlay.
    InitBitmap(*owned, nullptr, GetBitmapWidth(m_controlRect.Width()), GetPixelFormat(), m_front->Bounds().Height());
    return owned.get();
}

TTETransitionData TTransitionEffect::MakeData(TBitmap *work, TBitmap *oldBitmap, TBitmap *newBitmap) const
{
    TTETransitionData data;
    data.WorkBitmap = work;
    data.OldBitmap = oldBitmap;
    data.NewBitmap = newBitmap;
    data.WindowCanvas = &m_front->Canvas();
    data.Width = m_front->Bounds().Width();
    data.Height = m_front->Bounds().Height();
    data.PixelFormat = GetPixelFormat();
    data.HighColor = IsHighColorDisplay();
    return data;
}

void TTransitionEffect::RunPass(TTETransitionData &data)
{
    // The abort clock counts from the start of each pass; the guard stops it whether Transition
    // returns or throws.
    m_abortChrono.Reset();
    m_abortChrono.Start();
    {
        ScopeGuard resetChrono([this] { m_abortChrono.Reset(); });
        Transition(data);
    }
    // Whatever is still marked changed is shown at the end of the pass.
    PresentChanges();
}

void TTransitionEffect::RunDisabledCut()
{
    // A disabled run renders the new picture and copies it onto the overlay in a single step.
    RealizeControlPalettes(m_control, false);
    m_newImage = RenderArea();
    const TPalette previous = SelectWindowPalette(m_newImage->Palette());
    const TRect all = m_front->Bounds();
    m_front->Canvas().BitBlt(0, 0, all.Width(), all.Height(), m_newImage->Surface(), 0, 0, SRCCOPY);
    RestoreWindowPalette(previous);
    PresentChanges();
}

void TTransitionEffect::RunOnePass()
{
    RealizeControlPalettes(m_control, false);
    if (RerendersNewImage()) m_newImage = RenderArea();
    const TBitmap *paletteSource = m_newImage ? m_newImage.get() : m_oldImage.get();
    const TPalette previous = SelectWindowPalette(paletteSource ? paletteSource->Palette() : TPalette());
    std::unique_ptr<TBitmap> owned;
    TBitmap *work = PrepareWorkBitmap(owned);
    // On a palette display the owned work bitmap takes the new picture's palette.
    if (owned && m_newImage && IsPaletteDisplay()) owned->SetPalette(m_newImage->Palette());
    TTETransitionData data = MakeData(work, m_oldImage.get(), m_newImage.get());
    Fire(OnStartTransition);
    RunPass(data);
    Fire(OnEndTransition);
    RestoreWindowPalette(previous);
}

void TTransitionEffect::RunTwoPasses()
{
    if (!m_intermediateImage) CreateIntermediateImage();
    const int32_t savedMilliseconds = m_milliseconds;
    // Distributed time halves the duration of each pass, so 1000 ms gives two 500 ms passes; the
    // guard restores the full value even if a pass throws.
    if (m_pass2.DistributedTime) m_milliseconds = m_milliseconds / 2;
    ScopeGuard restoreMilliseconds([this, savedMilliseconds] { m_milliseconds = savedMilliseconds; });
    {
        std::unique_ptr<TBitmap> owned;
        TBitmap *work = PrepareWorkBitmap(owned);
        {
            TTETransitionData data = MakeData(work, m_oldImage.get(), m_intermediateImage.get());
            TPalette previous = m_front->Canvas().SelectedPalette();
            if (m_intermediateImage && !m_intermediateImage->Palette().IsEmpty())
                previous = SelectWindowPalette(m_intermediateImage->Palette());
            // Without a first pass, the overlay's own palette is selected instead and the
            // intermediate picture is copied straight in below.
            if (CanRunFirstPass()) {
                Fire(OnStartTransition);
                RunPass(data);
            } else {
                SelectWindowPalette(m_front->Palette());
            }
            // Whether or not the first pass ran, the overlay ends this stage showing exactly the
            // intermediate picture.
            if (data.NewBitmap)
                data.Canvas().BitBlt(0, 0, data.Width, data.Height, data.NewBitmap->Surface(), 0, 0, SRCCOPY);
            RestoreWindowPalette(previous);
            PresentChanges();
        }

        // The old picture is no longer needed; setting m_inSecondPass before the second pass stops
        // EffectiveReversed from flipping.
        m_oldImage.reset();
        m_inSecondPass = true;
        RealizeControlPalettes(m_control, false);
        if (RerendersNewImage()) m_newImage = RenderArea();
        // The intermediate picture is the second pass's old picture and, when no work bitmap is
        // owned, also its work bitmap.
        TBitmap *secondWork = m_intermediateImage.get();
        if (owned) {
            if (IsPaletteDisplay()) {
                const TBitmap *source = m_newImage ? m_newImage.get() : m_intermediateImage.get();
                owned->SetPixelFormat(pf8bit);
                if (source) owned->SetPalette(source->Palette());
            }
            secondWork = owned.get();
        }
        TTETransitionData data = MakeData(secondWork, m_intermediateImage.get(), m_newImage.get());
        // The intermediate picture takes the new picture's palette so both pictures of the second
        // pass share it.
        if (m_intermediateImage && m_newImage) m_intermediateImage->SetPalette(m_newImage->Palette());
        const TPalette previous = SelectWindowPalette(m_intermediateImage ? m_intermediateImage->Palette() : TPalette());
        // OnStartTransition fires once per run: here only when the first pass did not fire it.
        if (!CanRunFirstPass()) Fire(OnStartTransition);
        RunPass(data);
        Fire(OnEndTransition);
        RestoreWindowPalette(previous);
    }
}

void TTransitionEffect::Execute()
{
    Fire(OnBeforeTransition);
    // Finish runs on every return and every exception below, even when nothing was prepared.
    ScopeGuard finish([this] { Finish(); });
    {
        if (!m_enabled && !m_flickerFreeWhenDisabled) return;
        if (!m_prepared) {
            RemoveRenderWindow();
            return;
        }
        m_aborted = false;
        m_inSecondPass = false;
        m_updateRect = TRect();
        // The earlier running state is kept so Finish can restore it.
        m_wasRunning = Transition::Running();
        Transition::SetRunning(true);
        m_guard = std::make_unique<TTEInputGuard>();

        TTERenderWindow *overlay = m_renderWindow;
        // A parented overlay that has been hidden in the meantime gets no run, but Finish still
        // cleans it up.
        if (overlay && (overlay->isWindow() || overlay->isVisible())) {
            if (!m_enabled) RunDisabledCut();
            else if (GetPasses() == 2) RunTwoPasses();
            else RunOnePass();
            // The changed control paints beneath the overlay, then the
            // overlay goes and the control shows through.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            if (m_renderWindow) m_renderWindow->hide();
            if (m_control) RefreshControl(m_control);
        }
    }
}

void TTransitionEffect::Finish()
{
    m_inSecondPass = false;
    if (m_guard) {
        // Button presses and releases on the overlay were meant for the
        // transition: once it is gone they would reach the control beneath.
        m_guard->Pump();
        m_guard->DiscardMouseButtonsOn(m_renderWindow);
    }
    UnPrepare();
    // A guard exists only if Execute got far enough to change the running state, so only then is
    // that state restored.
    if (m_guard) {
        m_guard.reset();
        Transition::SetRunning(m_wasRunning);
    }
    Fire(OnAfterTransition);
}

void TTransitionEffect::CheckAbort()
{
    if (!m_abortOnClick && !m_abortOnEscape && !OnAbortQuery) return;
    // Within 300 ms of the last check nothing is tested: at 250 ms elapsed it returns at once; at
    // 350 ms it checks and restarts the clock.
    if (m_abortChrono.Elapsed() <= kAbortTestIntervalMs) return;
    if (m_guard && (m_abortOnClick || m_abortOnEscape)) m_guard->Pump();
    // The program's own input handling may end any run its user may cut short.
    if (m_abortOnClick || m_abortOnEscape) m_aborted = m_guard && m_guard->TakeAbortRequest();
    if (m_abortOnClick && !m_aborted) m_aborted = m_guard && m_guard->TakeLeftPressOn(m_renderWindow);
    if (m_abortOnEscape && !m_aborted) m_aborted = m_guard && m_guard->TakeEscape();
    if (!m_aborted && OnAbortQuery) OnAbortQuery(this, this, m_aborted);
    m_abortChrono.Reset();
    m_abortChrono.Start();
}

// --- Putting frames on the screen.

void TTransitionEffect::PresentArea(const TRect &rect)
{
    if (m_renderWindow) m_renderWindow->Present(rect);
}

void TTransitionEffect::PresentChanges()
{
    // If nothing was drawn since the last present, nothing is sent.
    if (!m_front || !m_front->Changed()) return;
    const TRect all = m_front->Bounds();
    // An empty update rect stands for the whole overlay.
    const TRect r = m_updateRect.IsEmpty() ? all : Intersection(m_updateRect, all);
    m_front->ClearChanged();
    m_updateRect = TRect();
    m_unchangedRect = TRect();
    PresentArea(r);
}

void TTransitionEffect::FlushUpdateRect(bool full)
{
    if (!m_front) return;
    if (!m_flushFrames || !m_dirtyBitmap) {
        // The frame was drawn on the overlay itself (or not at all).
        PresentChanges();
        return;
    }
    const TRect whole(0, 0, m_dirtyBitmap->Width(), m_dirtyBitmap->Height());
    const TRect r = (full || m_updateRect.IsEmpty()) ? whole : m_updateRect;
    TCanvas &canvas = m_front->Canvas();
    // With an unchanged rect set, only the update rect minus that rect (their XOR) is copied,
    // through a clip; full copies the whole dirty bitmap.
    if (!m_unchangedRect.IsEmpty()) {
        TRegion changed(m_updateRect);
        changed.Xor(TRegion(m_unchangedRect));
        canvas.SelectClipRegion(changed);
    }
    canvas.SelectPalette(m_front->Palette(), true);
    canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), m_dirtyBitmap->Surface(), r.Left, r.Top, SRCCOPY);
    canvas.RemoveClip();
    m_updateRect = TRect();
    m_unchangedRect = TRect();
    m_front->ClearChanged();
    // The presented area is clipped to the overlay, since the dirty bitmap can be larger than it.
    PresentArea(Intersection(r, m_front->Bounds()));
}

void TTransitionEffect::ShowNewBitmap(const TTETransitionData &data)
{
    if (!m_front) return;
    TCanvas &canvas = m_front->Canvas();
    canvas.SelectPalette(m_front->Palette(), true);
    // The whole new picture is copied and the whole overlay presented, whatever update rect is
    // pending.
    if (data.NewBitmap) canvas.BitBlt(0, 0, data.Width, data.Height, data.NewBitmap->Surface(), 0, 0, SRCCOPY);
    m_front->ClearChanged();
    PresentArea(m_front->Bounds());
}

#pragma once
// The base of every transition: an animated change of a rectangular area of
// a widget from its old picture to its new one.
//
// The run cycle every caller follows: create the transition, set its
// properties, Prepare(control, rect), change the control (show, hide or
// repaint what is to appear), Execute when Prepared, read Aborted, free it.
// Prepare lays an overlay (TTERenderWindow) over the area that keeps showing
// the old picture while the control changes underneath; Execute renders the
// control's new state off-screen, lets the concrete transition draw the
// frames from the old picture to the new one (into a work bitmap copied to
// the overlay, or onto the overlay itself), puts each finished frame on the
// screen, then removes the overlay and lets the control repaint. All of it
// runs synchronously on the user-interface thread; while Execute runs, the
// process-wide Transition::Running flag is set and an input guard holds
// user input back (a left click on the overlay or Escape can abort the run
// when asked for; other input reaches the application after the run).
//
// Only one transition in the process can be prepared at a time: a second
// Prepare returns false and leaves the caller to change its control without
// a transition.
//
// Descendants declare Q_OBJECT, so that their class name (the default
// Description) is their own.
#include "kits/transitions/TransKitRenderWindow.h"
#include "kits/transitions/tkChrono.h"
#include "kits/transitions/tkRenderBitmaps.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class TTEInputGuard;

enum TTEEffectDirection : uint8_t {
    tedNone, tedRight, tedLeft, tedDown, tedUp, tedDownRight, tedDownLeft, tedUpRight, tedUpLeft, tedIn, tedOut
};

enum TTEPassSettingType : uint8_t { teOnePass, teTwoPasses, tePaletteDependent };

// The set bit of one direction in an allowed-direction set.
constexpr uint16_t DirectionBit(TTEEffectDirection d) { return static_cast<uint16_t>(1u << d); }

// Options of the second pass of a two-pass run.
struct TTEPass2OptionsType {
    bool DistributedTime = false; // each pass gets half of Milliseconds
    bool Reversed = false;        // the first pass runs in the opposite sense
    bool UseSolidColor = true;    // the picture between the passes is a solid colour, else the control
    TColor SolidColor = teControlColor;
};

// What one pass draws from. The engine owns the bitmaps.
struct TTETransitionData {
    TBitmap *WorkBitmap = nullptr; // frames are drawn here when there is one
    TBitmap *OldBitmap = nullptr;  // the picture at the start of the pass
    TBitmap *NewBitmap = nullptr;  // the picture at the end of the pass
    TCanvas *WindowCanvas = nullptr; // the overlay's canvas
    int Width = 0;                 // the overlay's size
    int Height = 0;
    TPixelFormat PixelFormat = pfDevice;
    bool HighColor = true; // the display has more than 8 bits per pixel

    // The frame canvas: the work bitmap's, else the overlay's.
    TCanvas &Canvas() const { return WorkBitmap ? WorkBitmap->Canvas() : *WindowCanvas; }
};

class TTransitionEffect : public QObject {
    Q_OBJECT
    // The published settings that a plain value sets, by name (probes and
    // editors set them through QObject::setProperty).
    Q_PROPERTY(bool AbortOnClick READ AbortOnClick WRITE SetAbortOnClick)
    Q_PROPERTY(bool AbortOnEscape READ AbortOnEscape WRITE SetAbortOnEscape)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool FlickerFreeWhenDisabled READ FlickerFreeWhenDisabled WRITE SetFlickerFreeWhenDisabled)
    Q_PROPERTY(bool Reversed READ Reversed WRITE SetReversed)
    Q_PROPERTY(int PassSetting READ PassSettingValue WRITE SetPassSettingValue)
public:
    using TNotifyEvent = std::function<void(TTransitionEffect *sender)>;
    using TAbortQueryEvent = std::function<void(TTransitionEffect *sender, TTransitionEffect *transition, bool &abort)>;

    explicit TTransitionEffect(QObject *owner = nullptr);
    // Releases a prepared run.
    ~TTransitionEffect() override;

    // --- Published properties.
    bool AbortOnClick() const { return m_abortOnClick; }
    void SetAbortOnClick(bool v) { m_abortOnClick = v; }
    bool AbortOnEscape() const { return m_abortOnEscape; }
    void SetAbortOnEscape(bool v) { m_abortOnEscape = v; }
    bool Enabled() const { return m_enabled; }
    // Setting it false releases a prepared run.
    void SetEnabled(bool v);
    bool FlickerFreeWhenDisabled() const { return m_flickerFreeWhenDisabled; }
    void SetFlickerFreeWhenDisabled(bool v) { m_flickerFreeWhenDisabled = v; }
    TTEPass2OptionsType &Pass2Options() { return m_pass2; }
    const TTEPass2OptionsType &Pass2Options() const { return m_pass2; }
    TTEPassSettingType PassSetting() const { return m_passSetting; }
    void SetPassSetting(TTEPassSettingType v) { m_passSetting = v; }
    // The same as a number (0 one pass, 1 two passes, 2 two on palette
    // displays); other values are not taken.
    int PassSettingValue() const { return m_passSetting; }
    void SetPassSettingValue(int v)
    {
        if (v >= teOnePass && v <= tePaletteDependent) m_passSetting = static_cast<TTEPassSettingType>(v);
    }
    // "Version 2.5 beta 5".
    QString Version() const;

    TNotifyEvent OnBeforeTransition; // before anything else
    TNotifyEvent OnStartTransition;  // right before the first animated pass
    TNotifyEvent OnEndTransition;    // after the last pass
    TNotifyEvent OnAfterTransition;  // always at the very end
    TAbortQueryEvent OnAbortQuery;   // from CheckAbort

    // --- Members descendants publish or callers read.
    TTEEffectDirection Direction() const { return m_direction; }
    // Stores the direction when it is in the allowed set.
    void SetDirection(TTEEffectDirection v);
    uint16_t AllowedDirections() const { return m_allowedDirections; }
    bool Reversed() const { return m_reversed; }
    void SetReversed(bool v) { m_reversed = v; }
    // The duration of a pass; 0 or less runs the frames unpaced.
    int32_t Milliseconds() const { return m_milliseconds; }
    void SetMilliseconds(int32_t v) { m_milliseconds = v; }
    bool Prepared() const { return m_prepared; }
    bool Aborted() const { return m_aborted; }
    // Whether rectangles given to Prepare are in the control's client
    // coordinates (true) or window coordinates.
    bool ClientCoordinatesDefault() const { return m_clientCoordinatesDefault; }
    void SetClientCoordinatesDefault(bool v) { m_clientCoordinatesDefault = v; }
    // Take the old picture from the screen even when the area is obscured.
    bool ForceScreenCapture() const { return m_forceScreenCapture; }
    void SetForceScreenCapture(bool v) { m_forceScreenCapture = v; }

    // --- The run cycle.
    // Covers rect of the control with the overlay and takes the old picture;
    // returns Prepared. False when the control's window is not visible,
    // another transition is prepared, or the transition neither runs nor
    // cuts when disabled. An exception releases everything and passes on.
    bool Prepare(QWidget *control, const TRect &rect);
    // Runs a prepared transition; it always ends unprepared.
    void Execute();
    // Frees the pictures and the overlay; clears Prepared.
    void UnPrepare();
    void RemoveRenderWindow();

    // Copies the settings (not the events) of another transition; a direction
    // this class does not allow is not taken.
    virtual void Assign(const TTransitionEffect &source);

    // Not Reversed while the first pass of a two-pass run is drawn reversed.
    bool EffectiveReversed() const;
    TTEEffectDirection EffectiveDirection() const;
    // 1 or 2 (two-pass runs; palette-dependent: 2 on an 8-bit display).
    int GetPasses() const;
    // The abort test before each frame: at most every 300 ms, looks for a
    // left click on the overlay (AbortOnClick) and for Escape (AbortOnEscape),
    // then asks OnAbortQuery.
    void CheckAbort();
    // Copies the changed part of DirtyBitmap to the overlay and puts the
    // frame on the screen.
    void FlushUpdateRect(bool full);

    // "Right", "Left", ... for the directions; empty for tedNone.
    static QString DirectionDescription(TTEEffectDirection direction);

    // --- Virtual operations, in slot order.
    virtual TTEEffectDirection ReversedDirection() const;
    virtual int GetBitmapWidth(int width) const { return width; }
    virtual TPixelFormat GetPixelFormat() const;
    virtual bool RerendersNewImage() const { return true; }
    virtual bool UsesOldImage() const { return true; }
    virtual bool NeedsExactOldImage() const { return true; }
    virtual bool NeedsWorkBitmap() const { return false; }
    virtual bool DrawsInPlace() const { return false; }
    virtual QString Description() const;
    virtual QString GetEditorClassName() const { return QStringLiteral("TTransitionEffectEditor"); }
    virtual bool CanRunFirstPass() const { return true; }

    // --- Per-run state.
    QWidget *Control() const { return m_control; }
    const TRect &ScreenRect() const { return m_screenRect; }
    const TRect &ControlRect() const { return m_controlRect; }
    bool ClientCoordinates() const { return m_clientCoordinates; }
    TTERenderWindow *RenderWindow() const { return m_renderWindow; }
    bool RenderWindowShown() const { return m_renderWindowShown; }
    TBitmap *OldImage() const { return m_oldImage.get(); }
    TBitmap *IntermediateImage() const { return m_intermediateImage.get(); }
    TBitmap *NewImage() const { return m_newImage.get(); }
    bool InSecondPass() const { return m_inSecondPass; }
    // What the current frame changed (empty: the whole area) and the part of
    // it that stayed as it was.
    const TRect &UpdateRect() const { return m_updateRect; }
    void SetUpdateRect(const TRect &r) { m_updateRect = r; }
    const TRect &UnchangedRect() const { return m_unchangedRect; }
    void SetUnchangedRect(const TRect &r) { m_unchangedRect = r; }
    TBitmap *DirtyBitmap() const { return m_dirtyBitmap; }
    bool FlushFrames() const { return m_flushFrames; }
    void SetFlushFrames(bool v) { m_flushFrames = v; }

protected:
    // Draws the whole pass.
    virtual void Transition(TTETransitionData &data) = 0;
    // Puts rect of the overlay on the screen (a synchronous repaint).
    virtual void PresentArea(const TRect &rect);

    void SetAllowedDirections(uint16_t set) { m_allowedDirections = set; }
    void SetDirtyBitmap(TBitmap *b) { m_dirtyBitmap = b; }
    // Copies the whole new picture onto the overlay and shows it: how every
    // pass ends.
    void ShowNewBitmap(const TTETransitionData &data);
    // Shows what was drawn on the overlay since it last went to the screen:
    // UpdateRect, or all of it when that is empty.
    void PresentChanges();

private:
    bool PrepareRenderWindow(QWidget *control, TRect rect);
    TRect WidenedRect(const TRect &r) const;
    std::unique_ptr<TBitmap> TakeScreenArea(const TRect &screenRect) const;
    std::unique_ptr<TBitmap> RenderArea() const;
    void CreateIntermediateImage();
    TBitmap *PrepareWorkBitmap(std::unique_ptr<TBitmap> &owned);
    TTETransitionData MakeData(TBitmap *work, TBitmap *oldBitmap, TBitmap *newBitmap) const;
    void RunPass(TTETransitionData &data);
    void RunDisabledCut();
    void RunTwoPasses();
    void RunOnePass();
    // Selects the palette into the overlay's canvas as a background palette,
    // realises it and remembers it as the overlay's; returns the previous one.
    TPalette SelectWindowPalette(const TPalette &palette);
    void RestoreWindowPalette(const TPalette &previous);
    void Finish();
    void Fire(const TNotifyEvent &event);

    bool m_abortOnClick = false;
    bool m_abortOnEscape = false;
    bool m_enabled = true;
    bool m_flickerFreeWhenDisabled = false;
    TTEPass2OptionsType m_pass2;
    TTEPassSettingType m_passSetting = teOnePass;
    TTEEffectDirection m_direction = tedNone;
    uint16_t m_allowedDirections = DirectionBit(tedNone);
    bool m_reversed = false;
    int32_t m_milliseconds = 0;
    bool m_prepared = false;
    bool m_aborted = false;
    bool m_clientCoordinatesDefault = true;
    bool m_forceScreenCapture = false;
    bool m_flushFrames = true;

    QPointer<QWidget> m_control;
    TRect m_screenRect;
    TRect m_controlRect;
    bool m_clientCoordinates = true;
    QPointer<TTERenderWindow> m_renderWindow;
    std::shared_ptr<TTEFrontBuffer> m_front; // the overlay's buffer, kept for the run
    bool m_renderWindowShown = false;
    std::unique_ptr<TBitmap> m_oldImage;
    std::unique_ptr<TBitmap> m_intermediateImage;
    std::unique_ptr<TBitmap> m_newImage;
    bool m_inSecondPass = false;
    TRect m_updateRect;
    TRect m_unchangedRect;
    TBitmap *m_dirtyBitmap = nullptr;
    TTEChrono m_abortChrono;
    std::unique_ptr<TTEInputGuard> m_guard;
    bool m_wasRunning = false; // the process-wide running flag before Execute
};

// True from a successful Prepare until UnPrepare of that transition.
bool TransitionPrepared();
// For code that shows a window itself and must keep transitions out meanwhile.
void SetTransitionPrepared(bool prepared);

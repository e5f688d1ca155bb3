/*
 * Prepares a slide on a worker thread and shows it. Prepare keeps the loaded geometry, resolves
 * picture paths and scales image slides to the screen, then starts Execute. Execute runs loading,
 * rendering, background centring and palette reduction on the main thread through TMainThreadJobs,
 * and resamples pictures on the worker. Run waits for the worker while serving its main-thread
 * jobs, then shows the slide, releases deferred sounds and hooks links, and IsFinished times the
 * slide out. Cleanup stops the worker and puts back the geometry Prepare changed, so the node can
 * be prepared again.
 */
#include "Src/Replayer/Players/FramePlayer_QVV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/StretchedPicture.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixGfxConv.h"
#include "Src/Replayer/Players/AudioChannels_QVV.h"
#include "Src/Replayer/Players/FrameDisplay.h"
#include "Src/Replayer/Players/FrameFit_QVV.h"
#include "Src/Replayer/Players/LoadGraphic_QVV.h"
#include "Src/Replayer/Players/MainThreadJobs_QVV.h"
#include "Src/Replayer/Players/MergePalettes_QVV.h"
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "Src/Replayer/Players/ReplayerCursors.h"
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Screen.h"

#include <typeinfo>
#include <utility>

namespace {

// Reads a project property as a bool; it is false when there is no node or no project.
bool ProjectBool(TQVNodeData *node, const char *name)
{
    TPrjData *project = node ? node->GetProject() : nullptr;
    return project && project->Properties().ValueByName(QString::fromLatin1(name))->GetBool();
}

// This must be called inside a catch block: the bare throw rethrows the exception being handled so
// that it can be turned into text.
QString ErrorText()
{
    try {
        throw;
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A job for the main thread that the preparation cannot do without: when the
// queue is cancelled (the player is being stopped) the worker ends.
struct TStopped {};
// Synchronize returns false once the queue is cancelled. The thrown TStopped unwinds the worker
// into Execute, which ends without marking the player prepared.
void OnMain(std::function<void()> job)
{
    if (!TMainThreadJobs::Instance().Synchronize(std::move(job))) throw TStopped();
}

}

TFramePlayer::TFramePlayer(IPlayerHost &host, TQVNodeData *node, int index, IFrameDisplay &display,
                           TAudioChannels *channels)
    : TQVPlayer(host, node, index), m_display(display), m_channels(channels)
{
}

// The worker's jobs capture this, so the worker is stopped before the player goes.
TFramePlayer::~TFramePlayer() { StopPreparation(); }

TFrameNodeData *TFramePlayer::GetFrameNode() const { return dynamic_cast<TFrameNodeData *>(Node); }

void TFramePlayer::StopPreparation()
{
    if (!m_thread.joinable()) return;
    // Stop first, then release a worker blocked on a main-thread step, then
    // wait for it: only then may the node and the player go.
    m_stop = true;
    TMainThreadJobs::Instance().Cancel();
    m_thread.join();
    m_end.reset();
    // Reopening lets later jobs run again, from this player or any other.
    TMainThreadJobs::Instance().Reopen();
    m_stop = false;
    // A worker that completed leaves the player prepared. One that was cut short is marked as not
    // preparing, so a later Prepare is not refused.
    if (!Prepared) Preparing = false;
}

void TFramePlayer::Prepare()
{
    // A call made while the player is prepared or preparing does nothing.
    if (Prepared || Preparing) return;
    TQVPlayer::Prepare();
    // The thread of an earlier preparation.
    JoinWorker();
    // This runs before any scaling below, and m_loaded keeps it to once, so the kept geometry is
    // the one as loaded even across repeated preparations.
    KeepLoadedGeometry();
    TFrameNodeData *frame = GetFrameNode();
    // Picture file names are resolved against the project file before the worker reads them.
    for (int i = 0; i < frame->GetObjectCount(); ++i)
        if (auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(i)))
            if (!image->GetNormPictFileName().isEmpty())
                image->SetNormPictFileName(ResolveMediaPath(image->GetNormPictFileName(), Host().ProjectFileName()));
    if (frame->GetWasImageSlide()) {
        const QSize screen = m_display.ScreenSize();
        const QSize size(frame->GetFrameWidth(), frame->GetFrameHeight());
        // Shrink and enlarge are both checked. Enlarge reads the frame size again, so after a
        // shrink the frame already equals the screen and its factor is 1.
        if (ProjectBool(Node, "ShrinkToFit")) {
            const double factor = FrameFit::ShrinkFactor(size, screen);
            if (factor < 1) ScaleFrame(factor, screen);
        }
        if (ProjectBool(Node, "EnlargeToFit")) {
            const double factor = FrameFit::EnlargeFactor(QSize(frame->GetFrameWidth(), frame->GetFrameHeight()), screen);
            // The factor is kept for Fit, which scales each picture not fitted by its own settings
            // by the same amount. A value of 0 or 1 means no such scaling.
            EnlargeFactor = factor;
            if (factor > 1) ScaleFrame(factor, screen);
        }
    }
    m_workerDone = false;
    // The flag is cleared before the thread starts, so JoinWorker never sees the previous run's
    // true.
    m_thread = std::thread([this] { Execute(); });
    m_end.emplace([this] { StopPreparation(); });
}

void TFramePlayer::KeepLoadedGeometry()
{
    if (m_loaded) return;
    TFrameNodeData *frame = GetFrameNode();
    TGeometry g;
    g.Frame = QSize(frame->GetFrameWidth(), frame->GetFrameHeight());
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        const TQVObject *o = frame->GetObject(i);
        g.Objects.emplace_back(o->GetLeft(), o->GetTop(), o->GetWidth(), o->GetHeight());
    }
    m_loaded = std::move(g);
}

void TFramePlayer::RestoreLoadedGeometry()
{
    TFrameNodeData *frame = GetFrameNode();
    if (!m_loaded || !frame) return;
    if (frame->GetFrameWidth() != m_loaded->Frame.width()) frame->SetFrameWidth(m_loaded->Frame.width());
    if (frame->GetFrameHeight() != m_loaded->Frame.height()) frame->SetFrameHeight(m_loaded->Frame.height());
    // Only as many objects are restored as both the node and the kept geometry hold.
    const int n = std::min<int>(frame->GetObjectCount(), int(m_loaded->Objects.size()));
    for (int i = 0; i < n; ++i) {
        const QRect &r = m_loaded->Objects[size_t(i)];
        frame->GetObject(i)->SetBounds(r.x(), r.y(), r.width(), r.height());
    }
}

void TFramePlayer::ScaleFrame(double factor, QSize screen)
{
    TFrameNodeData *frame = GetFrameNode();
    // The frame becomes exactly the screen size, and each object's left, top, width and height are
    // scaled and rounded separately. Example: with factor 0.64, an object at 100, 50 sized 801 x
    // 400 becomes 64, 32 sized 513 x 256.
    frame->SetFrameWidth(screen.width());
    frame->SetFrameHeight(screen.height());
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        TQVObject *o = frame->GetObject(i);
        o->SetBounds(FrameFit::Scale(o->GetLeft(), factor), FrameFit::Scale(o->GetTop(), factor),
                     FrameFit::Scale(o->GetWidth(), factor), FrameFit::Scale(o->GetHeight(), factor));
    }
}

void TFramePlayer::Execute()
{
    try {
        GetQxError().Precondition(!Prepared, QStringLiteral("Player now prepared yet"), QStringLiteral("Execute"));
        // Placing the background and loading the objects happen on the main thread. FitPictures
        // does its resampling here on the worker and only swaps each result in on the main thread.
        OnMain([this] {
            PlaceBackground();
            LoadObjects();
        });
        FitPictures();
        OnMain([this] { RenderObjects(); });
        OnMain([this] { CentreBackground(); });
        // The palette is reduced only on an 8-bit screen.
        OnMain([this] {
            if (Screen::BitsPerPixel() == 8) ReducePalette();
        });
    } catch (const TStopped &) {
        m_workerDone = true;
        return;
    } catch (...) {
        // Whatever is left unprepared is not shown; the show goes on.
        const QString error = ErrorText();
        // The trace also needs the main thread. If the queue was cancelled, the worker ends
        // without marking the player prepared.
        if (!TMainThreadJobs::Instance().Synchronize(
                [this, error] { Host().Trace(QStringLiteral("Preparing slide # %1 failed: %2").arg(Index).arg(error)); })) {
            m_workerDone = true;
            return;
        }
    }
    // This is also reached after a traced failure: the player counts as prepared, and whatever did
    // prepare is shown.
    SetPrepared(true);
    Preparing = false;
    TMainThreadJobs::Instance().Synchronize([this] { Host().ClearPreloading(); });
    m_workerDone = true;
}

void TFramePlayer::ObjectFailed(TQVMediaObject *object, int index, const QString &error)
{
    Host().Trace(QStringLiteral("Slide # %1, object %2: %3").arg(Index).arg(index).arg(error));
    // A failing object that is not a media object is only traced. A media object shows the error
    // text as a picture in place of its content.
    if (!object) return;
    object->SubstituteContent(ReplayerPictures::TextPicture(error));
}

void TFramePlayer::LoadObjects()
{
    TFrameNodeData *frame = GetFrameNode();
    // A published show stores every object's place as laid out when it was
    // made: no layout runs here, so an image slide's background keeps its
    // picture's size and is centred below.
    frame->Objects().HideAll();
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        TQVObject *o = frame->GetObject(i);
        // Nothing of it would show: its picture is not even read (nor
        // fitted, prepared or shown after).
        if (!frame->MayShow(*o)) continue;
        try {
            // Level 1 is the step that reads an object's content, as the skip above relies on.
            // Level 2 follows in RenderObjects.
            o->SetPrepareLevel(1, nullptr);
        } catch (...) {
            auto *media = dynamic_cast<TQVMediaObject *>(o);
            ObjectFailed(media, i, ErrorText());
            // A media object keeps its substituted text. Any other object that fails here is
            // hidden.
            if (!media) o->NoShow = true;
        }
    }
}

void TFramePlayer::FitPictures()
{
    TFrameNodeData *frame = GetFrameNode();
    // The loop stops between objects once m_stop is set.
    for (int i = 0; i < frame->GetObjectCount() && !m_stop; ++i)
        if (auto *media = dynamic_cast<TQVMediaObject *>(frame->GetObject(i))) Fit(*media);
}

bool TFramePlayer::Resample(TQVMediaObject &object, QSize size, bool nearest)
{
    // A picture too large to make whole is fitted where its slide shows it,
    // when it is drawn.
    if (TQVMediaObject::Pixels(size) > TQVMediaObject::kLargestWholePicture) return false;
    return ResampleWhole(object, size, nearest);
}

void TFramePlayer::Fit(TQVMediaObject &object)
{
    TBitmap *content = object.ContentBitmap();
    if (!content || content->Empty()) return;
    const QSize held(content->Width(), content->Height());
    // A photo read small is fitted to the size its whole picture would be,
    // from what was read: no nearest step over a picture already small.
    const QSize picture = object.ContentReadFrom().isEmpty() ? held : object.ContentReadFrom();
    const QSize box(object.GetWidth(), object.GetHeight());
    bool fitted = false;
    // Only image objects fit to their own box. A shrink plan that applies takes precedence, and
    // enlarging is tried only when no shrink applies.
    if (dynamic_cast<TQVImageObject *>(&object) && (object.GetShrinkToFit() || object.GetEnlargeToFit())) {
        const FrameFit::TShrinkPlan shrink =
            object.GetShrinkToFit() ? FrameFit::PlanShrink(picture, box) : FrameFit::TShrinkPlan{};
        if (shrink.Applies) {
            // The nearest step runs only when the held content is the whole picture read. A
            // failure at either step leaves the object as it is and also skips the slide-wide
            // factor below.
            if (!shrink.Nearest.isEmpty() && held == picture && !Resample(object, shrink.Nearest, true)) return;
            if (!Resample(object, shrink.Final, false)) return;
            fitted = true;
        } else if (object.GetEnlargeToFit()) {
            const QSize size = FrameFit::PlanEnlarge(picture, box);
            if (!size.isEmpty()) {
                if (!Resample(object, size, false)) return;
                fitted = true;
            }
        }
    }
    // Otherwise the slide-wide EnlargeFactor from Prepare scales the picture, so pictures grow
    // along with an enlarged image slide. Example: factor 1.5 turns a 640 x 480 picture into 960 x
    // 720.
    if (!fitted && EnlargeFactor != 0 && EnlargeFactor != 1)
        Resample(object, QSize(FrameFit::Scale(picture.width(), EnlargeFactor), FrameFit::Scale(picture.height(), EnlargeFactor)),
                 false);
}

bool TFramePlayer::ResampleWhole(TQVMediaObject &object, QSize size, bool nearest)
{
    // The stop flag is checked both before and after the costly stretch, so a stop that arrives
    // during it discards the result.
    if (m_stop || size.isEmpty()) return false;
    // Read from the content's own rows: a copy of all of it would hold a
    // large picture twice.
    std::unique_ptr<TBitmap> stretched =
        StretchedPicture::Whole(*object.ContentBitmap(), size, nearest ? sfNearest : sfLinear);
    if (m_stop) return false;
    // The object is changed on the main thread only. The lambda captures by reference, which holds
    // because Synchronize waits for the job.
    OnMain([&] {
        // A content that is a part of a larger one (a long text) stays that
        // part, at the new scale.
        const bool part = object.HoldsContentPart();
        const QSize whole = object.ContentWholeSize();
        const QRect held = object.ContentPart();
        object.SetContentBitmap(std::move(stretched));
        if (!part) return;
        // The 64-bit product keeps large sizes from overflowing. Example: a 1000 x 300 part of a
        // 1000 x 3000 whole resized to 500 x 150 halves both ratios, so the whole becomes 500 x
        // 1500 and a part at top 600 moves to 300.
        const auto x = [&](int v) { return int(qint64(v) * size.width() / std::max(1, held.width())); };
        const auto y = [&](int v) { return int(qint64(v) * size.height() / std::max(1, held.height())); };
        object.HoldContentPart(QSize(x(whole.width()), y(whole.height())),
                               QRect(x(held.left()), y(held.top()), size.width(), size.height()));
    });
    return true;
}

void TFramePlayer::RenderObjects()
{
    TFrameNodeData *frame = GetFrameNode();
    // One 24-bit bitmap of the frame's size, with negative sizes taken as 0, is shared by the
    // level-2 preparation of every object.
    TBitmap bitmap(std::max(0, frame->GetFrameWidth()), std::max(0, frame->GetFrameHeight()), pf24bit);
    frame->Objects().HideAll();
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        TQVObject *o = frame->GetObject(i);
        if (!frame->MayShow(*o)) continue;
        try {
            o->SetPrepareLevel(2, &bitmap);
        } catch (...) {
            auto *media = dynamic_cast<TQVMediaObject *>(o);
            ObjectFailed(media, i, ErrorText());
            // A media object still below level 2 is prepared once more with its error-text
            // content. If that also fails, the object is hidden.
            try {
                if (media && media->PrepareLevel() < 2) o->SetPrepareLevel(2, &bitmap);
            } catch (...) {
                o->NoShow = true;
            }
        }
    }
}

// Finds the first object whose exact type is TQVImageObject, not a subclass, and that is flagged
// as background. Returns nullptr when there is none.
TQVImageObject *TFramePlayer::Background() const
{
    TFrameNodeData *frame = GetFrameNode();
    for (int i = 0; i < frame->GetObjectCount(); ++i)
        if (auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(i));
            image && typeid(*image) == typeid(TQVImageObject) && image->GetIsBackground())
            return image;
    return nullptr;
}

void TFramePlayer::PlaceBackground()
{
    TFrameNodeData *frame = GetFrameNode();
    const int fw = frame->GetFrameWidth(), fh = frame->GetFrameHeight();
    TQVImageObject *background = Background();
    if (!background || fw <= 0 || fh <= 0) return;
    const int w = background->GetWidth(), h = background->GetHeight();
    if (w == fw && h == fh) return;
    // The background is centred in the frame at its own size before loading. Example: a 1024 x 768
    // frame and an 800 x 600 background place it at 112, 84.
    background->SetBounds((fw - w) / 2, (fh - h) / 2, w, h);
}

void TFramePlayer::CentreBackground()
{
    TFrameNodeData *frame = GetFrameNode();
    const int fw = frame->GetFrameWidth(), fh = frame->GetFrameHeight();
    TQVImageObject *background = nullptr;
    int dx = 0, dy = 0;
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        TQVObject *o = frame->GetObject(i);
        // The first exact-type background is the one handled. Objects before it are passed over,
        // and only later objects whose parent is the background move with it.
        if (!background) {
            auto *image = dynamic_cast<TQVImageObject *>(o);
            if (!image || typeid(*image) != typeid(TQVImageObject) || !image->GetIsBackground()) continue;
            TBitmap *prepared = image->PreparedBitmap();
            // Without a prepared picture, or with a frame of no size, nothing changes.
            if (!prepared || fw <= 0 || fh <= 0) return;
            background = image;
            dx = (fw - image->GetWidth()) / 2;
            dy = (fh - image->GetHeight()) / 2;
            if (dx == 0 && dy == 0 && prepared->Width() == fw && prepared->Height() == fh) return;
            // The prepared picture is painted onto a black frame-sized bitmap at the centring
            // offset plus the content's own offset. The background then covers the frame from 0,
            // 0, and its children move by the same dx and dy.
            TBitmap whole(fw, fh, pf24bit);
            whole.Canvas().Brush().SetColor(clBlack);
            whole.Canvas().FillRect(TRect(0, 0, fw, fh));
            whole.Canvas().Draw(dx + image->ContentOffsetX, dy + image->ContentOffsetY, *prepared);
            // Moved, not copied: a copy of a slide of the largest size would
            // be one more full-frame picture while the next slide is prepared.
            *prepared = std::move(whole);
            image->ContentOffsetX = 0;
            image->ContentOffsetY = 0;
            image->SetBounds(0, 0, fw, fh);
        } else if (o->GetParentObject() == background) {
            o->SetBounds(o->GetLeft() + dx, o->GetTop() + dy, o->GetWidth(), o->GetHeight());
        }
    }
}

void TFramePlayer::ReducePalette()
{
    TFrameNodeData *frame = GetFrameNode();
    std::unique_ptr<TBitmap> whole = frame->RenderBitmap(false, nullptr);
    if (!whole || whole->Empty()) return;
    // The slide's best colours come from a small sample: cheap, and enough
    // for 236 free entries.
    TBitmap sample(200, 100, pf24bit);
    whole->Draw(sample.Canvas(), TRect(0, 0, 200, 100));
    const std::unique_ptr<TBitmap> reduced = BitmapTo8BitBitmap(sample);
    // The display palette is merged with the sample's palette, and each media object's prepared
    // picture is compressed to 8 bits against it.
    const TPalette palette = ReplayerPalettes::MergePalettes(ReplayerPalettes::DisplayPalette(), reduced->Palette());
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        auto *media = dynamic_cast<TQVMediaObject *>(frame->GetObject(i));
        TBitmap *prepared = media ? media->PreparedBitmap() : nullptr;
        if (!prepared || prepared->Empty()) continue;
        *prepared = *CompressTo8BitBitmap(*prepared, &palette);
    }
}

void TFramePlayer::JoinWorker()
{
    if (!m_thread.joinable()) return;
    // The worker may be waiting for the main thread: serve it meanwhile, or
    // the wait would never end.
    while (!m_workerDone)
        if (TMainThreadJobs::Instance().Serve() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_thread.join();
    m_end.reset();
}

void TFramePlayer::WaitUntilReady() { JoinWorker(); }

void TFramePlayer::Cleanup()
{
    StopPreparation();
    // What the slide rendered is released when it has objects. The loaded geometry is then put
    // back, so a later Prepare starts from it again.
    if (TFrameNodeData *frame = GetFrameNode(); frame && frame->GetObjectCount() > 0) frame->ReleaseRender();
    RestoreLoadedGeometry();
    TQVPlayer::Cleanup();
}

void TFramePlayer::Run()
{
    TQVPlayer::Run();
    JoinWorker();
    // The flag is static, so the setting applies to every media object shown from now on.
    TQVMediaObject::SkipTransitions = !Host().TransitionsOn();
    const bool includeWipe = ProjectBool(Node, "IncludeWipeTime");
    // With IncludeWipeTime the clock starts before Show plays the transitions, so their time
    // counts toward the time-out. Otherwise the clock starts after Show returns.
    if (includeWipe) StartTick = ReplayerClock::NowMs();
    m_display.Show(*GetFrameNode());
    if (m_channels) {
        // Deferred sounds start once the slide is visible, and their first start may later move
        // StartTick by the start delay.
        m_channels->ReleaseDeferred(this);
        // Clearing the flag makes the next audio node interrupt its channel.
        m_channels->LastRunWasAudio = false;
    }
    HookLinks();
    if (!includeWipe) StartTick = ReplayerClock::NowMs();
}

void TFramePlayer::HookLinks()
{
    TFrameNodeData *frame = GetFrameNode();
    // One pointer shared by every link: a menu has thousands, and a pointer
    // drawn for each held a picture and a pointer of the screen's each.
    const QCursor hand = ReplayerCursors::Hand();
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        auto *media = dynamic_cast<TQVMediaObject *>(frame->GetObject(i));
        // Only media objects with a node reference other than -1 become links.
        if (!media || media->GetNodeRefIdx() == -1) continue;
        const int target = media->GetNodeRefIdx();
        // The press is the object's own, so it never also reaches the window
        // as a Forward click; the release jumps.
        media->OnMouseDown = [](TQVObject *, QMouseEvent *) {};
        media->OnClick = [this, target](TQVObject *) { Host().HyperlinkClick(Index, target); };
        media->setCursor(hand);
    }
}

void TFramePlayer::Finish()
{
    m_display.Hide();
    TQVPlayer::Finish();
}

bool TFramePlayer::IsFinished()
{
    TFrameNodeData *frame = GetFrameNode();
    // The slide times out only when it uses a time-out, the host is not printing, the narration is
    // done if the slide waits for it, and TimeOutSecs have passed since StartTick. Example: 5 s
    // from StartTick 20000 ends at 25000, or at 25120 after a 120 ms start correction.
    bool timed = frame->GetUseTimeOut() && !Host().Printing();
    if (timed && frame->GetWaitForNarration() && m_channels) timed = m_channels->NarrationDone();
    if (timed) timed = ReplayerClock::NowMs() - StartTick >= int64_t(frame->GetTimeOutSecs()) * 1000;
    // A sound that is still starting holds the slide whatever the time, so its clock correction
    // comes before the time-out is judged.
    if (m_channels && m_channels->AnyStartPending()) return false;
    // A paused show never times out.
    return timed && !Host().ShowPaused();
}

#pragma once
// The player of a picture slide (a frame node: a background picture with
// further picture and text objects on it). Its preparation runs ahead in a
// worker thread of its own: the model's objects are loaded and rendered on
// the main thread through the job queue, while the worker only resamples
// pictures (plain memory, no widgets). An object that cannot show on its
// slide (TFrameNodeData::MayShow: a long menu's thumbnails beyond the
// slide's edge) is left unloaded. Running it hands the slide to the display,
// which shows it with its transitions; then it says on every idle turn
// whether the slide has been shown long enough.
//
// Whatever goes wrong with one object (a damaged picture, a text the
// replayer cannot draw) turns that object into a picture of the error and
// writes a trace line: a preparation always ends, so the show never waits
// for ever.
#include "Src/Replayer/Players/QVPlayer_QVV.h"
#include "platform/base/ProgramEnd.h"

#include <QRect>
#include <QSize>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class IFrameDisplay;
class TAudioChannels;
class TBitmap;
class TFrameNodeData;
class TQVImageObject;
class TQVMediaObject;

class TFramePlayer : public TQVPlayer {
public:
    // display and channels outlive the player; channels may be nullptr.
    TFramePlayer(IPlayerHost &host, TQVNodeData *node, int index, IFrameDisplay &display, TAudioChannels *channels);
    ~TFramePlayer() override;

    double EnlargeFactor = 0;

    void Run() override;
    void Finish() override;
    bool IsFinished() override;
    void Prepare() override;
    void Cleanup() override;
    // Serves the main-thread job queue while the preparation runs, so that
    // the worker can always finish.
    void WaitUntilReady() override;
    bool IsFramePlayer() const override { return true; }
    bool HasPrepareThread() const override { return m_thread.joinable(); }

    TFrameNodeData *GetFrameNode() const;
    // Stops a running preparation: asks the worker to end, cancels its
    // queued steps, joins it. The player is then idle again.
    void StopPreparation();

private:
    // Waits for the worker's end, serving the job queue meanwhile.
    void JoinWorker();
    void Execute();
    void LoadObjects();
    void FitPictures();
    void Fit(TQVMediaObject &object);
    // Resamples object's content to size; false when the preparation stops
    // or the picture would be too large to make whole (it is then fitted as
    // far as its slide shows it when it is drawn).
    bool Resample(TQVMediaObject &object, QSize size, bool nearest);
    bool ResampleWhole(TQVMediaObject &object, QSize size, bool nearest);
    // The slide's background image object, or nullptr.
    TQVImageObject *Background() const;
    // Puts a background of another size than the slide's where the slide
    // shows it, centred, before anything is prepared: each object is then
    // made only as far as the slide shows it.
    void PlaceBackground();
    void RenderObjects();
    void CentreBackground();
    // On a 256-colour display: every object's picture to the slide's one palette.
    void ReducePalette();
    void ScaleFrame(double factor, QSize screen);
    void ObjectFailed(TQVMediaObject *object, int index, const QString &error);
    void HookLinks();
    // Fitting to the screen and centring the background rewrite the frame
    // size and the objects' bounds: what the slide was loaded with is kept
    // at its first preparation and put back when it is unloaded, so that
    // every preparation starts from the same place.
    void KeepLoadedGeometry();
    void RestoreLoadedGeometry();

    struct TGeometry {
        QSize Frame;
        std::vector<QRect> Objects;
    };
    std::optional<TGeometry> m_loaded;

    IFrameDisplay &m_display;
    TAudioChannels *m_channels;
    std::thread m_thread;
    // While the worker runs: it ends before anything program-wide, on every
    // way out of the program.
    std::optional<ProgramEnd::TWorkerStop> m_end;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_workerDone{false};
};

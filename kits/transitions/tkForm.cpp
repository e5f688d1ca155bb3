/*
 * TFormTransitions watches one form through an event filter: it runs a show transition when the
 * form appears and a hide transition when it closes, paints the form's background options, and
 * saves and loads both transitions' settings. A show run spans two events. On Show, BeginShow
 * prepares the transition while the form is not yet on screen, with BehindForm supplying what lies
 * behind. On ShowToParent, FinishShow waits for the window to be exposed, executes the transition
 * and calls EndShow, which unprepares and frees the run; m_run is the only state linking these
 * steps. On Close, PlayHide covers the form with a TFormStage window showing its picture, prepares
 * on the stage, hides the form and plays there. RunSettings overrides three transition settings
 * for each run and puts them back when destroyed.
 */
#include "kits/transitions/tkForm.h"

#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/TransKitList.h"
#include "kits/transitions/TransKitRegistry.h"
#include "kits/transitions/tkRenderBitmaps.h"
#include "kits/transitions/tkRenderTree.h"

#include "platform/system/SettingsStore.h"
#include "platform/ui/DesktopWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// How long a form's window may take to reach the screen.
constexpr int kExposeWaitMs = 2000;

// Sub-key names under the settings key for the two transitions.
const QString kShowKey = QStringLiteral("ShowTransition");
const QString kHideKey = QStringLiteral("HideTransition");

// Always converts to RGB32 first. A 32-bit target is returned as it is; any other format is
// blitted into a new bitmap of that format.
std::unique_ptr<TBitmap> BitmapOf(const QImage &image, TPixelFormat format)
{
    auto rgb = std::make_unique<TBitmap>();
    rgb->AssignImage(image.convertToFormat(QImage::Format_RGB32));
    if (PixelFormats::Resolve(format) == pf32bit) return rgb;
    auto result = std::make_unique<TBitmap>();
    InitBitmap(*result, nullptr, rgb->Width(), format, rgb->Height());
    result->Canvas().BitBlt(0, 0, rgb->Width(), rgb->Height(), rgb->Surface(), 0, 0, SRCCOPY);
    return result;
}

// What lies behind a form that Qt already counts as visible but whose window
// is not on the screen yet: the screen itself where it can be read; else
// (no way to read the screen) the program's other windows.
TTransitionEffect::TScreenSource BehindForm(QWidget *form)
{
    // The guard turns null if the form is destroyed, so a later call grabs with no screen and no
    // window instead of touching a dead widget.
    QPointer<QWidget> guarded(form);
    return [guarded](const TRect &rect, TPixelFormat format) -> std::unique_ptr<TBitmap> {
        const QImage screen = DesktopWindows::GrabScreenArea(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                                                             guarded ? guarded->screen() : nullptr);
        // A null image means the screen could not be read.
        if (!screen.isNull()) return BitmapOf(screen, format);
        return CaptureScreenArea(rect, format, guarded.data());
    };
}

// A frameless window above everything that shows one picture: where the hide
// transition runs once the form is gone.
class TFormStage : public QWidget {
public:
    TFormStage()
        : QWidget(nullptr, DesktopWindows::FloatingWindowFlags())
    {
        // The stage appears without taking activation from other windows.
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    void SetPicture(const QImage &picture)
    {
        m_picture = picture;
        update();
    }

protected:
    // The picture is drawn at the origin, unscaled.
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// Keeps the three settings a form run changes and puts them back.
class RunSettings {
public:
    // The three current values are kept, then client coordinates, one pass and forced screen
    // capture are imposed for the run.
    explicit RunSettings(TTransitionEffect &t)
        : m_t(t), m_client(t.ClientCoordinatesDefault()), m_pass(t.PassSetting()), m_force(t.ForceScreenCapture())
    {
        t.SetClientCoordinatesDefault(true);
        t.SetPassSetting(teOnePass);
        t.SetForceScreenCapture(true);
    }
    ~RunSettings()
    {
        m_t.SetClientCoordinatesDefault(m_client);
        m_t.SetPassSetting(m_pass);
        m_t.SetForceScreenCapture(m_force);
        // The screen source is cleared rather than restored to an earlier value.
        m_t.SetScreenSource({});
    }
    RunSettings(const RunSettings &) = delete;
    RunSettings &operator=(const RunSettings &) = delete;

private:
    TTransitionEffect &m_t;
    bool m_client;
    TTEPassSettingType m_pass;
    bool m_force;
};

}

// Temporary owns a flicker-free transition made when no show transition is set, and Transition
// points at whichever one runs. Members are destroyed in reverse order, so Saved puts the settings
// back while Temporary still exists.
struct TFormTransitions::ShowRun {
    std::unique_ptr<TTransitionEffect> Temporary;
    QPointer<TTransitionEffect> Transition;
    std::unique_ptr<RunSettings> Saved;
};

TFormTransitions::TFormTransitions(QWidget *form) : QObject(form), m_form(form)
{
    // With no form nothing is watched and the object stays idle.
    if (!form) return;
    // Tracks visibility so that only a show from the hidden state starts a run.
    m_wasVisible = form->isVisible();
    form->installEventFilter(this);
    m_options.SetControl(form);
}

TFormTransitions::~TFormTransitions()
{
    // An unfinished run is ended first, so its transition is unprepared and its settings restored.
    EndShow();
    if (m_form) m_form->removeEventFilter(this);
    // Transitions are deleted only while this object still owns them; Replace clears the flag.
    if (m_destroyTransitions) {
        delete m_show.data();
        delete m_hide.data();
    }
}

QString TFormTransitions::Version() const { return KitVersionText(); }

void TFormTransitions::Replace(QPointer<TTransitionEffect> &slot, TTransitionEffect *transition)
{
    // Setting the same transition again must not delete it.
    if (slot == transition) return;
    if (m_destroyTransitions) delete slot.data();
    slot = transition;
    // Once a transition belonging to a list is set, ownership ends, and Replace never sets the
    // flag back.
    if (transition && TTransitionList::ListOf(transition)) m_destroyTransitions = false;
}

void TFormTransitions::SetShowTransition(TTransitionEffect *transition) { Replace(m_show, transition); }
void TFormTransitions::SetHideTransition(TTransitionEffect *transition) { Replace(m_hide, transition); }

bool TFormTransitions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form) return false;
    switch (event->type()) {
    case QEvent::Paint:
        // The background is painted before the form's own paint, which still runs because the
        // filter returns false.
        if (m_options.NeedsCustomPaint()) {
            QPainter p(m_form);
            m_options.PaintControlBackground(p, FromQRect(static_cast<QPaintEvent *>(event)->rect()));
        }
        break;
    case QEvent::Show:
        // Shows coming from the window system are ignored.
        if (event->spontaneous()) break;
        if (!m_wasVisible) m_options.SetControl(m_form);
        // Only a form that was hidden starts a run, and only when no run is in progress and
        // ShowRuns agrees.
        if (!m_wasVisible && !m_run && ShowRuns()) BeginShow();
        break;
    case QEvent::ShowToParent:
        // The window is on its way to the screen now.
        if (m_run) FinishShow();
        m_wasVisible = m_form->isVisible();
        break;
    case QEvent::Hide: m_wasVisible = m_form->isVisible(); break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_options.NeedsCustomPaint()) m_options.RefreshInherited();
        break;
    // Close's result decides whether the event is filtered out.
    case QEvent::Close: return Close(event);
    default: break;
    }
    return false;
}

bool TFormTransitions::ShowRuns() const
{
    // The form must be a top-level window, and TransitionPrepared must be false.
    if (!m_enabled || !m_form->isWindow() || TransitionPrepared()) return false;
    // A show transition runs if enabled or flicker-free when disabled; without one,
    // FlickerFreeCut's setting decides.
    if (m_show) return m_show->Enabled() || m_show->FlickerFreeWhenDisabled();
    return FlickerFreeCut().FlickerFreeWhenDisabled();
}

void TFormTransitions::BeginShow()
{
    // m_run is a raw pointer that only EndShow deletes.
    m_run = new ShowRun;
    if (m_show) {
        m_run->Transition = m_show.data();
    } else {
        m_run->Temporary = std::make_unique<TFlickerFreeTransition>();
        m_run->Temporary->SetFlickerFreeWhenDisabled(FlickerFreeCut().FlickerFreeWhenDisabled());
        m_run->Transition = m_run->Temporary.get();
    }
    TTransitionEffect &t = *m_run->Transition;
    // Settings are saved before the screen source is set, so RunSettings' destructor also clears
    // that source.
    m_run->Saved = std::make_unique<RunSettings>(t);
    t.SetScreenSource(BehindForm(m_form));
    bool prepared = false;
    // An exception must not cross Qt's event delivery: a failed run leaves
    // the form to appear as it would without a transition.
    try {
        prepared = t.Prepare(m_form, Bounds(0, 0, m_form->width(), m_form->height()));
    } catch (const std::exception &e) {
        qWarning("Form transition not prepared: %s", e.what());
    }
    // A failed or throwing prepare ends the run at once, and the form shows normally.
    if (!prepared) EndShow();
}

void TFormTransitions::FinishShow()
{
    // Frames sent before the window server shows the window would be lost:
    // the run starts once the form is on the screen (its overlay shows the
    // old picture meanwhile). User input waits for the run.
    if (QWindow *window = m_form->windowHandle()) {
        QElapsedTimer waited;
        waited.start();
        // The wait ends when the window is exposed, when m_form turns null, or after
        // kExposeWaitMs.
        while (m_form && !window->isExposed() && waited.elapsed() < kExposeWaitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    // Events handled while waiting can end the run, so it is checked again.
    if (!m_run) return;
    try {
        // The transition runs only while still prepared and the form still visible; EndShow
        // follows either way.
        if (m_run->Transition && m_run->Transition->Prepared() && m_form->isVisible()) m_run->Transition->Execute();
    } catch (const std::exception &e) {
        qWarning("Form transition failed: %s", e.what());
    }
    EndShow();
}

void TFormTransitions::EndShow()
{
    if (!m_run) return;
    ShowRun *run = m_run;
    // m_run is cleared before UnPrepare, so any call made during it finds no run.
    m_run = nullptr;
    if (run->Transition) run->Transition->UnPrepare();
    delete run; // puts the saved settings back
}

bool TFormTransitions::Close(QEvent *event)
{
    if (m_inClose || !m_enabled || !m_hide || !m_hide->Enabled() || !m_form->isWindow() || !m_form->isVisible() ||
        TransitionPrepared())
        return false;
    // The form decides first whether it closes.
    m_inClose = true;
    // The event is resent with m_inClose set, so the filter lets it through and the form's own
    // handler decides acceptance.
    QCoreApplication::sendEvent(m_form, event);
    m_inClose = false;
    // The hide plays only if the form accepted and still exists and is visible. Returning true
    // keeps the original event from reaching the form again.
    if (event->isAccepted() && m_form && m_form->isVisible()) PlayHide();
    return true;
}

void TFormTransitions::PlayHide()
{
    QWidget *form = m_form;
    const QRect area = form->geometry();
    const TRect client = Bounds(0, 0, area.width(), area.height());
    // The form's client area is rendered into a 32-bit bitmap.
    std::unique_ptr<TBitmap> formPicture = RenderControlArea(form, client, true, pf32bit);
    TFormStage stage;
    stage.setGeometry(area);
    stage.SetPicture(formPicture->ToImage());
    stage.show();
    TTransitionEffect &t = *m_hide;
    // The run's settings come back when this goes out of scope, after UnPrepare and the final
    // hide.
    RunSettings saved(t);
    try {
        // The stage shows the form's picture, so the old picture is taken
        // as usual; the form then hides beneath it.
        const bool prepared = t.Prepare(&stage, client);
        form->hide();
        // The stage now shows a capture of the form's area taken after the form hid.
        stage.SetPicture(CaptureScreenArea(FromQRect(area), pf32bit, &stage)->ToImage());
        if (prepared) t.Execute();
    } catch (const std::exception &e) {
        qWarning("Hide transition failed: %s", e.what());
    }
    // Unprepare and hide happen on every path, including when Prepare threw before the first hide.
    t.UnPrepare();
    form->hide();
}

// --- Saved settings.

void TFormTransitions::SaveSettings(const QString &key) const
{
    TSettingsStore &store = TSettingsStore::Instance();
    // The writes are bracketed by BeginUpdate and EndUpdate.
    store.BeginUpdate();
    store.WriteBool(key, QStringLiteral("Enabled"), m_enabled);
    const std::pair<QString, TTransitionEffect *> entries[] = {{kShowKey, m_show.data()}, {kHideKey, m_hide.data()}};
    for (const auto &[name, t] : entries) {
        // For example, key\ShowTransition.
        const QString sub = key + QLatin1Char('\\') + name;
        // Deleting the sub-key first drops values left by an earlier class. An empty slot leaves
        // no sub-key, which LoadSettings reads as no transition.
        store.DeleteKey(sub);
        if (!t) continue;
        // LoadSettings looks the class up again by this name.
        store.WriteString(sub, QStringLiteral("Class"), QString::fromLatin1(t->metaObject()->className()));
        const QVariantMap settings = PublishedSettings(*t);
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            // Strings are excluded from the integer branch explicitly, since QVariant can convert
            // them to int.
            if (it->typeId() == QMetaType::Bool)
                store.WriteBool(sub, it.key(), it->toBool());
            else if (it->canConvert<int>() && it->typeId() != QMetaType::QString)
                store.WriteInteger(sub, it.key(), it->toInt());
            else
                store.WriteString(sub, it.key(), it->toString());
        }
    }
    store.EndUpdate();
}

void TFormTransitions::LoadSettings(const QString &key)
{
    TSettingsStore &store = TSettingsStore::Instance();
    // A missing key changes nothing, not even the enabled flag.
    if (!store.KeyExists(key)) return;
    m_enabled = store.ReadBool(key, QStringLiteral("Enabled"), m_enabled);
    for (const QString &name : {kShowKey, kHideKey}) {
        QPointer<TTransitionEffect> &slot = name == kShowKey ? m_show : m_hide;
        const QString sub = key + QLatin1Char('\\') + name;
        // A missing sub-key or an unknown class clears the slot, deleting its transition if still
        // owned.
        const TTransitionClass *c = store.KeyExists(sub) ? FindTransitionClass(store.ReadString(sub, QStringLiteral("Class"))) : nullptr;
        if (!c) {
            Replace(slot, nullptr);
            continue;
        }
        std::unique_ptr<TTransitionEffect> t = c->Create();
        // The stored values are read in the types the class publishes.
        QVariantMap settings = PublishedSettings(*t);
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            // Values not stored keep the class's defaults.
            if (!store.ValueExists(sub, it.key())) continue;
            if (it->typeId() == QMetaType::Bool)
                *it = store.ReadBool(sub, it.key(), it->toBool());
            else if (it->typeId() == QMetaType::QString)
                *it = store.ReadString(sub, it.key(), it->toString());
            else
                *it = store.ReadInteger(sub, it.key(), it->toInt());
        }
        ApplyPublishedSettings(*t, settings);
        // The new transition is parented to this object and handed to Replace, which drops the
        // slot's previous transition.
        t->setParent(this);
        Replace(slot, t.release());
    }
}

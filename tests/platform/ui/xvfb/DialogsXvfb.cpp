// The programs' open, save and folder dialogs on a real X server: a real drag
// (xdotool) of a folder's row onto the row beside it, as a hand that slips
// while choosing makes, moves no folder; the dialog chooses, it changes no
// file.
#include "platform/ui/Prompts.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A folder of two folders side by side, each holding a file: a new one.
QString TwoFolders()
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/Holiday photos/beach.jpg", "a photo");
    TestEnv::WriteFile(dir + "/Zz other/notes.txt", "notes");
    return dir;
}

// The view of the files the dialog shows (its list or its details), or
// nullptr before it shows one.
QAbstractItemView *ShownView(QFileDialog &dialog)
{
    for (const char *name : {"listView", "treeView"})
        if (auto *view = dialog.findChild<QAbstractItemView *>(name); view && view->isVisible()) return view;
    return nullptr;
}

// The row of that name in the view the dialog shows, or an invalid index
// while the folder is not listed yet.
QModelIndex RowOf(QAbstractItemView &view, const QString &name)
{
    QAbstractItemModel *model = view.model();
    for (int row = 0; model && row < model->rowCount(view.rootIndex()); ++row) {
        const QModelIndex at = model->index(row, 0, view.rootIndex());
        if (at.data().toString() == name) return at;
    }
    return QModelIndex();
}

// A hand on the real pointer (xdotool) that presses on a point, moves along
// a path and lets go, one step at a time: each step is taken once the view
// has seen the one before, so that the window system merges no two moves
// and the view sees what it sees of a user's hand. Done then calls done
// (with the reason when a step was never seen).
class THand : public QObject {
public:
    THand(QWidget &viewport, const QList<QPoint> &path, std::function<void(const QString &)> done)
        : m_viewport(viewport), m_path(path), m_done(std::move(done))
    {
        m_viewport.installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, [this] { Look(); });
        m_poll.start(10);
        Step();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: m_pressed = true; break;
        case QEvent::MouseButtonRelease: m_released = true; break;
        case QEvent::Drop: m_released = true; [[fallthrough]];
        case QEvent::DragMove:
        case QEvent::DragEnter: m_seen = static_cast<QDropEvent *>(event)->position().toPoint(); break;
        case QEvent::MouseMove: m_seen = static_cast<QMouseEvent *>(event)->position().toPoint(); break;
        default: break;
        }
        return false;
    }

private:
    // Step 0 puts the pointer on the first point, 1 presses, then one step
    // a point, and the last lets go.
    void Step()
    {
        QStringList args;
        const int last = int(m_path.size()) + 1;
        if (m_step == 1) args << "mousedown" << "1";
        else if (m_step == last) args << "mouseup" << "1";
        else {
            const QPoint at = m_path[m_step == 0 ? 0 : m_step - 1];
            args << "mousemove" << "--sync" << QString::number(at.x()) << QString::number(at.y());
        }
        m_started.start();
        int rc = -1;
        const QString said = RunProgram(QStringLiteral("xdotool"), args, &rc);
        if (rc != 0) Finish("xdotool " + args.join(' ') + ": " + said);
    }
    bool Seen() const
    {
        const int last = int(m_path.size()) + 1;
        if (m_step == 0) return QCursor::pos() == m_path[0];
        if (m_step == 1) return m_pressed;
        if (m_step == last) return m_released;
        return m_seen == m_viewport.mapFromGlobal(m_path[m_step - 1]);
    }
    void Look()
    {
        if (m_finished) return;
        if (!Seen()) {
            if (m_started.elapsed() > TestEnv::kHangMs) Finish(QStringLiteral("step %1 was never seen").arg(m_step));
            return;
        }
        if (++m_step > int(m_path.size()) + 1) return Finish(QString());
        Step();
    }
    void Finish(const QString &failure)
    {
        m_finished = true;
        m_poll.stop();
        m_viewport.removeEventFilter(this);
        m_done(failure);
    }

    QWidget &m_viewport;
    QList<QPoint> m_path;
    std::function<void(const QString &)> m_done;
    QTimer m_poll;
    QElapsedTimer m_started;
    int m_step = 0;
    bool m_pressed = false, m_released = false, m_finished = false;
    QPoint m_seen{-1, -1};
};

}

TEST(FileDialogsOnXvfb, ADragOfAFolderOntoAnotherMovesNothing)
{
    PV_NEED_TOOLS("xdotool");
    const struct {
        const char *what;
        PromptKind kind;
    } kinds[] = {
        {"open", PromptKind::OpenFile},
        {"open several", PromptKind::OpenFiles},
        {"save", PromptKind::SaveFile},
        {"folder", PromptKind::Folder},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        const QString dir = TwoFolders();
        const QStringList before = TestEnv::Entries(dir);
        QStringList boxes;
        QString failure;
        int ticks = 0;
        std::unique_ptr<THand> hand;
        bool done = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->text();
                box->reject();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || hand) return;
            if (++ticks > TestEnv::kHangMs / 10) {
                failure = "the folder was never listed";
                dialog->reject();
                return;
            }
            QAbstractItemView *view = ShownView(*dialog);
            if (!view) return;
            const QModelIndex from = RowOf(*view, "Holiday photos"), onto = RowOf(*view, "Zz other");
            const QRect a = view->visualRect(from), b = view->visualRect(onto);
            if (!from.isValid() || !onto.isValid() || a.isEmpty() || b.isEmpty()) return;
            // Pressed on the one row, moved in steps of a few pixels past the
            // distance that starts a drag and onto the other row, let go.
            const QPoint start = view->viewport()->mapToGlobal(a.center());
            const QPoint end = view->viewport()->mapToGlobal(b.center());
            QList<QPoint> path;
            const int steps = 8;
            for (int step = 0; step <= steps; ++step) path << start + (end - start) * step / steps;
            path << end + QPoint(2, 0);
            hand = std::make_unique<THand>(*view->viewport(), path, [&, dialog](const QString &why) {
                failure = why;
                done = true;
                // A drop does its work as it is taken; what comes after it
                // has come by now.
                TestEnv::LetPass(300);
                dialog->reject();
            });
        });
        user.start(10);
        PromptRequest r;
        r.Kind = k.kind;
        r.InitialDir = dir;
        TQtPromptService qt;
        EXPECT_EQ(qt.Ask(r).Result, mrCancel);
        user.stop();
        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_TRUE(done) << "the hand never let go";
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        EXPECT_EQ(TestEnv::Entries(dir), before);
        EXPECT_EQ(TestEnv::ReadFile(dir + "/Holiday photos/beach.jpg"), "a photo");
        EXPECT_EQ(TestEnv::Entries(dir + "/Zz other"), QStringList{"notes.txt"});
    }
}

// Beside the drags, the ordinary choosing by a real hand (xdotool): a double
// click enters a folder and chooses a file, a name typed into the name field
// and Return chooses it, the folder dialog's button chooses the folder shown.
// Choosing makes, moves or changes no file.
TEST(FileDialogsOnXvfb, ADoubleClickOrATypedNameStillChooses)
{
    PV_NEED_TOOLS("xdotool");
    // One step of the hand: a double click on the row of that name, a name
    // typed (then Return), or a click on the dialog's button that chooses.
    struct TStep {
        enum { DoubleClick, Type, Choose } Kind;
        const char *Text;
    };
    const struct {
        const char *what;
        PromptKind kind;
        QList<TStep> steps;
        const char *chosen;
        const char *asked = ""; // the question the dialog asks on the way
    } cases[] = {
        {"open by double clicks", PromptKind::OpenFile,
         {{TStep::DoubleClick, "Holiday photos"}, {TStep::DoubleClick, "beach.jpg"}}, "Holiday photos/beach.jpg"},
        {"open by a typed name", PromptKind::OpenFile, {{TStep::Type, "Holiday photos/beach.jpg"}},
         "Holiday photos/beach.jpg"},
        {"open several by double clicks", PromptKind::OpenFiles,
         {{TStep::DoubleClick, "Holiday photos"}, {TStep::DoubleClick, "beach.jpg"}}, "Holiday photos/beach.jpg"},
        {"save by a typed name", PromptKind::SaveFile, {{TStep::Type, "new picture.bmp"}}, "new picture.bmp"},
        {"save over a file by a double click", PromptKind::SaveFile,
         {{TStep::DoubleClick, "Zz other"}, {TStep::DoubleClick, "notes.txt"}}, "Zz other/notes.txt",
         "notes.txt already exists.\nDo you want to replace it?"},
        {"a folder by a double click and the button", PromptKind::Folder,
         {{TStep::DoubleClick, "Holiday photos"}, {TStep::Choose, ""}}, "Holiday photos"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = TwoFolders();
        const QStringList before = TestEnv::Entries(dir);
        QStringList boxes;
        QString failure;
        int step = 0;
        // The hand has done the step's work and waits for the dialog to
        // show it; the ticks since the step began.
        bool acted = false;
        int ticks = 0;
        const auto hand = [&failure](const QStringList &args) {
            int rc = -1;
            const QString said = RunProgram(QStringLiteral("xdotool"), args, &rc);
            if (rc != 0) failure = "xdotool " + args.join(' ') + ": " + said;
        };
        const auto pointAt = [&hand](QWidget *w, const QPoint &at) {
            const QPoint p = w->mapToGlobal(at);
            hand({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        };
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The user says Yes to the question of saving over a file.
                boxes << box->text();
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) yes->click();
                else box->reject();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) return;
            if (!failure.isEmpty() || ++ticks > TestEnv::kHangMs / 10) {
                if (failure.isEmpty())
                    failure = step < c.steps.size() ? QStringLiteral("step %1 was never seen").arg(step)
                                                    : QStringLiteral("the dialog chose nothing");
                dialog->reject();
                return;
            }
            // Every step taken: the dialog closes as it sees the last.
            if (step >= c.steps.size()) return;
            const TStep &s = c.steps[step];
            const QString folder = QDir::cleanPath(dialog->directory().absolutePath());
            if (s.Kind == TStep::DoubleClick) {
                if (acted) {
                    // A folder's double click has entered it; a file's closes
                    // the dialog, which this timer then no longer sees.
                    if (folder.endsWith("/" + QString::fromUtf8(s.Text))) ++step, acted = false, ticks = 0;
                    return;
                }
                QAbstractItemView *view = ShownView(*dialog);
                if (!view) return;
                const QModelIndex row = RowOf(*view, QString::fromUtf8(s.Text));
                const QRect at = view->visualRect(row);
                if (!row.isValid() || at.isEmpty()) return;
                pointAt(view->viewport(), at.center());
                hand({"click", "--repeat", "2", "--delay", "80", "1"});
                acted = true;
            } else if (s.Kind == TStep::Type) {
                auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
                if (!edit || !edit->isVisible()) return;
                if (!acted) {
                    pointAt(edit, edit->rect().center());
                    hand({"click", "1"});
                    acted = true;
                    return;
                }
                if (QApplication::focusWidget() != edit) return;
                edit->clear();
                hand({"type", "--delay", "20", QString::fromUtf8(s.Text)});
                hand({"key", "Return"});
                ++step, acted = false, ticks = 0;
            } else {
                auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
                QPushButton *choose = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
                if (!choose || !choose->isVisible() || !choose->isEnabled()) return;
                pointAt(choose, choose->rect().center());
                hand({"click", "1"});
                ++step, acted = false, ticks = 0;
            }
        });
        user.start(10);
        PromptRequest r;
        r.Kind = c.kind;
        r.InitialDir = dir;
        TQtPromptService qt;
        const PromptAnswer a = qt.Ask(r);
        user.stop();
        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_EQ(a.Result, mrOk);
        EXPECT_EQ(a.Files, QStringList{dir + "/" + c.chosen});
        EXPECT_EQ(boxes, *c.asked ? QStringList{c.asked} : QStringList());
        EXPECT_EQ(TestEnv::Entries(dir), before);
        EXPECT_EQ(TestEnv::ReadFile(dir + "/Zz other/notes.txt"), "notes");
    }
}

// The dialogs run in this program's own windows on the X server's screen.
const char *TestEnv::ScreenPlatform() { return "xcb"; }

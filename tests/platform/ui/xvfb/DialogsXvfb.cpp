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
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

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
        const QString dir = TestEnv::MakeTempDir();
        TestEnv::WriteFile(dir + "/Holiday photos/beach.jpg", "a photo");
        TestEnv::WriteFile(dir + "/Zz other/notes.txt", "notes");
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
            QAbstractItemView *view = nullptr;
            for (const char *name : {"listView", "treeView"})
                if (auto *v = dialog->findChild<QAbstractItemView *>(name); v && v->isVisible()) view = v;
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

// The dialogs run in this program's own windows on the X server's screen.
const char *TestEnv::ScreenPlatform() { return "xcb"; }

// The editor's test script's waits for a state (status, scanned, focus,
// select): each counts its bound from its own first look, after the line's
// own work, and one whose state never comes fails at the bound naming what it
// waited for. Time the program's work would hold the window thread for is
// moved on the script's clock, not spent.
#include "DialogScript.h"
#include "EditorSession.h"

#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesView_Prj.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The first press on a tile (the line's own click) holds the window thread
// past the bound, as a click whose handler runs a modal window does.
class HeldClick : public QObject {
public:
    explicit HeldClick(qint64 ms) : m_ms(ms) { qApp->installEventFilter(this); }
    ~HeldClick() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_ms && e->type() == QEvent::MouseButtonPress && qobject_cast<TQVNodeIconView *>(o))
            MovedClock::shift += std::exchange(m_ms, 0);
        return false;
    }

private:
    qint64 m_ms;
};

}

TEST(EditorScriptWaits, EachCountsItsBoundFromItsOwnStartAndFailsByNameAtIt)
{
    const QString pictures = TestEnv::MakeTempDir();
    for (const char *name : {"a.png", "b.png"}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(pictures + "/" + name));
    }
    const qint64 past = TTestScript::kHangMs + 1000;
    enum Then { Come, Never };
    const struct {
        QString script;
        bool heldClick; // the line's click holds the thread past the bound
        Then state;
        const char *reason; // of the failure, when the state never comes
    } cases[] = {
        {"status Done", false, Come, nullptr},
        {"status Done", false, Never, "no panel of the status bar read that"},
        {"folder " + pictures + "\nscanned", false, Come, nullptr},
        {"focus " + pictures + "/b.png", true, Come, nullptr},
        {"focus " + pictures + "/c.png", false, Never, "no tile of that file"},
        {"folder " + pictures + "\nscanned\nselect Files 1", true, Come, nullptr},
    };
    EditorSession s(EditorSession::FreshProgramDir());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        MovedClock clock;
        HeldClick held(c.heldClick ? past : 0);
        // Another window has the input: the editor's comes once the line asks
        // for it, some turns of the event loop after its click.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        // The status bar reads "Done" a while after the line began; or, for a
        // state that never comes, the bound passes again and again while the
        // wait looks.
        QLabel *panel = s.form->findChild<QLabel *>("StatusPanel0");
        ASSERT_NE(panel, nullptr);
        panel->clear();
        QTimer later;
        later.setSingleShot(c.state == Come);
        QObject::connect(&later, &QTimer::timeout, [&] {
            if (c.state == Come) panel->setText("Done");
            else MovedClock::shift += past;
        });
        later.start(200);
        int exitCode = -1;
        const QStringList log = DialogScript::Run(*s.form, c.script, &exitCode);
        if (c.state == Never) {
            EXPECT_EQ(exitCode, 3);
            EXPECT_EQ(log.last().toStdString(), c.script.section('\n', -1).toStdString() + "\tfailed: " + c.reason);
        } else {
            EXPECT_EQ(exitCode, -1) << log.last().toStdString();
        }
    }
}

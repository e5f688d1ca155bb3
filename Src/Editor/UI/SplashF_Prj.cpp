/*
 * Builds the start-up splash window: a black, fixed 320-pixel square of three labels (picture,
 * version notice, info line), centred on the primary screen and deleted when it closes. A
 * single-shot timer started when the window is shown closes it after 3000 ms. A key, or a click on
 * the window or on any of its labels (caught by the event filter), closes it sooner. MainFormShown
 * posts a private message back to the splash itself, and HandleMessage answers it by raising and
 * focusing the window. The global SplashScreen pointer is cleared in the destructor only while it
 * still points at this splash.
 */
#include "Src/Editor/UI/SplashF_Prj.h"

#include "Src/Editor/System/ExtraObjects/SamplePictures_QV.h"
#include "kits/controls/VersionInfo.h"
#include "platform/ui/TestScript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

// A guarded pointer: it reads null once the widget is destroyed, whatever deletes it.
QPointer<TSplashScreen> SplashScreen;

namespace {

// The one private message number HandleMessage answers; the offset from WM_USER keeps it apart
// from the system's own messages.
constexpr uint32_t kTakeFocus = WM_USER + 11;

}

TSplashScreen::TSplashScreen() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    // Every way of closing (timer, key, click) therefore also frees the widget, after which the
    // global pointer reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    // It goes by itself: until then the screen is still changing.
    setProperty(TTestScript::kSettlingProperty, true);
    setFixedSize(320, 320);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("SplashImage"));
    m_image->setGeometry(0, 0, 320, 320);
    m_image->setPixmap(QPixmap::fromImage(SamplePictures::Splash()));
    // Each label's clicks go through eventFilter, so a click anywhere on the picture or the text
    // lines closes the splash.
    m_image->installEventFilter(this);

    auto *notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("NoticeLabel"));
    const TVersionInfo version;
    notice->setText(QStringLiteral("Version %1   %2").arg(version.ProductVersion(), version.LegalCopyright()));
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    // The notice takes y 296 to 316 and the info line above it 276 to 296, both drawn over the
    // picture's bottom with a transparent background.
    notice->setGeometry(0, 296, 320, 20);
    notice->installEventFilter(this);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("InfoLabel"));
    m_info->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    m_info->setGeometry(0, 276, 320, 20);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("SplashTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Half the fixed size is taken off the centre: on a 1920 x 1080 screen at the origin the
        // centre is (959, 539), so the top-left lands at (799, 379).
        move(area.center() - QPoint(160, 160));
    }
}

TSplashScreen::~TSplashScreen()
{
    // A splash that is not the registered one leaves the global alone.
    if (SplashScreen == this) SplashScreen = nullptr;
}

void TSplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Counted from the moment the splash is shown, not from construction; being single-shot, it
    // fires one close only.
    m_timer->start(3000);
}

void TSplashScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape ends the program as well: the user does not want to wait.
    if (event->key() == Qt::Key_Escape) QCoreApplication::exit(0);
    // Reached for Escape too: exit only asks the event loop to end, so the splash still closes
    // here.
    close();
}

void TSplashScreen::mousePressEvent(QMouseEvent *) { close(); }

bool TSplashScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        // The press is consumed, so the label does not pass it on.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSplashScreen::MainFormShown()
{
    setCursor(Qt::PointingHandCursor);
    // Posted, not done here: the focus is taken later, when the queued message reaches
    // HandleMessage.
    Messages::PostMessage(this, kTakeFocus);
}

bool TSplashScreen::HandleMessage(TMessage &message)
{
    // Any other message is left to other handlers by returning false.
    if (message.Msg != kTakeFocus) return false;
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    return true;
}

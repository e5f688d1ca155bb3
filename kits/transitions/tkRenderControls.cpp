#include "kits/transitions/tkRenderControls.h"

#include <QVariant>
#include <QWidget>

#include <map>

namespace {

constexpr char kRefreshCodeProperty[] = "teRefreshCode";
constexpr uint32_t kClientMethods = rcClientPrint | rcClientEraseAndPaint | rcClientOle | rcClientProc;
constexpr uint32_t kNonClientMethods = rcNonClientBorder | rcNonClientMessage | rcNonClientWinControl | rcClientProc;

using Table = std::map<QString, TTERegisteredControl>;

void Register(Table &table, const QString &className, int nonClientMode, int clientMode, bool refreshNonClient,
              bool refreshAll, TTEPaintProc nonClientProc, TTEPaintProc clientProc)
{
    uint32_t flags = 0;
    switch (nonClientMode) {
    case -1: break;
    case 1: flags |= rcPaintNonClient | rcNonClientMessage; break;
    case 2: flags |= rcPaintNonClient | rcNonClientBorder; break;
    case 3: flags |= rcPaintNonClient | rcNonClientWinControl; break;
    case 4: flags |= rcPaintNonClient | rcNonClientProc; break;
    default: flags |= rcPaintNonClient; break;
    }
    switch (clientMode) {
    case -1: break;
    case 1: flags |= rcPaintClient | rcClientEraseAndPaint; break;
    case 2: flags |= rcPaintClient | rcClientPrint; break;
    case 3: flags |= rcPaintClient | rcClientOle; break;
    case 4: flags |= rcPaintClient | rcClientProc; break;
    default: flags |= rcPaintClient; break;
    }
    if (refreshNonClient) flags |= rcRefreshNonClient;
    if (refreshAll) flags |= rcRefreshAll;
    table[className] = TTERegisteredControl{flags, std::move(nonClientProc), std::move(clientProc)};
}

// The toolkit's counterparts of the classes the engine knows from the start,
// with the modes those classes were given: the rich text edit (redrawn whole
// afterwards), the list box, the tool window and the scrolling control. Qt's
// text edit prints itself like any widget, so it needs no painter of its own.
Table &Registered()
{
    static Table table = [] {
        Table t;
        Register(t, QStringLiteral("QTextEdit"), 2, 2, false, true, {}, {});
        Register(t, QStringLiteral("QListView"), 2, 2, false, false, {}, {});
        Register(t, QStringLiteral("QToolBar"), 3, 1, false, false, {}, {});
        Register(t, QStringLiteral("QAbstractScrollArea"), 2, 1, true, false, {}, {});
        return t;
    }();
    return table;
}

// A method for each kind of painting asked for without one. Every widget
// prints itself through render, and has no non-client painting of its own.
uint32_t Completed(uint32_t flags)
{
    if ((flags & rcPaintClient) && !(flags & kClientMethods)) flags |= rcClientPrint;
    if ((flags & rcPaintNonClient) && !(flags & kNonClientMethods)) flags |= rcNonClientBorder;
    return flags;
}

int CodeOf(uint32_t flags)
{
    const bool nonClient = flags & rcRefreshNonClient;
    const bool all = flags & rcRefreshAll;
    if (nonClient && all) return -4;
    if (all) return -3;
    if (nonClient) return -2;
    return -1;
}

}

void RegisterTEControl(const QString &className, int nonClientMode, int clientMode, bool refreshNonClient,
                       bool refreshAll, TTEPaintProc nonClientProc, TTEPaintProc clientProc)
{
    Register(Registered(), className, nonClientMode, clientMode, refreshNonClient, refreshAll, std::move(nonClientProc),
             std::move(clientProc));
}

int RefreshCode(const QWidget *control)
{
    return control ? control->property(kRefreshCodeProperty).toInt() : 0;
}

void SetRefreshCode(QWidget *control, int code)
{
    if (control) control->setProperty(kRefreshCodeProperty, code);
}

namespace {

TTERegisteredControl FindEntry(const QWidget *control)
{
    if (!control) return TTERegisteredControl{rcPaintNonClient | rcNonClientBorder | rcPaintClient | rcClientEraseAndPaint, {}, {}};
    Table &table = Registered();
    for (const QMetaObject *mo = control->metaObject(); mo; mo = mo->superClass()) {
        auto it = table.find(QString::fromLatin1(mo->className()));
        if (it == table.end()) continue;
        it->second.Flags = Completed(it->second.Flags);
        return it->second;
    }
    return TTERegisteredControl{Completed(rcPaintNonClient | rcPaintClient), {}, {}};
}

}

TTERegisteredControl LookupRegisteredControl(QWidget *control)
{
    TTERegisteredControl entry = FindEntry(control);
    if (control && RefreshCode(control) == 0) SetRefreshCode(control, CodeOf(entry.Flags));
    return entry;
}

void RefreshControl(QWidget *control)
{
    if (!control || !control->isVisible()) return;
    int code = RefreshCode(control);
    if (code >= -16 && code <= -1) {
        SetRefreshCode(control, 0);
    } else {
        code = CodeOf(FindEntry(control).Flags);
    }
    // Widgets paint their frames with their contents, so a non-client
    // repaint is a repaint of the widget.
    if (code == -4 || code == -2) control->update();
    if (code == -4 || code == -3) {
        control->update();
        return;
    }
    for (QObject *child : control->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow()) RefreshControl(w);
    }
}

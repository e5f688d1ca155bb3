#include "platform/system/LinuxContextMenu.h"

#include "platform/system/DesktopOpen.h"

#include <QAction>
#include <QMenu>

#include <cerrno>

namespace {
struct TVerb {
    const char *Verb;
    const char *Caption;
    const char *Help;
};
constexpr TVerb kVerbs[] = {{"open", "&Open", "Opens the selected items."}};
constexpr int kVerbCount = int(std::size(kVerbs));
}

HRESULT TLinuxContextMenu::QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t flags)
{
    if (!menu) return E_INVALIDARG;
    int used = 0;
    for (int i = 0; i < kVerbCount && firstId + i <= lastId; ++i) {
        if ((flags & CMF_DEFAULTONLY) && i != 0) break;
        QAction *a = menu->addAction(QString::fromLatin1(kVerbs[i].Caption));
        a->setData(firstId + i);
        if (i == 0) {
            QFont f = a->font();
            f.setBold(true); // the default command
            a->setFont(f);
            menu->setDefaultAction(a);
        }
        ++used;
    }
    return HRESULT(used);
}

HRESULT TLinuxContextMenu::GetCommandString(int offset, uint32_t kind, QString &text)
{
    if (offset < 0 || offset >= kVerbCount) return E_INVALIDARG;
    if (kind == GCS_VERB) text = QString::fromLatin1(kVerbs[offset].Verb);
    else if (kind == GCS_HELPTEXT) text = QString::fromLatin1(kVerbs[offset].Help);
    else return E_INVALIDARG;
    return S_OK;
}

HRESULT TLinuxContextMenu::InvokeCommand(int offset)
{
    if (offset != 0) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (const QString &path : m_paths) {
        switch (Desktop::OpenDocument(path)) {
        case Desktop::OpenResult::Started: break;
        case Desktop::OpenResult::NotFound: result = HResultFromErrno(ENOENT); break;
        case Desktop::OpenResult::NoAssociation:
        case Desktop::OpenResult::Failed: result = E_FAIL; break;
        }
    }
    return result;
}

/*
 * Keeps one folder as either a special-folder id or an absolute item-id list, fires OnChange only
 * when the named folder changes, and reads and writes a compact byte form. For a special folder
 * the list field is only a cache of its location. GetPidl fills that cache and every setter clears
 * it. So SameFolder and Assign compare and copy the id, not the list.
 */
#include "kits/shell/SkShellLocator.h"

#include "kits/shell/USkShellUtils.h"
#include "platform/system/ShellNamespace.h"

#include <QtEndian>

void TSkShellLocator::Changed()
{
    if (OnChange) OnChange(*this);
}

void TSkShellLocator::Assign(const TSkShellLocator *source)
{
    if (!source) {
        // Only a special folder or a non-nil list counts as something to clear, so clearing the
        // desktop stays silent.
        const bool had = m_kind == lkSpecialFolder || !m_list.IsNil();
        m_kind = lkIdList;
        m_special = CSIDL_NONE;
        m_list = TItemIdList();
        m_cached = false;
        if (had) Changed();
        return;
    }
    if (SameFolder(*source)) return;
    m_kind = source->m_kind;
    m_special = source->m_special;
    // A special source's cached location is not copied; GetPidl fetches it again.
    m_list = m_kind == lkIdList ? source->m_list : TItemIdList();
    m_cached = false;
    Changed();
}

bool TSkShellLocator::SameFolder(const TSkShellLocator &other) const
{
    if (m_kind != other.m_kind) return false;
    if (this == &other) return true;
    if (m_kind == lkSpecialFolder) return m_special == other.m_special;
    return CompareAbsoluteIdLists(m_list, other.m_list) == 0;
}

TItemIdList TSkShellLocator::GetPidl()
{
    if (m_kind == lkIdList) return m_list;
    // A failed lookup also sets m_cached, so it is not retried until a setter clears the cache.
    if (!m_cached) {
        m_cached = true;
        if (FAILED(ShellNamespace::Instance().SpecialFolderLocation(m_special, m_list))) m_list = TItemIdList();
    }
    return m_list;
}

QString TSkShellLocator::GetPath() { return IdListToPath(GetPidl()); }

void TSkShellLocator::SetPidl(const TItemIdList &list)
{
    const bool wasSpecial = m_kind == lkSpecialFolder;
    const TItemIdList old = wasSpecial ? TItemIdList() : m_list;
    // A list whose Size() is 2 or less is kept as nil, the desktop.
    const TItemIdList now = list.Size() > 2 ? list : TItemIdList();
    m_kind = lkIdList;
    m_special = CSIDL_NONE;
    m_cached = false;
    m_list = now;
    // Notifies when leaving a special folder or when the list differs from the old one; going from
    // nil to nil stays silent.
    bool notify = wasSpecial;
    if (!old.IsNil()) notify = notify || CompareAbsoluteIdLists(old, now) != 0;
    else notify = notify || !now.IsNil();
    if (notify) Changed();
}

void TSkShellLocator::SetPath(const QString &path)
{
    TItemIdList list;
    if (FAILED(PathToIdList(path, list))) list = TItemIdList();
    SetPidl(list);
}

void TSkShellLocator::SetSpecialFolder(uint8_t id)
{
    if (m_kind == lkSpecialFolder && m_special == id) return;
    m_kind = lkSpecialFolder;
    m_special = id;
    m_list = TItemIdList();
    m_cached = false;
    Changed();
}

QByteArray TSkShellLocator::Save() const
{
    QByteArray out;
    if (m_kind == lkSpecialFolder) {
        out += char(lkSpecialFolder);
        out += char(m_special);
    } else if (!m_list.IsNil()) {
        out += char(lkIdList);
        char length[4];
        // E.g. a 20-byte list saves as 25 bytes: the kind byte, the length 20 in little-endian
        // order, then the bytes.
        qToLittleEndian<quint32>(quint32(m_list.Size()), length);
        out.append(length, 4);
        out += m_list.Bytes();
    }
    return out;
}

bool TSkShellLocator::Load(const QByteArray &stored)
{
    if (stored.size() == 2 && stored[0] == char(lkSpecialFolder)) {
        SetSpecialFolder(uint8_t(stored[1]));
        return true;
    }
    if (stored.size() < 5 || stored[0] != char(lkIdList)) return false;
    const quint32 length = qFromLittleEndian<quint32>(stored.constData() + 1);
    // A list header with length 0 and nothing after it reads as the desktop special folder.
    if (length == 0 && stored.size() == 5) {
        SetSpecialFolder(CSIDL_DESKTOP);
        return true;
    }
    // The length must match the bytes that follow exactly. Anything shorter or longer is refused,
    // leaving the locator unchanged.
    if (qsizetype(length) != stored.size() - 5) return false;
    const TItemIdList list = TItemIdList::FromBytes(stored.mid(5));
    if (list.IsNil()) return false;
    SetPidl(list);
    return true;
}

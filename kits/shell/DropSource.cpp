/*
 * Runs a Qt drag, or a clipboard copy, from a TDropSource whose data its DoGetData produces on
 * demand. Execute builds a QDrag whose mime data is a TDropSourceData. That object lists the
 * source's formats when it is made and asks DoGetData for a format only when a target reads it.
 * The action the drag ends with is combined with the allowed effects into a drag result, and each
 * change of action during the drag goes through GiveFeedback into LastEffect. TDropFileSource
 * serves its Files as a URI list, shell ID lists, name maps and the preferred drop effect.
 */
#include "kits/shell/DropSource.h"

#include "kits/shell/USkShellUtils.h"
#include "platform/system/FileListFormats.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {
// The data of a drag: the source's formats, each served by the source when a
// target asks. A target may still ask after the drag ended; once the source
// is gone it gets nothing.
class TDropSourceData : public QMimeData {
public:
    // The format list is copied once, so formats added to the source after the drag starts are not
    // offered.
    explicit TDropSourceData(TDropSource *source) : m_source(source), m_formats(source->Formats().Formats()) {}
    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString &format) const override { return m_formats.contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        // The QPointer becomes null when the source is destroyed, so a late request returns an
        // empty value.
        if (!m_source || !m_formats.contains(format)) return {};
        TStgMedium medium;
        TFormatEtc request;
        request.Format = format;
        // Only data in a global-memory medium is passed on; anything else reads as no data.
        if (FAILED(m_source->DoGetData(request, medium)) || medium.Tymed != TYMED_HGLOBAL) return {};
        return medium.Data;
    }

private:
    QPointer<TDropSource> m_source;
    QStringList m_formats;
};

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b.txt" gives "/a"; "/b.txt" (slash at 0) and "b" (no slash, -1) both give "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The files as a folder and items: the folder of the first file and each
// file's name in it; files from several folders are named from the desktop
// (a name from another folder would name another file there). Empty when
// the namespace cannot name one of them.
QByteArray IdListArrayOf(const QStringList &files)
{
    // Needs at least one file; DoGetData returns before this when Files is empty.
    const QString folderPath = FolderOf(files.first());
    bool oneFolder = true;
    for (const QString &f : files) oneFolder = oneFolder && FolderOf(f) == folderPath;
    // Stays the empty list when the files come from several folders, so each item is a full list
    // from the desktop.
    TItemIdList folderList = TItemIdList::Empty();
    std::vector<TItemIdList> items;
    if (oneFolder) {
        if (FAILED(PathToIdList(folderPath, folderList))) return {};
        const PShellFolder folder = BindFolder(folderList);
        if (!folder) return {};
        for (const QString &f : files) {
            TItemIdList item;
            // Each name is parsed relative to the bound folder, using only the text after the last
            // slash.
            if (FAILED(folder->ParseDisplayName(f.mid(f.lastIndexOf(u'/') + 1), item, nullptr))) return {};
            items.push_back(item);
        }
    } else {
        for (const QString &f : files) {
            TItemIdList item;
            if (FAILED(PathToIdList(f, item))) return {};
            items.push_back(item);
        }
    }
    return FileListFormats::EncodeIdListArray(folderList, items);
}
}

int DragResultOf(uint32_t effect, uint32_t allowed)
{
    // With copy and move allowed, a drag ending in MoveAction shares only the move bit and gives
    // drMoved. IgnoreAction shares nothing and gives drCancelled.
    const uint32_t shared = effect & allowed;
    if (shared & DROPEFFECT_COPY) return drCopied;
    if (shared & DROPEFFECT_MOVE) return drMoved;
    if (shared & DROPEFFECT_LINK) return drLinked;
    return drCancelled;
}

TDropSource::TDropSource(QObject *owner) : TInterfacedComponent(owner) {}

TDropSource::~TDropSource() = default;

void TDropSource::SetImages(const QList<QPixmap> &images)
{
    m_images = images;
    m_imageIndex = 0;
    // Setting images turns the image on and points at the first one; an empty list turns it off.
    m_showImage = !images.isEmpty();
}

void TDropSource::SetImageIndex(int index)
{
    // An index outside the list turns the image off and resets the index to 0, so Execute never
    // indexes past the list.
    if (index < 0 || index >= m_images.size()) {
        m_imageIndex = 0;
        m_showImage = false;
    } else {
        m_imageIndex = index;
    }
}

// The image cannot be turned on while there are no images.
void TDropSource::SetShowImage(bool show) { m_showImage = show && !m_images.isEmpty(); }

std::unique_ptr<QMimeData> TDropSource::MakeDragData() { return std::make_unique<TDropSourceData>(this); }

int TDropSource::Execute()
{
    const uint32_t allowed = EffectsOf(Dragtypes);
    // Qt deletes the drag when it is done with it (a target may ask for data
    // after the drop).
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the mime data, so the unique_ptr gives it up.
    drag->setMimeData(MakeDragData().release());
    if (m_showImage) {
        drag->setPixmap(m_images[m_imageIndex]);
        drag->setHotSpot(QPoint(ImageHotSpotX, ImageHotSpotY));
    }
    // Each change of proposed action during the drag is recorded in LastEffect and passed to
    // OnFeedback.
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { GiveFeedback(uint32_t(action)); });
    // Without a key the source proposes what a target of this kit takes:
    // the first allowed of copy, move, link.
    const Qt::DropAction proposed = (allowed & DROPEFFECT_COPY)   ? Qt::CopyAction
                                    : (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction
                                    : (allowed & DROPEFFECT_LINK) ? Qt::LinkAction
                                                                  : Qt::IgnoreAction;
    // The allowed effect bits are passed directly as Qt drop actions, because each drag type's
    // value is also its Qt::DropAction bit.
    const Qt::DropAction action = drag->exec(Qt::DropActions(int(allowed)), proposed);
    return DragResultOf(uint32_t(action), allowed);
}

HRESULT TDropSource::GiveFeedback(uint32_t effect)
{
    LastEffect = effect;
    bool useDefaultCursors = true;
    if (OnFeedback) OnFeedback(*this, effect, useDefaultCursors);
    // OnFeedback can clear the flag to say that it set the cursor itself.
    return useDefaultCursors ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
}

// The base source puts nothing on the clipboard, so cut and copy return false unless a subclass
// overrides this.
bool TDropSource::PutOnClipboard(QMimeData &) { return false; }

bool TDropSource::CutToClipboard() { return ToClipboard(DROPEFFECT_MOVE); }

bool TDropSource::CopyToClipboard() { return ToClipboard(DROPEFFECT_COPY); }

bool TDropSource::ToClipboard(uint32_t effect)
{
    auto data = std::make_unique<QMimeData>();
    // When PutOnClipboard refuses, LastEffect and the clipboard stay unchanged.
    if (!PutOnClipboard(*data)) return false;
    LastEffect = effect;
    FileListFormats::SetClipboardDropEffect(*data, effect);
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

TDropFileSource::TDropFileSource(QObject *owner) : TDropSource(owner)
{
    AddFormatEtc(FileListFormats::UriList());
    AddFormatEtc(FileListFormats::ShellIdListArray());
    AddFormatEtc(FileListFormats::PreferredDropEffect());
    AddFormatEtc(FileListFormats::FileNameMap());
    AddFormatEtc(FileListFormats::FileNameMapW());
}

HRESULT TDropFileSource::DoGetData(const TFormatEtc &format, TStgMedium &medium)
{
    using namespace FileListFormats;
    medium.Clear();
    // No files means no data in any format, and this check also keeps IdListArrayOf from reading
    // the first entry of an empty list.
    if (Files.isEmpty()) return E_UNEXPECTED;
    // Only content data in global memory is served.
    if (format.Aspect != DVASPECT_CONTENT || !(format.Tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    // Name maps are offered only when there is one mapped name per file: three files and two names
    // give neither map.
    const bool mapped = MappedNames.size() == Files.size();
    if (format.Format == UriList()) medium.Data = EncodeUriList(Files);
    else if (format.Format == FileNameMap() && mapped) medium.Data = EncodeNameMap(MappedNames);
    else if (format.Format == FileNameMapW() && mapped) medium.Data = EncodeNameMapW(MappedNames);
    else if (format.Format == ShellIdListArray()) {
        medium.Data = IdListArrayOf(Files);
        // An empty list means the namespace could not name a file, and it is reported as
        // E_OUTOFMEMORY.
        if (medium.Data.isEmpty()) return E_OUTOFMEMORY;
    } else if (format.Format == PreferredDropEffect()) medium.Data = EncodeDropEffect(LastEffect);
    else return DV_E_FORMATETC;
    medium.Tymed = TYMED_HGLOBAL;
    return S_OK;
}

bool TDropFileSource::PutOnClipboard(QMimeData &data)
{
    if (Files.isEmpty()) return false;
    TStgMedium medium;
    TFormatEtc request;
    request.Format = FileListFormats::UriList();
    // Only the URI list goes on the clipboard; the preferred effect is added afterwards by
    // ToClipboard.
    if (FAILED(DoGetData(request, medium))) return false;
    data.setData(request.Format, medium.Data);
    return true;
}

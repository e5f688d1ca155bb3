/*
 * Holds one owned graphic, relays its change notices to OnChange, and keeps a process-wide
 * registry from file extensions and clipboard formats to graphic classes. Loading asks the
 * registry for a class, creates an instance, loads into it, and only then replaces the held
 * graphic. Each registry access takes the registry's mutex. Lookups scan from the newest
 * registration, and FileFormats hands out a reversed copy that callers read without the lock.
 */
#include "platform/graphics/Picture.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"


#include <algorithm>
#include <mutex>

namespace {

struct ClipboardFormat {
    uint16_t Format;
    const TGraphicClass *Class;
};

// Created on first use by TheRegistry with the two built-in file formats and the clipboard bitmap;
// registrations are appended, so searching from the back finds the newest.
struct Registry {
    std::mutex Lock;
    std::vector<TFileFormat> Files;         // in registration order
    std::vector<ClipboardFormat> Clipboard; // in registration order

    Registry()
    {
        Files.push_back({QStringLiteral("bmp"), QStringLiteral("Bitmaps"), &TBitmap::StaticClass()});
        Files.push_back({QStringLiteral("ico"), QStringLiteral("Icons"), &TIcon::StaticClass()});
        Clipboard.push_back({CF_BITMAP, &TBitmap::StaticClass()});
    }
};

Registry &TheRegistry()
{
    static Registry r;
    return r;
}

QString ExtensionOf(const QString &nameOrExt)
{
    const QString name = Paths::NativeFileName(nameOrExt);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Text with no dot is taken whole as the extension, so "bmp" and "x.bmp" both give "bmp"; a
    // name ending in a dot gives an empty extension.
    return dot < 0 ? name : name.mid(dot + 1);
}

}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Hook()
{
    // The lambda captures this; m_graphic owns the graphic, so the handler cannot outlive the
    // picture.
    if (m_graphic)
        m_graphic->OnChange = [this]() {
            if (OnChange) OnChange();
        };
    // Fires for the replacement itself, even when the picture was emptied.
    if (OnChange) OnChange();
}

void TPicture::SetGraphic(const TGraphic *g) { TakeGraphic(g ? g->Clone() : nullptr); }

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> g)
{
    // The old graphic, and the handler that pointed back here, are destroyed at this step.
    m_graphic = std::move(g);
    Hook();
}

TBitmap &TPicture::Bitmap()
{
    // Any other graphic is swapped for an empty bitmap, firing OnChange, so the cast below always
    // sees a TBitmap.
    if (!dynamic_cast<TBitmap *>(m_graphic.get())) TakeGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap &>(*m_graphic);
}

TIcon &TPicture::Icon()
{
    if (!dynamic_cast<TIcon *>(m_graphic.get())) TakeGraphic(std::make_unique<TIcon>());
    return static_cast<TIcon &>(*m_graphic);
}

void TPicture::LoadFromFile(const QString &fileName)
{
    const TGraphicClass *cls = GraphicClassFor(fileName);
    if (!cls)
        throw EInvalidGraphic(
            QStringLiteral("Unknown picture file extension (.%1)").arg(ExtensionOf(fileName).toLower()));
    std::unique_ptr<TGraphic> g = cls->Create();
    // Loaded into a new instance first: if this throws, m_graphic stays as it was and OnChange
    // does not fire.
    g->LoadFromFile(fileName);
    TakeGraphic(std::move(g));
}

void TPicture::SaveToFile(const QString &fileName) const
{
    if (m_graphic) m_graphic->SaveToFile(fileName);
}

void TPicture::Assign(const TPicture &other)
{
    // Assigning a picture to itself keeps the same graphic object and fires no notice.
    if (&other == this) return;
    // An empty source empties this picture.
    SetGraphic(other.Graphic());
}

void TPicture::LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette)
{
    const TGraphicClass *cls = nullptr;
    {
        // The inner block releases the lock before the class creates and loads the graphic, so
        // loading can use the registry without waiting on this mutex.
        Registry &r = TheRegistry();
        std::lock_guard<std::mutex> guard(r.Lock);
        for (auto it = r.Clipboard.rbegin(); it != r.Clipboard.rend(); ++it)
            if (it->Format == format) {
                cls = it->Class;
                break;
            }
    }
    if (!cls) throw EInvalidGraphic(QStringLiteral("Unknown clipboard format, %1").arg(format));
    std::unique_ptr<TGraphic> g = cls->Create();
    g->LoadFromClipboardFormat(format, data, palette);
    TakeGraphic(std::move(g));
}

void TPicture::SaveToClipboardFormat(uint16_t &format, QImage &data) const
{
    // An empty picture has no clipboard data to give.
    if (!m_graphic) throw EInvalidGraphic(QStringLiteral("The picture is empty"));
    m_graphic->SaveToClipboardFormat(format, data);
}

void TPicture::RegisterFileFormat(const QString &extension, const QString &description, const TGraphicClass &cls)
{
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    QString ext = extension;
    // One leading dot is dropped, so ".png" and "png" register alike.
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    // Duplicates are kept: the newer entry shadows the older in lookups, and both appear in
    // FileFormats.
    r.Files.push_back({ext, description, &cls});
}

void TPicture::RegisterClipboardFormat(uint16_t format, const TGraphicClass &cls)
{
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    r.Clipboard.push_back({format, &cls});
}

void TPicture::UnregisterGraphicClass(const TGraphicClass &cls)
{
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    // Both lists are filtered under one lock, so no lookup sees one purged and the other not.
    std::erase_if(r.Files, [&](const TFileFormat &f) { return f.Class->InheritsFrom(cls); });
    std::erase_if(r.Clipboard, [&](const ClipboardFormat &f) { return f.Class->InheritsFrom(cls); });
}

const TGraphicClass *TPicture::GraphicClassFor(const QString &fileNameOrExtension)
{
    const QString ext = ExtensionOf(fileNameOrExtension);
    // An empty extension matches nothing, even if one was registered empty.
    if (ext.isEmpty()) return nullptr;
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    for (auto it = r.Files.rbegin(); it != r.Files.rend(); ++it)
        if (it->Extension.compare(ext, Qt::CaseInsensitive) == 0) return it->Class;
    return nullptr;
}

bool TPicture::SupportsClipboardFormat(uint16_t format)
{
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    return std::any_of(r.Clipboard.begin(), r.Clipboard.end(),
                       [&](const ClipboardFormat &f) { return f.Format == format; });
}

std::vector<TFileFormat> TPicture::FileFormats()
{
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.Lock);
    // Reversed copy: newest first, and readable after the lock is released.
    return std::vector<TFileFormat>(r.Files.rbegin(), r.Files.rend());
}

QString TPicture::GraphicFilter(const TGraphicClass &base)
{
    QStringList all, parts;
    // Iterates the copy from FileFormats, so the lock is held only while copying.
    for (const TFileFormat &f : FileFormats()) {
        if (!f.Class->InheritsFrom(base)) continue;
        const QString pattern = QStringLiteral("*.") + f.Extension.toLower();
        // A pattern registered twice appears once in All, yet each registration still gets its own
        // part: two "bmp" entries give one "*.bmp" in All and two "(*.bmp)" parts.
        if (!all.contains(pattern)) all << pattern;
        parts << QStringLiteral("%1 (%2)").arg(f.Description, pattern);
    }
    // No matching class gives an empty filter rather than "All ();;".
    if (all.isEmpty()) return QString();
    return QStringLiteral("All (%1);;").arg(all.join(QLatin1Char(' '))) + parts.join(QStringLiteral(";;"));
}

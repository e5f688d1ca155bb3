#include "kits/pictures/GraphicRegistry.h"

#include "kits/pictures/PictureKit.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/graphics/Picture.h"

#include <algorithm>
#include <mutex>

namespace {

std::vector<TKitFormat> &Formats()
{
    static std::vector<TKitFormat> formats;
    return formats;
}

// Look-ups come from the thumbnail workers as well as from the user-interface
// thread.
std::mutex &FormatsLock()
{
    static std::mutex lock;
    return lock;
}

// Where the file name starts: after the last folder separator.
qsizetype NameStart(const QString &fileName)
{
    return std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
}

// The extension of a file name with its dot, as the name spells it; empty
// when the name has none. Dots in folder names do not count.
QString DottedExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= NameStart(fileName) ? fileName.mid(dot) : QString();
}

// A name without an extension is looked up by its file name, as the
// framework's picture does ("png" and "/pictures/png" both name PNG).
QString LookupKey(const QString &fileName)
{
    QString ext = DottedExtension(fileName);
    if (ext.isEmpty()) ext = fileName.mid(NameStart(fileName));
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    return ext.toUpper();
}

}

namespace GraphicRegistryDetail {

void Register(const QString &extension, const QString &description, const TGraphicClass &cls)
{
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    TPicture::RegisterFileFormat(ext, description, cls);
    const std::lock_guard<std::mutex> guard(FormatsLock());
    Formats().push_back(TKitFormat{ext.toUpper(), description, &cls});
}

}

const TGraphicClass *GetGraphicClass(const QString &fileName)
{
    PictureKit::Start();
    const QString key = LookupKey(fileName);
    const std::lock_guard<std::mutex> guard(FormatsLock());
    for (const TKitFormat &f : Formats())
        if (QString::compare(f.Extension, key, Qt::CaseInsensitive) == 0) return f.Class;
    return nullptr;
}

std::unique_ptr<TDibGraphic> CreateGraphic(const QString &fileName)
{
    const TGraphicClass *cls = GetGraphicClass(fileName);
    if (!cls)
        throw EZizarereError(QStringLiteral("Graphic files of %1 format are not supported or not registered")
                                 .arg(DottedExtension(fileName)));
    std::unique_ptr<TGraphic> g = cls->Create();
    return std::unique_ptr<TDibGraphic>(static_cast<TDibGraphic *>(g.release()));
}

std::vector<TKitFormat> GraphicFormats()
{
    PictureKit::Start();
    const std::lock_guard<std::mutex> guard(FormatsLock());
    return Formats();
}

void ClearGraphicFormats()
{
    const std::lock_guard<std::mutex> guard(FormatsLock());
    Formats().clear();
}

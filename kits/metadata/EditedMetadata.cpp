#include "kits/metadata/EditedMetadata.h"

#include "kits/metadata/ExifData.h"

#include <QRegularExpression>
#include <QString>

namespace Metadata {

namespace {

// The block read as its EXIF object, as it holds for a picture of width x height.
void EditExif(TImageInfo &exif, int width, int height, bool upright)
{
    exif.DropThumbnail();
    if (upright)
        exif.SetOrientation(1);
    if (width > 0 && height > 0)
        exif.SetPictureSize(width, height);
}

} // namespace

QByteArray EditedExifSection(const QByteArray &section, int width, int height, bool upright)
{
    // The reader takes the section as the one segment of a JPEG header.
    TimgData data(BuildList);
    if (!data.ReadData(QByteArray("\xFF\xD8\xFF\xE1", 4) + section, false) || !data.HasExif() || !data.ExifObj)
        return section;
    EditExif(*data.ExifObj, width, height, upright);
    return data.ExifObj->Buffer;
}

QByteArray EditedExifBlock(const QByteArray &block, int width, int height, bool upright)
{
    TimgData data(BuildList);
    if (!data.ReadExifBlock(block) || !data.ExifObj)
        return block;
    EditExif(*data.ExifObj, width, height, upright);
    // The section's length bytes and signature go.
    return data.ExifObj->Buffer.mid(8);
}

namespace {

// The prefixes the packet declares for the namespace.
QStringList PrefixesOf(const QString &text, const QString &uri)
{
    QStringList prefixes;
    const QRegularExpression declaration(QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*([\"'])")
                                         + QRegularExpression::escape(uri) + QStringLiteral("\\2"));
    for (auto it = declaration.globalMatch(text); it.hasNext();) {
        const QString prefix = it.next().captured(1);
        if (!prefixes.contains(prefix))
            prefixes << prefix;
    }
    return prefixes;
}

// Every value of the property, as an attribute or as an element, becomes value.
void SetProperty(QString &text, const QString &uri, const QString &name, const QString &value)
{
    for (const QString &prefix : PrefixesOf(text, uri)) {
        const QString property = QRegularExpression::escape(prefix + u':' + name);
        const QRegularExpression attribute(QStringLiteral("(\\s") + property + QStringLiteral("\\s*=\\s*)([\"'])[^\"']*\\2"));
        text.replace(attribute, QStringLiteral("\\1\\2") + value + QStringLiteral("\\2"));
        const QRegularExpression element(QStringLiteral("(<") + property + QStringLiteral("(?:\\s[^>]*)?>)[^<]*(</")
                                         + property + QStringLiteral("\\s*>)"));
        text.replace(element, QStringLiteral("\\1") + value + QStringLiteral("\\2"));
    }
}

// Every property of the namespace whose name matches names, as an attribute
// or as an element, is taken out.
void RemoveProperties(QString &text, const QString &uri, const QString &names)
{
    for (const QString &prefix : PrefixesOf(text, uri)) {
        const QString property = QRegularExpression::escape(prefix) + QStringLiteral(":(?:") + names + u')';
        text.remove(QRegularExpression(QStringLiteral("\\s") + property + QStringLiteral("\\s*=\\s*([\"'])[^\"']*\\1")));
        text.remove(QRegularExpression(QStringLiteral("<(") + property + QStringLiteral(")(?:\\s[^>]*)?>[^<]*</\\1\\s*>")));
        text.remove(QRegularExpression(QStringLiteral("<") + property + QStringLiteral("(?:\\s[^>]*)?/>")));
    }
}

} // namespace

QByteArray XmpPacketWithoutVideo(const QByteArray &packet)
{
    const QString read = QString::fromUtf8(packet);
    if (read.toUtf8() != packet)
        return packet;
    QString text = read;
    RemoveProperties(text, QStringLiteral("http://ns.google.com/photos/1.0/camera/"),
                     QStringLiteral("MicroVideo\\w*|MotionPhoto\\w*"));
    return text == read ? packet : text.toUtf8();
}

QByteArray EditedXmpPacket(const QByteArray &packet, int width, int height, bool upright)
{
    const QString read = QString::fromUtf8(packet);
    // Only text that comes back byte for byte is rewritten.
    if (read.toUtf8() != packet)
        return packet;
    QString text = read;
    const QString tiff = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
    const QString exif = QStringLiteral("http://ns.adobe.com/exif/1.0/");
    if (width > 0 && height > 0) {
        SetProperty(text, tiff, QStringLiteral("ImageWidth"), QString::number(width));
        SetProperty(text, tiff, QStringLiteral("ImageLength"), QString::number(height));
        SetProperty(text, exif, QStringLiteral("PixelXDimension"), QString::number(width));
        SetProperty(text, exif, QStringLiteral("PixelYDimension"), QString::number(height));
    }
    if (upright)
        SetProperty(text, tiff, QStringLiteral("Orientation"), QStringLiteral("1"));
    return text == read ? packet : text.toUtf8();
}

} // namespace Metadata

// What an edit does to a photo's XMP packet: the size and orientation it
// tells, under whatever prefix, as attributes or elements, and a motion
// photo's claim of a video; everything else as it was. The packets that
// exiv2 can read are held against it too.
#include "kits/metadata/EditedJpeg.h"
#include "kits/metadata/EditedMetadata.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace Metadata;

namespace {

// A packet whose description holds the attributes and elements given.
QByteArray Packet(const QByteArray &attributes, const QByteArray &elements, const QByteArray &declarations = {})
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
           "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\"" +
           declarations + attributes + ">" + elements + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// exiv2's XMP entries of a JPEG carrying the packet.
QStringList Exiv2Xmp(const QString &dir, const QByteArray &packet)
{
    const QString path = dir + "/xmp.jpg";
    if (!QFile::exists(dir + "/plain.jpg")) RunProgram("convert", {"-size", "8x8", "xc:teal", dir + "/plain.jpg"});
    TestEnv::WriteFile(path, CameraJpeg::WithSegment(TestEnv::ReadFile(dir + "/plain.jpg"), 0xE1,
                                                     QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet));
    return CameraJpeg::Tags(path).filter(QRegularExpression("^Xmp\\."));
}

} // namespace

TEST(EditedMetadata, TheSizeAndOrientationOfTheXmpFollowTheEditWhereverTheyStand)
{
    const struct {
        const char *What;
        QByteArray Before, After;  // the packet before and after an edit to 640 x 480, upright
        QStringList Read;           // what exiv2 reads of it after, when it can read it
    } cases[] = {
        {"attributes in both quotes",
         Packet(" tiff:ImageWidth=\"100\" tiff:ImageLength='50' tiff:Orientation = \"6\" exif:PixelXDimension=\"100\"", ""),
         Packet(" tiff:ImageWidth=\"640\" tiff:ImageLength='480' tiff:Orientation = \"1\" exif:PixelXDimension=\"640\"", ""),
         {"Xmp.tiff.ImageWidth XmpText 3 640", "Xmp.tiff.ImageLength XmpText 3 480", "Xmp.tiff.Orientation XmpText 1 top, left",
          "Xmp.exif.PixelXDimension XmpText 3 640"}},
        {"elements, with attributes and blanks",
         Packet("", "<tiff:ImageWidth>100</tiff:ImageWidth><exif:PixelYDimension rdf:parseType=\"Literal\">50</exif:PixelYDimension >"
                    "<tiff:Orientation>6</tiff:Orientation\n>"),
         Packet("", "<tiff:ImageWidth>640</tiff:ImageWidth><exif:PixelYDimension rdf:parseType=\"Literal\">480</exif:PixelYDimension >"
                    "<tiff:Orientation>1</tiff:Orientation\n>"),
         {}},
        {"another prefix for the namespace",
         Packet(" t:ImageWidth=\"100\" q:ImageWidth=\"7\"", "<t:Orientation>8</t:Orientation>",
                " xmlns:t = 'http://ns.adobe.com/tiff/1.0/' xmlns:q=\"http://example.com/q/\""),
         Packet(" t:ImageWidth=\"640\" q:ImageWidth=\"7\"", "<t:Orientation>1</t:Orientation>",
                " xmlns:t = 'http://ns.adobe.com/tiff/1.0/' xmlns:q=\"http://example.com/q/\""),
         {"Xmp.tiff.ImageWidth XmpText 3 640", "Xmp.tiff.Orientation XmpText 1 top, left"}},
        {"names that only begin alike, and values that hold the other quote",
         Packet(" tiff:ImageWidthX=\"5\" xtiff:ImageWidth=\"5\" tiff:ImageLength=\"5'0\"", "<tiff:OrientationOf>6</tiff:OrientationOf>"),
         Packet(" tiff:ImageWidthX=\"5\" xtiff:ImageWidth=\"5\" tiff:ImageLength=\"5'0\"", "<tiff:OrientationOf>6</tiff:OrientationOf>"),
         {}},
        {"tags left open, or empty",
         Packet("", "<tiff:Orientation/><tiff:ImageWidth>100<tiff:ImageLength 6"),
         Packet("", "<tiff:Orientation/><tiff:ImageWidth>100<tiff:ImageLength 6"),
         {}},
        {"a motion photo's claims of a video",
         Packet(" GCamera:MicroVideo=\"1\" GCamera:MicroVideoOffset='3000' GCamera:Kept=\"x\"",
                "<GCamera:MotionPhoto>1</GCamera:MotionPhoto><GCamera:MotionPhotoVersion rdf:x=\"1\"/><GCamera:MicroVideo-ish>2"
                "</GCamera:MicroVideo-ish>"),
         Packet(" GCamera:Kept=\"x\"", "<GCamera:MicroVideo-ish>2</GCamera:MicroVideo-ish>"),
         {"Xmp.GCamera.Kept XmpText 1 x"}},
        {"no UTF-8 text", Packet(" tiff:ImageWidth=\"100\"", "\xFF"), Packet(" tiff:ImageWidth=\"100\"", "\xFF"), {}},
    };
    const QString dir = TestEnv::MakeTempDir();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray after = XmpPacketWithoutVideo(EditedXmpPacket(c.Before, 640, 480, true));
        EXPECT_EQ(after.toStdString(), c.After.toStdString());
        if (!c.Read.isEmpty()) {
            const QStringList read = Exiv2Xmp(dir, after);
            for (const QString &entry : c.Read) EXPECT_TRUE(read.contains(entry)) << entry.toStdString() << "\n" << read.join('\n').toStdString();
        }
    }
    // A size of 0 x 0 leaves the size alone; not upright, the orientation.
    const QByteArray sized = Packet(" tiff:ImageWidth=\"100\" tiff:Orientation=\"6\"", "");
    EXPECT_EQ(EditedXmpPacket(sized, 0, 0, false), sized);
    EXPECT_EQ(EditedXmpPacket(sized, 0, 0, true), Packet(" tiff:ImageWidth=\"100\" tiff:Orientation=\"1\"", ""));
}

// A packet that declares the namespace under thousands of prefixes, each
// with its properties, some tags left open among them: every one is edited.
TEST(EditedMetadata, APacketOfThousandsOfPrefixesIsEditedWhole)
{
    QByteArray declarations, attributes, elements, expectedAttributes, expectedElements;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray p = "t" + QByteArray::number(i);
        declarations += " xmlns:" + p + "=\"http://ns.adobe.com/tiff/1.0/\"";
        attributes += " " + p + ":ImageWidth=\"" + QByteArray::number(i) + "\"";
        expectedAttributes += " " + p + ":ImageWidth=\"640\"";
        elements += "<" + p + ":Orientation>6</" + p + ":Orientation><" + p + ":ImageLength ";
        expectedElements += "<" + p + ":Orientation>1</" + p + ":Orientation><" + p + ":ImageLength ";
    }
    const QByteArray edited = EditedXmpPacket(Packet(attributes, elements, declarations), 640, 480, true);
    EXPECT_TRUE(edited == Packet(expectedAttributes, expectedElements, declarations));
}

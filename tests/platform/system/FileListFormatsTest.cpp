/*
 * Checks the conversions FileListFormats makes between local paths and the bytes that carry file
 * lists through drag and drop and the clipboard: file URLs and uri-lists, the four-byte drop
 * effect, the GNOME copied-files text, zero-terminated name maps in narrow and wide text, and ID
 * list arrays. Each encoder is compared with exact bytes and each decoder is fed broken or unusual
 * input. The last tests read the cut-or-copy effect and the file list from a whole QMimeData.
 */
#include "platform/base/NativeNames.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

using namespace FileListFormats;

namespace {
// sizeof on a literal counts its terminator, so BYTES takes exactly the written bytes, embedded
// zeros included; it only works on array literals, not on pointers.
QByteArray Bytes(const char *s, size_t n) { return QByteArray(s, qsizetype(n)); }
#define BYTES(s) Bytes(s, sizeof(s) - 1)

// Starts from Empty, the list naming the desktop, and appends one folder item per name; a
// default-constructed TItemIdList is a different, nil value, which the encoder rejects.
TItemIdList Entries(std::initializer_list<const char *> names)
{
    TItemIdList l = TItemIdList::Empty();
    for (const char *n : names) l = l + TItemIdList::MakeItem(TItemIdList::kEntryFolder, n);
    return l;
}
}

TEST(FileListFormats, PathsBecomeFileUrlsThatQtReadsBack)
{
    const struct {
        QString path;
        const char *url;
    } cases[] = {
        {"/A/b c.txt", "file:///A/b%20c.txt"},
        {"/x/#1?%.jpg", "file:///x/%231%3F%25.jpg"},
        {QString::fromUtf8("/caf\xc3\xa9/~a-b_c.d"), "file:///caf%C3%A9/~a-b_c.d"},
        // A name that is not UTF-8 keeps its bytes.
        {"/n/" + NativeNames::Decode("\xff\x41"), "file:///n/%FFA"},
        {"/", "file:///"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileUrl(c.path), QByteArray(c.url)) << c.url;
        EXPECT_EQ(PathOfUrl(c.url), c.path) << c.url;
        // NativeNames::Decode keeps the invalid byte 0xFF as the character U+DCFF, which Qt's URL
        // decoding would not give back, so only this module's own round trip is checked for it.
        if (c.path.contains(QChar(0xDCFF))) continue; // Qt decodes text, not bytes
        EXPECT_EQ(QUrl::fromEncoded(FileUrl(c.path)).toLocalFile(), c.path) << c.url;
    }
    // A relative path comes out absolute, so only the URL's prefix and last segment are
    // predictable.
    const QString relative = FileUrl("rel.txt");
    EXPECT_TRUE(relative.startsWith("file:///") && relative.endsWith("/rel.txt")) << relative.toStdString();
}

TEST(FileListFormats, OnlyLocalFileUrlsGiveAPath)
{
    const struct {
        const char *url, *path;
    } cases[] = {
        {"file:///A/a%20b.jpg", "/A/a b.jpg"},
        {"file://localhost/x", "/x"},
        {"FILE://LocalHost/x", "/x"},
        {"file:/x/y", "/x/y"},
        {"file:///a%2", "/a%2"}, // a broken escape stays as it is
        {"file://host/x", ""},
        {"http://host/x.jpg", ""},
        {"https:///x.jpg", ""},
        {"file:relative.jpg", ""},
        {"file://localhost", ""},
        {"file:///a%00b", ""},
        {"file:///x.jpg#frag", ""},
        {"file:///x.jpg?q=1", ""},
        {"", ""},
    };
    // A path comes only from the file scheme with no host or with localhost in any case; a host,
    // another scheme, a relative or empty path, an encoded zero byte, a query or a fragment gives
    // an empty string.
    for (const auto &c : cases) EXPECT_EQ(PathOfUrl(c.url), QString::fromUtf8(c.path)) << c.url;
}

TEST(FileListFormats, UrlPathsComeNormalised)
{
    // A path taken as it stands would carry "." and ".." into a transfer,
    // which then names the target's parent.
    const struct {
        const char *url, *path;
    } cases[] = {
        {"file:///W/src/sub/..", "/W/src"},
        {"file:///W/src/./a.txt", "/W/src/a.txt"},
        {"file:///W/src/.", "/W/src"},
        {"file:///W/src/%2E%2E/b", "/W/b"},
        {"file:///W/src/%2e/b", "/W/src/b"},
        {"file:///W//dir/", "/W/dir"},
        {"file:///../../etc", "/etc"},
        {"file:///..", "/"},
        {"file://localhost/a/b/../../..", "/"},
        {"file:///a/..b/c..", "/a/..b/c.."}, // names with dots are names
    };
    // Escapes are decoded before dot segments are resolved, so %2E%2E counts as ..; doubled and
    // trailing slashes go, and .. at the root stays at the root.
    for (const auto &c : cases) EXPECT_EQ(PathOfUrl(c.url), QString::fromUtf8(c.path)) << c.url;
    // Both list readers apply the same normalising.
    EXPECT_EQ(DecodeUriList("file:///W/src/sub/..\r\nfile:///W/dst/inner/.\r\n"), (QStringList{"/W/src", "/W/dst/inner"}));
    QStringList paths;
    ASSERT_TRUE(DecodeGnomeCopiedFiles("copy\nfile:///W/src/sub/..", paths).has_value());
    EXPECT_EQ(paths, QStringList{"/W/src"});
}

TEST(FileListFormats, UriListsAreCrlfLinesAndReadLeniently)
{
    // Every URL, the last included, ends in CRLF, so an empty list encodes to no bytes.
    EXPECT_EQ(EncodeUriList({"/A/b c.txt", "/d"}), "file:///A/b%20c.txt\r\nfile:///d\r\n");
    EXPECT_EQ(EncodeUriList({}), "");
    const QByteArray list = "# a comment\r\n"
                            "file:///one%20a\r\n"
                            "http://example.org/x\r\n"
                            "file://otherhost/two\n"
                            "\r\n"
                            "  file:///three  \n"
                            "file:///four"; // no line end
    // Reading skips comments, other schemes, other hosts and blank lines, trims spaces, and
    // accepts bare LF and a last line without an end.
    EXPECT_EQ(DecodeUriList(list), (QStringList{"/one a", "/three", "/four"}));

    const QString longPath = "/" + QString(150, 'a') + "/" + QString(148, 'b');
    // 1 + 150 + 1 + 148 = 300 characters, asserted so the round trip really covers a path of that
    // length.
    ASSERT_EQ(longPath.size(), 300);
    EXPECT_EQ(DecodeUriList(EncodeUriList({longPath})), QStringList{longPath});
}

TEST(FileListFormats, DropEffectIsOneLittleEndianWord)
{
    EXPECT_EQ(EncodeDropEffect(DROPEFFECT_MOVE), BYTES("\x02\0\0\0"));
    // Little-endian: bytes 05 00 00 80 read as 0x80000005; a fifth byte is ignored, while three
    // bytes give no value.
    EXPECT_EQ(DecodeDropEffect(BYTES("\x05\0\0\x80")), 0x80000005u);
    EXPECT_EQ(DecodeDropEffect(BYTES("\x01\0\0\0\xff")), 1u);
    EXPECT_FALSE(DecodeDropEffect(BYTES("\x01\0\0")).has_value());
}

TEST(FileListFormats, GnomeMarkerCarriesCutOrCopyAndTheUrls)
{
    // The first line is cut or copy, then one URL per line joined by LF, with nothing after the
    // last.
    EXPECT_EQ(EncodeGnomeCopiedFiles({"/a", "/b c"}, true), "cut\nfile:///a\nfile:///b%20c");
    EXPECT_EQ(EncodeGnomeCopiedFiles({"/a"}, false), "copy\nfile:///a");
    QStringList paths;
    // Decoding returns true for cut and false for copy, accepts CRLF and replaces the paths; any
    // other first word gives no value.
    EXPECT_EQ(DecodeGnomeCopiedFiles("copy\r\nfile:///a\r\nfile:///b%20c\r\n", paths), false);
    EXPECT_EQ(paths, (QStringList{"/a", "/b c"}));
    EXPECT_EQ(DecodeGnomeCopiedFiles("cut", paths), true);
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_FALSE(DecodeGnomeCopiedFiles("move\nfile:///a", paths).has_value());
    EXPECT_TRUE(paths.isEmpty());
}

TEST(FileListFormats, NameMapsAreZeroTerminatedWithAFinalZero)
{
    // Narrow maps are UTF-8, each name ending in a zero and the list in one more, so an empty list
    // is one zero byte; the wide form uses two-byte little-endian units, é being E9 00.
    EXPECT_EQ(EncodeNameMap({"a", QString::fromUtf8("b\xc3\xa9")}), BYTES("a\0b\xc3\xa9\0\0"));
    EXPECT_EQ(EncodeNameMap({}), BYTES("\0"));
    EXPECT_EQ(EncodeNameMapW({"a", QString::fromUtf8("\xc3\xa9")}), BYTES("a\0\0\0\xe9\0\0\0\0\0"));

    const struct {
        QByteArray data;
        QStringList names;
    } narrow[] = {
        {BYTES("a\0bc\0\0"), {"a", "bc"}},
        {BYTES("a\0bc\0"), {"a", "bc"}}, // no final zero
        {BYTES("a\0bc"), {"a", "bc"}},   // not even the name's own
        {BYTES("a\0\0bc\0\0"), {"a"}},   // the empty name ends the list
        {BYTES("\0a\0"), {}},
        {QByteArray(), {}},
        {BYTES("caf\xe9\0\0"), {QString::fromUtf8("caf\xc3\xa9")}}, // single-byte text of another program
    };
    // Decoding stops at the first empty name and tolerates missing terminators; bytes that are not
    // UTF-8 are read as single-byte text, so E9 becomes é.
    for (const auto &c : narrow) EXPECT_EQ(DecodeNameMap(c.data), c.names) << c.data.toHex().constData();

    const struct {
        QByteArray data;
        QStringList names;
    } wide[] = {
        {BYTES("a\0\0\0b\0c\0\0\0\0\0"), {"a", "bc"}},
        {BYTES("a\0\0\0b\0c\0"), {"a", "bc"}},
        {BYTES("a\0\0\0b"), {"a"}}, // half a character at the end is dropped
        {BYTES("a\0\0\0\0\0b\0"), {"a"}},
        {BYTES("\0\0a\0"), {}},
        {BYTES("a"), {}},
    };
    // Wide data is read in two-byte units, so an odd last byte is dropped and a lone byte yields
    // nothing.
    for (const auto &c : wide) EXPECT_EQ(DecodeNameMapW(c.data), c.names) << c.data.toHex().constData();
}

TEST(FileListFormats, IdListArrayLayout)
{
    const TItemIdList folder = Entries({"A"});
    const TItemIdList b = Entries({"b.jpg"}), c = Entries({"c"});
    // Offsets count from the block's start: the 4-byte count plus three 4-byte offsets put the
    // folder at 16 (0x10), its 6 bytes put b.jpg at 22 (0x16), and b.jpg's 10 bytes put c at 32
    // (0x20).
    const QByteArray block = EncodeIdListArray(folder, {b, c});
    // count, three offsets, then the lists with their terminators
    const QByteArray expected = BYTES("\x02\0\0\0"
                                      "\x10\0\0\0"
                                      "\x16\0\0\0"
                                      "\x20\0\0\0"
                                      "\x04\0\x06" "A" "\0\0"
                                      "\x08\0\x06" "b.jpg" "\0\0"
                                      "\x04\0\x06" "c" "\0\0");
    EXPECT_EQ(block.toHex().toStdString(), expected.toHex().toStdString());

    TItemIdList readFolder;
    std::vector<TItemIdList> items;
    ASSERT_TRUE(DecodeIdListArray(block, readFolder, items));
    EXPECT_EQ(readFolder, folder);
    EXPECT_EQ(items, (std::vector<TItemIdList>{b, c}));
    // The desktop as the folder and no items.
    ASSERT_TRUE(DecodeIdListArray(EncodeIdListArray(TItemIdList::Empty(), {}), readFolder, items));
    EXPECT_TRUE(readFolder.IsEmpty());
    EXPECT_TRUE(items.empty());
    // A nil folder or a nil item makes the encoder return an empty block, unlike the empty desktop
    // list.
    EXPECT_TRUE(EncodeIdListArray(TItemIdList(), {b}).isEmpty());
    EXPECT_TRUE(EncodeIdListArray(folder, {b, TItemIdList()}).isEmpty());
}

TEST(FileListFormats, IdListArrayReaderStaysInsideTheData)
{
    // good is 24 bytes: count, two offsets, then 6 bytes each for folder and item, so byte 8 is
    // the item's offset and byte 18 starts the item.
    const QByteArray good = EncodeIdListArray(Entries({"A"}), {Entries({"b"})});
    QByteArray hugeCount = good;
    hugeCount[0] = hugeCount[1] = hugeCount[2] = hugeCount[3] = char(0xFF);
    QByteArray offsetOutside = good;
    offsetOutside[8] = char(0x7F);
    QByteArray offsetAtLastByte = good;
    offsetAtLastByte[8] = char(good.size() - 1);
    QByteArray itemTooLong = good;
    itemTooLong[good.size() - 6] = char(0x40); // the last item's length
    const QByteArray bad[] = {
        QByteArray(), BYTES("\0\0\0"), BYTES("\0\0\0\0"), hugeCount, offsetOutside, offsetAtLastByte,
        itemTooLong, good.chopped(1),
    };
    // Outputs start filled so the loop shows that every rejection resets the folder to nil and
    // clears the items.
    for (const QByteArray &b : bad) {
        TItemIdList folder = Entries({"x"});
        std::vector<TItemIdList> items{Entries({"y"})};
        EXPECT_FALSE(DecodeIdListArray(b, folder, items)) << b.toHex().constData();
        EXPECT_TRUE(folder.IsNil());
        EXPECT_TRUE(items.empty());
    }
}

TEST(FileListFormats, ClipboardEffectFromTheOwnWordOrTheDesktopsMarkers)
{
    QMimeData cut;
    cut.setData(UriList(), EncodeUriList({"/a b", "/c"}));
    SetClipboardDropEffect(cut, DROPEFFECT_MOVE);
    // One call writes all three markers: the drop-effect word, the GNOME cut text built from the
    // uri-list's files, and 1 for KDE.
    EXPECT_EQ(cut.data(PreferredDropEffect()), EncodeDropEffect(DROPEFFECT_MOVE));
    EXPECT_EQ(cut.data(GnomeCopiedFiles()), "cut\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(cut.data(KdeCutSelection()), "1");
    EXPECT_EQ(ClipboardDropEffect(cut), DROPEFFECT_MOVE);

    QMimeData copy;
    copy.setData(UriList(), EncodeUriList({"/a"}));
    SetClipboardDropEffect(copy, DROPEFFECT_COPY | DROPEFFECT_LINK);
    EXPECT_EQ(copy.data(GnomeCopiedFiles()), "copy\nfile:///a");
    EXPECT_EQ(copy.data(KdeCutSelection()), "0");

    const struct {
        const char *format;
        QByteArray data;
        uint32_t effect;
    } cases[] = {
        {"preferred", EncodeDropEffect(5), 5},
        {"preferred", BYTES("\x02\0"), 0}, // too short: says nothing
        {"gnome", "cut\nfile:///a", DROPEFFECT_MOVE},
        {"gnome", "copy\nfile:///a", DROPEFFECT_COPY},
        {"gnome", "paste\nfile:///a", 0},
        {"kde", "1", DROPEFFECT_MOVE},
        {"kde", "0", DROPEFFECT_COPY},
        {"none", "", 0},
    };
    for (const auto &c : cases) {
        QMimeData data;
        data.setData(UriList(), "file:///a\r\n");
        // The case's name picks the MIME type; none leaves only the uri-list, which names no
        // effect, giving 0.
        const QString format = QByteArray(c.format) == "preferred" ? PreferredDropEffect()
                               : QByteArray(c.format) == "gnome"   ? GnomeCopiedFiles()
                               : QByteArray(c.format) == "kde"     ? KdeCutSelection()
                                                                   : QString();
        if (!format.isEmpty()) data.setData(format, c.data);
        EXPECT_EQ(ClipboardDropEffect(data), c.effect) << c.format << " " << c.data.constData();
    }
    QMimeData both;
    both.setData(PreferredDropEffect(), EncodeDropEffect(DROPEFFECT_COPY));
    both.setData(GnomeCopiedFiles(), "cut\nfile:///a");
    // With both present, the drop-effect word wins over the GNOME marker.
    EXPECT_EQ(ClipboardDropEffect(both), DROPEFFECT_COPY);

    // Files: the uri-list, else the GNOME marker's.
    EXPECT_EQ(ClipboardFiles(cut), (QStringList{"/a b", "/c"}));
    QMimeData gnomeOnly;
    gnomeOnly.setData(GnomeCopiedFiles(), "copy\nfile:///g");
    // Without a uri-list, the files come from the GNOME marker's URLs.
    EXPECT_EQ(ClipboardFiles(gnomeOnly), QStringList{"/g"});
    EXPECT_TRUE(ClipboardFiles(QMimeData()).isEmpty());
}

TEST(FileListFormats, PrivateTypesFollowTheirNames)
{
    EXPECT_EQ(PreferredDropEffect(), "application/x-preferred-dropeffect");
    EXPECT_EQ(ShellIdListArray(), "application/x-shell-idlist-array");
    EXPECT_EQ(FileNameMap(), "application/x-filenamemap");
    EXPECT_EQ(FileNameMapW(), "application/x-filenamemapw");
}

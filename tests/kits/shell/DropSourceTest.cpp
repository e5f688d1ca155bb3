/*
 * Tests for the data side of dragging files. TFormatEtcList keeps the offered format records and
 * answers queries and enumerations over them. TDropFileSource builds each format's bytes from
 * Files, MappedNames and LastEffect in DoGetData, maps the drag's final effect through
 * DragResultOf, and handles its drag image and feedback. MakeDragData wraps the source in a
 * QMimeData that asks for data only when a target reads it. CutToClipboard and CopyToClipboard put
 * the same file list on the clipboard, each with its own marker.
 */
#include "kits/shell/DropSource.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/system/FileListFormats.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

using namespace FileListFormats;

namespace {
// Builds a request for one format, asking by default for the content aspect on an HGLOBAL medium,
// which is what most cases need.
TFormatEtc Request(const QString &format, uint32_t aspect = DVASPECT_CONTENT, uint32_t tymed = TYMED_HGLOBAL)
{
    TFormatEtc f;
    f.Format = format;
    f.Aspect = aspect;
    f.Tymed = tymed;
    return f;
}
}

TEST(FormatEtcList, HoldsTwentyAndAnswersByFormatAspectAndMedium)
{
    TFormatEtcList list;
    // Twenty-one adds, but the list keeps only the first twenty, so "type/20" is never stored.
    for (int i = 0; i < 21; ++i) list.Add(QString("type/%1").arg(i), DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_FILE);
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(list.At(19).Format, "type/19");
    const struct {
        TFormatEtc request;
        HRESULT result;
    } cases[] = {
        {Request("type/0"), S_OK},
        {Request("type/19", DVASPECT_CONTENT, TYMED_FILE | TYMED_ISTREAM), S_OK}, // one medium bit shared
        {Request("type/20"), E_FAIL},                                            // the ignored 21st
        {Request("type/0", 2), E_FAIL},                                          // another aspect
        {Request("type/0", DVASPECT_CONTENT, TYMED_ISTREAM), E_FAIL},            // no medium shared
    };
    for (const auto &c : cases) EXPECT_EQ(list.QueryGetData(c.request), c.result) << c.request.Format.toStdString();
}

TEST(FormatEtcList, EnumeratorWalksTheRecords)
{
    TFormatEtcList list;
    for (const char *f : {"a/a", "b/b", "c/c"}) list.Add(f);
    // A second record for a/a with aspect 2. Formats() lists each type once, while the enumerator
    // below walks all four records.
    list.Add("a/a", 2); // the same type again, for another aspect
    EXPECT_EQ(list.Formats(), (QStringList{"a/a", "b/b", "c/c"}));

    std::unique_ptr<TEnumFormatEtc> e;
    // Only DATADIR_GET is served; DATADIR_SET gives E_NOTIMPL and an unknown direction such as 7
    // gives E_INVALIDARG, and neither fills e.
    EXPECT_EQ(list.EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
    EXPECT_EQ(list.EnumFormatEtc(7, e), E_INVALIDARG);
    EXPECT_FALSE(e);
    ASSERT_EQ(list.EnumFormatEtc(DATADIR_GET, e), S_OK);
    std::vector<TFormatEtc> got;
    int fetched = -1;
    EXPECT_EQ(e->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2);
    EXPECT_EQ(got[1].Format, "b/b");
    // The clone starts at the enumerator's current position, which is after the first two records.
    const std::unique_ptr<TEnumFormatEtc> clone = e->Clone();
    // Only two of the five asked for remain, c/c and the second a/a record, so Next returns
    // S_FALSE and reports 2 fetched.
    EXPECT_EQ(e->Next(5, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2);
    EXPECT_EQ(got[1].Aspect, 2u);
    // At the end Next clears got and returns S_FALSE. The fetched count is optional here.
    EXPECT_EQ(e->Next(1, got), S_FALSE);
    EXPECT_TRUE(got.empty());
    // The clone stands where the enumerator stood.
    EXPECT_EQ(clone->Next(1, got), S_OK);
    EXPECT_EQ(got[0].Format, "c/c");
    // Only one record is left, so skipping two falls short and returns S_FALSE.
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    EXPECT_EQ(clone->Next(1, got), S_FALSE);
    clone->Reset();
    // After Reset, skipping exactly the four records is S_OK, and a skip of zero at the end is
    // S_OK too.
    EXPECT_EQ(clone->Skip(4), S_OK);
    EXPECT_EQ(clone->Skip(0), S_OK);
}

TEST(DropSource, ResultOfTheDragsEffect)
{
    // DragResultOf keeps only the effect bits the source allowed. When copy and move are both
    // left, copy wins. An effect outside allowed counts as cancelled. Bits such as
    // DROPEFFECT_SCROLL don't stop a link from being reported.
    const uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const struct {
        uint32_t effect, allowed;
        int result;
    } cases[] = {
        {DROPEFFECT_COPY, DROPEFFECT_COPY, drCopied},
        {DROPEFFECT_MOVE, all, drMoved},
        {DROPEFFECT_LINK, DROPEFFECT_MOVE | DROPEFFECT_LINK, drLinked},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, all, drCopied},
        {DROPEFFECT_MOVE, DROPEFFECT_COPY, drCancelled}, // an effect the source did not allow
        {DROPEFFECT_NONE, all, drCancelled},
        {DROPEFFECT_SCROLL | DROPEFFECT_LINK, DROPEFFECT_LINK, drLinked},
    };
    for (const auto &c : cases) EXPECT_EQ(DragResultOf(c.effect, c.allowed), c.result) << c.effect << " " << c.allowed;
}

TEST(DropSource, DragImageRules)
{
    // A new source allows only copying, and its image hot spot x is 16.
    TDropFileSource source(nullptr);
    EXPECT_EQ(source.Dragtypes, TDragTypes(dtCopy));
    EXPECT_EQ(source.ImageHotSpotX, 16);
    source.SetShowImage(true);
    // ShowImage stays false without images, even after SetShowImage(true).
    EXPECT_FALSE(source.ShowImage()); // no images
    QPixmap one(8, 8), two(4, 4);
    source.SetImages({one, two});
    EXPECT_TRUE(source.ShowImage());
    source.SetImageIndex(1);
    EXPECT_EQ(source.ImageIndex(), 1);
    EXPECT_TRUE(source.ShowImage());
    // Index 2 is out of range for two images, so the index falls back to 0 and ShowImage is
    // switched off until it is set again.
    source.SetImageIndex(2);
    EXPECT_EQ(source.ImageIndex(), 0);
    EXPECT_FALSE(source.ShowImage());
    source.SetShowImage(true);
    EXPECT_TRUE(source.ShowImage());
    // Clearing the images turns ShowImage off again.
    source.SetImages({});
    EXPECT_FALSE(source.ShowImage());
}

TEST(DropSource, FeedbackSetsTheLastEffectAndAsksTheHandler)
{
    TDropFileSource source(nullptr);
    std::vector<uint32_t> seen;
    bool keepDefault = true;
    // The handler always receives useDefault as true and may clear it. A cleared flag makes
    // GiveFeedback return S_OK instead of DRAGDROP_S_USEDEFAULTCURSORS.
    source.OnFeedback = [&](TDropSource &, uint32_t effect, bool &useDefault) {
        seen.push_back(effect);
        EXPECT_TRUE(useDefault);
        useDefault = keepDefault;
    };
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
    keepDefault = false;
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_NONE), S_OK);
    EXPECT_EQ(seen, (std::vector<uint32_t>{DROPEFFECT_MOVE, DROPEFFECT_NONE}));
    // LastEffect holds the effect of the most recent feedback call.
    EXPECT_EQ(source.LastEffect, DROPEFFECT_NONE);
}

TEST(DropFileSource, DataOfEachFormat)
{
    TDropFileSource source(nullptr);
    ASSERT_EQ(source.Formats().Formats(),
              (QStringList{UriList(), ShellIdListArray(), PreferredDropEffect(), FileNameMap(), FileNameMapW()}));
    TStgMedium medium;
    medium.Tymed = TYMED_HGLOBAL;
    medium.Data = "stale";
    // With no files the call fails with E_UNEXPECTED, and the medium is reset to TYMED_NULL with
    // empty data, even though it held stale data before.
    EXPECT_EQ(source.DoGetData(Request(UriList()), medium), E_UNEXPECTED); // no files
    EXPECT_EQ(medium.Tymed, TYMED_NULL);
    EXPECT_TRUE(medium.Data.isEmpty());

    // Two files but one mapped name, so neither name-map format can be given below.
    source.Files = QStringList{"/A/b c.txt", "/A/d"};
    source.MappedNames = QStringList{"x"};
    source.LastEffect = DROPEFFECT_MOVE;
    const struct {
        TFormatEtc request;
        HRESULT result;
        QByteArray data;
    } cases[] = {
        {Request(UriList()), S_OK, "file:///A/b%20c.txt\r\nfile:///A/d\r\n"},
        {Request(UriList(), DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK,
         "file:///A/b%20c.txt\r\nfile:///A/d\r\n"},
        {Request(UriList(), 4), DV_E_FORMATETC, {}},
        {Request(UriList(), DVASPECT_CONTENT, TYMED_ISTREAM), DV_E_FORMATETC, {}},
        {Request(PreferredDropEffect()), S_OK, EncodeDropEffect(DROPEFFECT_MOVE)},
        // fewer mapped names than files: nothing to give
        {Request(FileNameMap()), DV_E_FORMATETC, {}},
        {Request(FileNameMapW()), DV_E_FORMATETC, {}},
        {Request("text/plain"), DV_E_FORMATETC, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(source.DoGetData(c.request, medium), c.result) << c.request.Format.toStdString();
        EXPECT_EQ(medium.Data, c.data) << c.request.Format.toStdString();
        // Every call resets the medium, so after a failure it is empty and TYMED_NULL and earlier
        // data does not survive.
        EXPECT_EQ(medium.Tymed, SUCCEEDED(c.result) ? TYMED_HGLOBAL : TYMED_NULL);
    }
    source.MappedNames = QStringList{"x", "y"};
    // With one mapped name per file, both name-map encodings decode back to MappedNames.
    ASSERT_EQ(source.DoGetData(Request(FileNameMap()), medium), S_OK);
    EXPECT_EQ(DecodeNameMap(medium.Data), source.MappedNames);
    ASSERT_EQ(source.DoGetData(Request(FileNameMapW()), medium), S_OK);
    EXPECT_EQ(DecodeNameMapW(medium.Data), source.MappedNames);
}

TEST(DropFileSource, IdListArrayNamesTheFilesFromTheirFolder)
{
    // Paths are cleaned so they compare equal to the paths PathToIdList and IdListToPath work
    // with.
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    const QString a = TestEnv::WriteFile(dir + "/d/a b.jpg", "a");
    const QString b = TestEnv::WriteFile(dir + "/d/c", "c");
    const QString other = TestEnv::WriteFile(dir + "/e/a b.jpg", "e");
    const auto listOf = [](const QString &path) {
        TItemIdList l;
        EXPECT_EQ(PathToIdList(path, l), S_OK) << path.toStdString();
        return l;
    };
    TDropFileSource source(nullptr);
    TStgMedium medium;
    TItemIdList folder;
    std::vector<TItemIdList> items;

    source.Files = QStringList{a, b};
    ASSERT_EQ(source.DoGetData(Request(ShellIdListArray()), medium), S_OK);
    ASSERT_TRUE(DecodeIdListArray(medium.Data, folder, items));
    EXPECT_EQ(folder, listOf(dir + "/d"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Count(), 1);
    // When every file shares a folder, that folder's id list comes first, and each item is the
    // single id that leads from it to the file.
    EXPECT_EQ(folder + items[0], listOf(a));
    EXPECT_EQ(folder + items[1], listOf(b));

    // From two folders: each file from the desktop, never "a b.jpg" of the first folder.
    source.Files = QStringList{a, other};
    ASSERT_EQ(source.DoGetData(Request(ShellIdListArray()), medium), S_OK);
    ASSERT_TRUE(DecodeIdListArray(medium.Data, folder, items));
    // Files from two folders have no common folder, so the folder list is empty and each item is
    // the file's full id list. That way two files both named "a b.jpg" are never confused.
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_EQ(items, (std::vector<TItemIdList>{listOf(a), listOf(other)}));
    EXPECT_EQ(IdListToPath(items[1]), other);

    source.Files = QStringList{a, dir + "/d/missing"};
    // One missing file makes the whole id-list format fail with E_OUTOFMEMORY and empty data.
    EXPECT_EQ(source.DoGetData(Request(ShellIdListArray()), medium), E_OUTOFMEMORY);
    EXPECT_TRUE(medium.Data.isEmpty());
    // The other formats do not need the namespace.
    EXPECT_EQ(source.DoGetData(Request(UriList()), medium), S_OK);
}

TEST(DropFileSource, DragDataIsAskedWhenATargetReadsIt)
{
    auto source = std::make_unique<TDropFileSource>(nullptr);
    source->Files = QStringList{"/x/y z"};
    // The QMimeData offers the same formats as the source's list and fetches each format from the
    // source when it is read.
    const std::unique_ptr<QMimeData> data = source->MakeDragData();
    EXPECT_EQ(data->formats(), source->Formats().Formats());
    EXPECT_TRUE(data->hasFormat(UriList()));
    EXPECT_EQ(data->data(UriList()), "file:///x/y%20z\r\n");
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile("/x/y z")});
    // Changed after the QMimeData was made, yet the read below returns it, because data is fetched
    // at read time.
    source->LastEffect = DROPEFFECT_LINK; // asked now, not when the drag began
    EXPECT_EQ(data->data(PreferredDropEffect()), EncodeDropEffect(DROPEFFECT_LINK));
    // MappedNames is empty, so there is no name map to give and the read is empty.
    EXPECT_TRUE(data->data(FileNameMap()).isEmpty());
    EXPECT_FALSE(data->hasFormat("text/plain"));
    source.reset();
    // Once the source is destroyed, reads return empty data instead of the file list.
    EXPECT_TRUE(data->data(UriList()).isEmpty());
}

TEST(DropFileSource, CutAndCopyMarkTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *before = new QMimeData;
    before->setText("before");
    clipboard->setMimeData(before);

    TDropFileSource source(nullptr);
    // With no files, cutting fails, leaves the clipboard's previous text in place and keeps
    // LastEffect at DROPEFFECT_NONE.
    EXPECT_FALSE(source.CutToClipboard()); // no files
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_EQ(source.LastEffect, DROPEFFECT_NONE);

    source.Files = QStringList{"/a b", "/c"};
    ASSERT_TRUE(source.CutToClipboard());
    EXPECT_EQ(source.LastEffect, DROPEFFECT_MOVE);
    const QMimeData *cut = clipboard->mimeData();
    ASSERT_TRUE(cut);
    EXPECT_EQ(ClipboardFiles(*cut), source.Files);
    // The GNOME list is the word "cut" and then one URI per line, with no newline at the end. The
    // KDE marker "1" marks a cut.
    EXPECT_EQ(cut->data(GnomeCopiedFiles()), "cut\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(cut->data(KdeCutSelection()), "1");
    EXPECT_EQ(ClipboardDropEffect(*cut), DROPEFFECT_MOVE);

    // Copying replaces the clipboard and LastEffect. The GNOME list now starts with "copy", and
    // the effect read back is DROPEFFECT_COPY.
    ASSERT_TRUE(source.CopyToClipboard());
    EXPECT_EQ(source.LastEffect, DROPEFFECT_COPY);
    EXPECT_EQ(clipboard->mimeData()->data(GnomeCopiedFiles()), "copy\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(ClipboardDropEffect(*clipboard->mimeData()), DROPEFFECT_COPY);
}

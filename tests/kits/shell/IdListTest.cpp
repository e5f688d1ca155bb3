/*
 * Checks item-id lists built from folder entries: their sizes, their parents and their items
 * counted from the end, joining and skipping, the strict byte parser, the unsigned byte order and
 * the name length limit. It also checks that NativeNames brings any byte sequence back unchanged
 * through decode and encode, and that TSkPidlList sorts and applies its duplicates mode. Entries
 * builds each expected list by appending one folder item per name to the empty list.
 */
#include "kits/shell/SkPidlList.h"
#include "kits/shell/USkShell95.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

#include <gtest/gtest.h>

namespace {
TItemIdList Entries(std::initializer_list<const char *> names)
{
    TItemIdList l = TItemIdList::Empty();
    for (const char *n : names) l = l + TItemIdList::MakeItem(TItemIdList::kEntryFolder, n);
    return l;
}
}

TEST(IdList, ArithmeticOfAThreeItemList)
{
    const TItemIdList abc = Entries({"a", "bb", "ccc"});
    EXPECT_EQ(abc.Count(), 3);
    // The sizes show that each item takes its name length plus three bytes ("a" 4, "bb" 5, "ccc"
    // 6), plus 2 for the terminator. A nil list has no bytes at all, and the empty list has only
    // the terminator.
    EXPECT_EQ(IdListSize(abc), 4 + 5 + 6 + 2);
    EXPECT_EQ(IdListSize(TItemIdList()), 0);
    EXPECT_EQ(IdListSize(TItemIdList::Empty()), 2);

    // Parent(i) drops the last i items, and Item(i) counts back from the end, so Item(1) of
    // a,bb,ccc is bb. An index past either end gives nil.
    const TSkIdListArray array(abc);
    EXPECT_EQ(array.Parent(0), abc);
    EXPECT_EQ(array.Parent(1), Entries({"a", "bb"}));
    EXPECT_TRUE(array.Parent(3).IsEmpty());
    EXPECT_EQ(array.Item(1), Entries({"bb"}));
    EXPECT_TRUE(array.Item(3).IsNil());
    EXPECT_TRUE(array.Item(-1).IsNil());
    EXPECT_EQ(TSkIdListArray(TItemIdList()).Count(), 0);

    EXPECT_EQ(ConcatIdLists(Entries({"a"}), Entries({"bb", "ccc"})), abc);
    // A nil first list joins like the empty one.
    EXPECT_EQ(ConcatIdLists(TItemIdList(), abc), abc);
    EXPECT_EQ(abc.Skip(1), Entries({"bb", "ccc"}));
    EXPECT_EQ(abc.Name(2), "ccc");
    EXPECT_EQ(abc.Kind(2), TItemIdList::kEntryFolder);
    EXPECT_EQ(abc.Name(3), QByteArray());
}

TEST(IdList, OnlyWellFormedBytesMakeAList)
{
    const TItemIdList abc = Entries({"a", "bb"});
    EXPECT_EQ(TItemIdList::FromBytes(abc.Bytes()), abc);
    // Two zero bytes are a bare terminator and parse to the empty list, not to nil.
    EXPECT_TRUE(TItemIdList::FromBytes(QByteArray(2, '\0')).IsEmpty());
    const QByteArray bad[] = {
        QByteArray(),                           // no terminator
        QByteArray("\x00", 1),                  // half a terminator
        abc.Bytes().chopped(1),                 // cut terminator
        abc.Bytes() + "x",                      // bytes after the end
        QByteArray("\x02\x00\x00\x00", 4),      // an item too short for its kind
        QByteArray("\xff\x00\x05\x00\x00", 5),  // an item longer than the bytes
        QByteArray("\x04\x00\x05", 3),          // no terminator after an item
    };
    // Malformed input of any of these kinds gives nil, never a partial list; the hex is printed
    // when a case fails.
    for (const QByteArray &b : bad) EXPECT_TRUE(TItemIdList::FromBytes(b).IsNil()) << b.toHex().constData();
}

TEST(IdList, ByteOrderPutsAPrefixFirst)
{
    const TItemIdList a = Entries({"a"}), ab = Entries({"a", "b"}), b = Entries({"b"});
    EXPECT_LT(TItemIdList::CompareBytes(a, ab), 0);
    EXPECT_GT(TItemIdList::CompareBytes(ab, a), 0);
    EXPECT_LT(TItemIdList::CompareBytes(ab, b), 0);
    EXPECT_EQ(TItemIdList::CompareBytes(ab, Entries({"a", "b"})), 0);
    // Nil has no bytes, so it is a prefix of the empty list's terminator and sorts first.
    EXPECT_LT(TItemIdList::CompareBytes(TItemIdList(), TItemIdList::Empty()), 0);
    // Bytes above 0x7f are unsigned.
    EXPECT_LT(TItemIdList::CompareBytes(Entries({"a"}), Entries({"\xe9"})), 0);
}

TEST(IdList, NamesTooLongForAnItemAreRefused)
{
    // kMaxName is the longest name accepted; one byte more gives nil.
    EXPECT_FALSE(TItemIdList::MakeItem(TItemIdList::kEntryFile, QByteArray(TItemIdList::kMaxName, 'x')).IsNil());
    EXPECT_TRUE(TItemIdList::MakeItem(TItemIdList::kEntryFile, QByteArray(TItemIdList::kMaxName + 1, 'x')).IsNil());
}

TEST(NativeNames, EveryByteSequenceRoundTrips)
{
    const QByteArray names[] = {"plain", "caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "caf\xe9",
                                "\xc0\xaf",        // overlong "/"
                                "\xed\xa0\x80",    // an encoded surrogate
                                "\xf4\x90\x80\x80", // above U+10FFFF
                                "\xe2\x82", "\x80\x80x", QByteArray("a\xff", 2)};
    // Valid UTF-8, bytes that are not UTF-8, overlong forms, encoded surrogates, values past the
    // top and cut sequences all come back byte for byte.
    for (const QByteArray &n : names) EXPECT_EQ(NativeNames::Encode(NativeNames::Decode(n)), n) << n.toHex().constData();
    EXPECT_EQ(NativeNames::Decode("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // A broken byte shows as one character of its own, never as the text it
    // might be mistaken for.
    EXPECT_EQ(NativeNames::Decode("\xc0\xaf").size(), 2);
    // The two bytes give two characters, and neither of them is a slash.
    EXPECT_FALSE(NativeNames::Decode("\xc0\xaf").contains('/'));
}

TEST(SkPidlList, SortedListsFollowTheirDuplicatesMode)
{
    const TItemIdList a = Entries({"a"}), b = Entries({"b"}), c = Entries({"c"});
    TSkPidlList list;
    list.Add(c);
    list.Add(a);
    list.SetSorted(true); // sorts at once
    EXPECT_EQ(list.List(0), a);
    // In the sorted list a,c the item b goes in between, and Add returns its index.
    EXPECT_EQ(list.Add(b), 1);
    EXPECT_EQ(list.Find(c), 2);
    EXPECT_EQ(list.Find(Entries({"d"})), -1);

    // The default duplicates mode throws EListError when an equal list is added.
    try {
        list.Add(Entries({"b"}));
        ADD_FAILURE() << "a duplicate was added";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), "TSkPidlList: Duplicate PIDL");
    }
    // dupIgnore returns the index of the equal entry and adds nothing, while dupAccept adds the
    // entry anyway.
    list.SetDuplicates(TSkPidlList::dupIgnore);
    EXPECT_EQ(list.Add(Entries({"b"})), 1);
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(TSkPidlList::dupAccept);
    list.Add(Entries({"b"}));
    EXPECT_EQ(list.Count(), 4);

    int tag = 7;
    // Delete shifts the later entries down, and SetData stores the pointer for index 0. An index
    // past the end throws.
    list.Delete(0);
    list.SetData(0, &tag);
    EXPECT_EQ(list.Data(0), &tag);
    EXPECT_THROW(list.Delete(9), EListError);
}

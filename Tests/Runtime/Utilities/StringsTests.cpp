/*
 * Runs tables of inputs and expected results through the helpers for text, numbers, paths and
 * GUIDs. Most cases sit at an edge: the last value before a unit changes, the characters next to a
 * letter range, or a sequence cut short. The UTF-8 cases go through conversion, validation and
 * conversion back, as these treat a cut end differently.
 */
#include "Runtime/Utilities/Strings.h"

#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Paths.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

TEST(Strings, CutsLongFormattedText)
{
    // Text that is too long is cut, not refused, and here the exclamation mark is lost with it.
    EXPECT_EQ(FormatString("%s!", std::string(20000, 'x').c_str()), std::string(10239, 'x'));
}

TEST(Strings, ChangesTheUnitOfBytesAtHalfOfTheNext)
{
    // 512 bytes are half a kilobyte and already change the unit, while 511 do not. Gigabytes are
    // the largest unit, so 5 << 40 bytes are written as 5120 of them.
    const std::pair<int64_t, std::string_view> cases[] = {
        {-1, "Unknown"},    {511, "511 B"},          {512, "0.5 KB"},        {524287, "512.0 KB"},
        {524288, "0.5 MB"}, {536870911, "512.0 MB"}, {536870912, "0.50 GB"}, {5LL << 40, "5120.00 GB"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(FormatBytes(count), text);
}

TEST(Strings, FoldsOnlyAsciiCase)
{
    // '@' and '[' enclose the capitals as '`' and '{' enclose the small letters, so a range that
    // is off by one would change them. Bytes of UTF-8 characters must stay whole.
    EXPECT_EQ(ToLower("@AZ[\xc3\x84"), "@az[\xc3\x84");
    EXPECT_EQ(ToUpper("`az{\xc3\xa4"), "`AZ{\xc3\xa4");
    EXPECT_EQ(CompareIgnoreCase("Main", "mAIN"), 0);
    // '_' lies between the capitals and the small letters. The difference is -2 because case is
    // folded down; folding up would give 30 and another order.
    EXPECT_EQ(CompareIgnoreCase("_", "A"), '_' - 'a');
    // The shorter string ends in a zero, which is compared with the folded 'c'.
    EXPECT_EQ(CompareIgnoreCase("ab", "ABC"), -'c');
    // The byte counts as a negative char, so it sorts before the ASCII letters.
    EXPECT_LT(CompareIgnoreCase("\xc3", "a"), 0);
}

TEST(Strings, TellWellFormedUtf8AndConvertItToUtf16)
{
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
        bool isValid;
    };
    // A character cut off at the end is dropped by the conversion, which still succeeds, but it
    // makes the text invalid. U+1F600 becomes two units: 0xF600 above 0x10000 splits into 0x3D and
    // 0x200, giving D83D and DE00.
    const Case wellFormed[] = {{"", u"", true},
                               {"A\xc3\xa4\xe2\x82\xac", u"A\u00e4\u20ac", true},
                               {"\xf0\x9f\x98\x80", u"\xd83d\xde00", true},
                               {"\xf4\x8f\xbf\xbf", u"\xdbff\xdfff", true},
                               {"ab\xc3", u"ab", false},
                               {"ab\xf0\x9f\x98", u"ab", false}};
    for (const auto& [utf8, utf16, isValid] : wellFormed) {
        std::u16string converted;
        EXPECT_TRUE(Utf8ToUtf16String(utf8, converted)) << utf8;
        EXPECT_EQ(converted, utf16) << utf8;
        EXPECT_EQ(IsValidUTF8(utf8), isValid) << utf8;
        std::string back;
        EXPECT_TRUE(Utf16ToUtf8String(utf16, back)) << utf8;
        // Both cut cases begin with "ab", which is all that can come back.
        EXPECT_EQ(back, isValid ? utf8 : utf8.substr(0, 2)) << utf8;
    }
    // Every unit counts, a zero one too; a lone surrogate, leading or trailing, is refused.
    std::string back = "kept";
    // The length is given because the zero would otherwise end the text after one unit.
    EXPECT_TRUE(Utf16ToUtf8String(std::u16string_view(u"a\0\u00e4", 3), back));
    EXPECT_EQ(back, std::string_view("a\0\xc3\xa4", 4));
    // In the last case a correct pair follows, but the first leading surrogate still has no
    // partner.
    for (const std::u16string_view lone : {u"a\xd83d", u"\xde00!", u"\xd83d\xd83d\xde00"}) {
        back = "kept";
        EXPECT_FALSE(Utf16ToUtf8String(lone, back));
        EXPECT_TRUE(back.empty());
    }

    // A stray continuation byte, a missing one, an overlong form, a surrogate, past the last plane, a five-byte form.
    for (const std::string_view malformed :
         {"a\x80", "\xe2\x28\xa1", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80"}) {
        // Old content must not survive a failure, or a caller could take it for the result.
        std::u16string converted = u"kept";
        EXPECT_FALSE(Utf8ToUtf16String(malformed, converted)) << malformed;
        EXPECT_TRUE(converted.empty()) << malformed;
        EXPECT_FALSE(IsValidUTF8(malformed)) << malformed;
    }

    // What a cut leaves of the last character goes; a whole one, or a malformed end, stays for the check to refuse.
    const std::pair<std::string_view, std::string_view> cuts[] = {{"ab", "ab"},
                                                                  {"a\xc3", "a"},
                                                                  {"a\xc3\xa4", "a\xc3\xa4"},
                                                                  {"a\xe2\x82", "a"},
                                                                  {"a\xf0\x9f\x98", "a"},
                                                                  {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                                                                  {"a\x80\x80\x80\x80", "a\x80\x80\x80\x80"},
                                                                  {"", ""}};
    // The lead byte tells how long the character should be. E2 announces three bytes, so with two
    // present both go. Four continuation bytes have no lead byte in reach and are kept.
    for (const auto& [text, kept] : cuts)
        EXPECT_EQ(DropCutCharacter(text), kept) << text;
}

TEST(Strings, ReadsNumbers)
{
    // A number needs a digit and may have one separator, a point or a comma. Signs, spaces and
    // exponents are not accepted.
    for (const char* number : {"7", "1.5", "1,5", ".5", "5."})
        EXPECT_TRUE(IsStringNumber(number)) << number;
    for (const char* other : {"", ".", "1.5.2", "1.5,2", "-1", "1 ", "1e3"})
        EXPECT_FALSE(IsStringNumber(other)) << other;

    EXPECT_EQ(StringToInt(" -12px"), -12);
    // The view ends before the '3', so reading on to the terminator would give 123. The leading
    // zero does not make it octal.
    EXPECT_EQ(StringToInt(std::string_view("0123", 3)), 12);
    EXPECT_EQ(StringToInt("x1"), 0);
    // This is 2^32 + 1, which would wrap around to 1 if it were not clamped.
    EXPECT_EQ(StringToInt("4294967297"), INT32_MAX);
}

TEST(Paths, JoinAndSplit)
{
    // Joining adds a slash if neither side has one and drops one if both do. Slashes already
    // inside a part are kept, and an empty part adds none.
    const std::string_view joins[][3] = {{"a", "b", "a/b"},   {"a/", "b", "a/b"},  {"a", "/b", "a/b"},
                                         {"a/", "/b", "a/b"}, {"", "b", "b"},      {"a/", "", "a/"},
                                         {"/", "b", "/b"},    {"a//", "b", "a//b"}};
    for (const auto& [first, second, joined] : joins)
        EXPECT_EQ(JoinPath(first, second), joined);
    // Empty pieces, from a leading or doubled separator, are left out.
    EXPECT_THAT(SplitString("/a//bc/d", '/'), testing::ElementsAre("a", "bc", "d"));
}

TEST(Paths, ComeApart)
{
    // A dot in a directory is not an extension, and of two extensions only the last goes. A path
    // that ends in a slash has an empty name.
    const std::string_view cases[][4] = {{"file", "", "file", "file"},
                                         {"dir.x/file", "dir.x", "file", "dir.x/file"},
                                         {"a/b/file.tar.gz", "a/b", "file.tar.gz", "a/b/file.tar"},
                                         {"dir/", "dir", "", "dir/"}};
    for (const auto& [path, parent, name, withoutExtension] : cases) {
        EXPECT_EQ(GetParentPath(path), parent);
        EXPECT_EQ(GetPathFileName(path), name);
        EXPECT_EQ(RemovePathExtension(path), withoutExtension);
    }
}

TEST(Paths, HaveOnlyWholeNamesAsPrefixes)
{
    // Case is ignored, but a prefix has to end where a name ends, so "Assets/Tex" fails. The empty
    // prefix fits every path.
    for (const char* prefix : {"", "assets", "assets/TEXTURES", "Assets/Textures/a.png"})
        EXPECT_TRUE(IsPathPrefix("Assets/Textures/a.png", prefix)) << prefix;
    for (const char* prefix : {"Assets/Tex", "Textures", "Assets/Textures/a.png/b"})
        EXPECT_FALSE(IsPathPrefix("Assets/Textures/a.png", prefix)) << prefix;
}

TEST(Paths, MakeSafeNamesOfUrls)
{
    // The query is dropped, escapes are decoded, and a run of slashes becomes one dash. Other
    // special characters become an underscore and their hex code, such as "_2e" for a dot. Digits
    // that are not hex count as zero, and a '%' without two characters after it is written as
    // "_25".
    const std::string_view cases[][2] = {{"My%20File.dat?x=1", "my file_2edat"},
                                         {"A//B", "a-B"},
                                         {"../x/", "_2e_2e-x-"},
                                         {"%41%2F%C3%zz", "a-_c3_00"},
                                         {"\xc3", "_ffffffc3"},
                                         {"a%4", "a_254"},
                                         {"", ""}};
    for (const auto& [url, name] : cases)
        EXPECT_EQ(MakeSafeFileName(url), name);
}

TEST(GUID, IsRandomAndWrittenLowestDigitFirst)
{
    // Each of the four words is written from its lowest hex digit up, so 0x12345678 becomes
    // "87654321" and 0xa becomes "a0000000".
    EXPECT_EQ(GUIDToString({{0x12345678, 0xa, 0, 0xf0000000}}), "87654321a0000000000000000000000f");
    EXPECT_NE(GenerateGUID(), GenerateGUID());
}

} // namespace
} // namespace Vorna

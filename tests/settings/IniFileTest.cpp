/*
 * Checks IniFile: reading section and key values from configuration file bytes, changing one key
 * while every other byte stays as it was, and keeping the file's text encoding. FromBytes settles
 * the encoding once, from a byte-order mark, a first-line ';encoding=' comment, a strict UTF-8
 * check, or else the device code page. Value and SetValue exchange UTF-8 with the caller, and
 * ToBytes encodes back in that same encoding, giving nullopt for a file that could not be decoded.
 * Tests that switch the process-wide code page set GBK back themselves, since they use no fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// A file that cannot be written compares as the marker text, which no expected output equals, so a
// failure shows a readable value instead of reading an empty optional.
std::string Bytes(const IniFile& file) {
    return file.ToBytes().value_or("<not writable>");
}

// Prefixes the UTF-16LE byte-order mark so that FromBytes takes the result for UTF-16LE; a failed
// conversion fails the calling test.
std::string Utf16Le(std::string_view utf8) {
    std::string out;
    EXPECT_TRUE(ConvertText("UTF-8", "UTF-16LE", utf8, out));
    return std::string(kUtf16LeBom) + out;
}

TEST(IniFileRead, WindowsProfileSemantics) {
    struct Case {
        const char* name;
        std::string_view file;
        std::string_view section;
        std::string_view key;
        std::optional<std::string> expected;
    };
    // Section and key names match without case, and blanks are trimmed around names and values.
    // One pair of matching quotes is removed only when it encloses the whole value, so a value
    // written as "a"b keeps its quotes. ';' starts a comment only as the first non-blank
    // character, while '#' is just part of a key. The first duplicate key and the first section of
    // a name win. An empty value reads as "", which stays distinct from the nullopt of a missing
    // key.
    const Case cases[] = {
        {"names ignore case", "[pc]\r\ncom=ttyS0\r\n", "PC", "COM", "ttyS0"},
        {"mixed case both sides", "[Pc]\r\ncOm=ttyS0\r\n", "pC", "CoM", "ttyS0"},
        {"blanks around names and value", "  [ PC ]  \r\n \t COM \t= \t ttyS0 \t \r\n", "PC", "COM", "ttyS0"},
        {"blanks inside a value kept", "[PC]\r\nDEVCOM=a  b\r\n", "PC", "DEVCOM", "a  b"},
        {"double quotes dropped", "[PC]\r\nCOM=\" a b \"\r\n", "PC", "COM", " a b "},
        {"single quotes dropped", "[PC]\r\nCOM=' a b '\r\n", "PC", "COM", " a b "},
        {"quotes only around the value", "[PC]\r\nCOM=\"a\"b\r\n", "PC", "COM", "\"a\"b"},
        {"mismatched quotes kept", "[PC]\r\nCOM=\"ab'\r\n", "PC", "COM", "\"ab'"},
        {"a lone quote kept", "[PC]\r\nCOM=\"\r\n", "PC", "COM", "\""},
        {"empty quotes give empty", "[PC]\r\nCOM=\"\"\r\n", "PC", "COM", ""},
        {"; inside a value belongs to it", "[PC]\r\nCOM=a ; b\r\n", "PC", "COM", "a ; b"},
        {"; at line start is a comment", "[PC]\r\n;COM=x\r\nCOM=y\r\n", "PC", "COM", "y"},
        {"; after leading blanks is a comment", "[PC]\r\n  ;COM=x\r\nCOM=y\r\n", "PC", "COM", "y"},
        {"# inside a value belongs to it", "[PC]\r\nCOM=a#b\r\n", "PC", "COM", "a#b"},
        {"# at line start is part of a key", "[PC]\r\n#COM=x\r\n", "PC", "#COM", "x"},
        {"# line does not hide the key", "[PC]\r\n#COM=x\r\n", "PC", "COM", std::nullopt},
        {"= inside a value", "[PC]\r\nCOM=a=b\r\n", "PC", "COM", "a=b"},
        {"first duplicate key wins", "[PC]\r\nCOM=first\r\nCOM=second\r\n", "PC", "COM", "first"},
        {"second section of the name ignored", "[PC]\r\nA=1\r\n[X]\r\n[pc]\r\nB=2\r\n", "PC", "B",
         std::nullopt},
        {"first section of the name read", "[PC]\r\nA=1\r\n[X]\r\n[pc]\r\nA=2\r\n", "PC", "A", "1"},
        {"text before the first section ignored", "COM=x\r\n[PC]\r\n", "PC", "COM", std::nullopt},
        {"key of another section not seen", "[AT]\r\nCOM=x\r\n[PC]\r\n", "PC", "COM", std::nullopt},
        {"missing section", "[AT]\r\nX=1\r\n", "PC", "X", std::nullopt},
        {"missing key", "[PC]\r\nX=1\r\n", "PC", "Y", std::nullopt},
        {"empty value is present", "[PC]\r\nCOM=\r\n", "PC", "COM", ""},
        {"line without = is no key", "[PC]\r\nCOM\r\n", "PC", "COM", std::nullopt},
        {"LF line ends", "[PC]\nCOM=ttyS0\nBDRT=9600\n", "PC", "BDRT", "9600"},
        {"no line end at the end", "[PC]\r\nCOM=ttyS0", "PC", "COM", "ttyS0"},
        {"header without closing bracket", "[PC\r\nCOM=ttyS0\r\n", "PC", "COM", "ttyS0"},
        {"empty file", "", "PC", "COM", std::nullopt},
        {"GBK value",
         "[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n",
         "PC", "DEVCOM", "串口1"},
        {"GBK section and key", "[\xB2\xCE\xCA\xFD]\r\n\xB4\xAE\xBF\xDA=1\r\n", "参数", "串口", "1"},
        // 乚 is 81 5D in GBK: its second byte is ']' and must not end the header.
        {"GBK section with ] as second byte", "[\x81\x5D]\r\nA=1\r\n", "乚", "A", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniFile::FromBytes(c.file).Value(c.section, c.key), c.expected) << c.name;
    }
}

// 丄 is 81 41 and 乤 is 81 61 in GBK: folding their second bytes as ASCII
// letters would make two different keys one.
TEST(IniFileRead, GbkSecondByteIsNotCaseFolded) {
    const IniFile file = IniFile::FromBytes("[PC]\r\n\x81\x61=lower\r\n");
    EXPECT_EQ(file.Value("PC", "乤"), "lower");
    EXPECT_EQ(file.Value("PC", "丄"), std::nullopt);

    // Writing the other character appends a new line instead of replacing the existing key, so
    // matching for writes also compares those second bytes exactly.
    IniFile written = IniFile::FromBytes("[PC]\r\n\x81\x61=lower\r\n");
    ASSERT_TRUE(written.SetValue("PC", "丄", "upper"));
    EXPECT_EQ(Bytes(written), "[PC]\r\n\x81\x61=lower\r\n\x81\x41=upper\r\n");
}

TEST(IniFileWrite, ChangesOnlyTheKeysLine) {
    struct Case {
        const char* name;
        std::string_view before;
        std::string_view section;
        std::string_view key;
        std::string_view value;
        std::string_view after;
    };
    // SetValue rewrites only the first matching key line in the first section of that name, as
    // key=value spelled the way the caller gave it, and keeps that line's own ending. A new key
    // goes right after the section's last key line, ahead of trailing comments and blank lines,
    // and a missing section is appended at the end. New lines take the ending the file already
    // uses, or CRLF for an empty file. A last line without an ending gets one only when something
    // is appended after it.
    const Case cases[] = {
        {"replace keeps every other line",
         "; head\r\n[PC]\r\nCOM=old\r\nBDRT=9600\r\n\r\n[AT]\r\nX=1\r\n; tail", "PC", "COM", "new",
         "; head\r\n[PC]\r\nCOM=new\r\nBDRT=9600\r\n\r\n[AT]\r\nX=1\r\n; tail"},
        {"replace keeps the line's own ending", "[PC]\r\nCOM=old\nBDRT=1\r\n", "PC", "COM", "new",
         "[PC]\r\nCOM=new\nBDRT=1\r\n"},
        {"replace matches without case", "[pc]\r\n  com = old \r\n", "PC", "COM", "new",
         "[pc]\r\nCOM=new\r\n"},
        {"first duplicate replaced", "[PC]\r\nCOM=a\r\nCOM=b\r\n", "PC", "COM", "new",
         "[PC]\r\nCOM=new\r\nCOM=b\r\n"},
        {"key before any section untouched", "COM=pre\r\n[PC]\r\nCOM=1\r\n", "PC", "COM", "2",
         "COM=pre\r\n[PC]\r\nCOM=2\r\n"},
        {"new key after the section's last key", "[PC]\r\nCOM=1\r\n; note\r\n\r\n[AT]\r\n", "PC", "BDRT",
         "9600", "[PC]\r\nCOM=1\r\nBDRT=9600\r\n; note\r\n\r\n[AT]\r\n"},
        {"new key in a section without keys", "[PC]\r\n; c\r\n[AT]\r\n", "PC", "BDRT", "1",
         "[PC]\r\nBDRT=1\r\n; c\r\n[AT]\r\n"},
        {"new key in the first of two same-name sections", "[PC]\r\nA=1\r\n[X]\r\n[PC]\r\nB=2\r\n", "PC", "B",
         "3", "[PC]\r\nA=1\r\nB=3\r\n[X]\r\n[PC]\r\nB=2\r\n"},
        {"new key at the end without final line end", "[PC]\r\nCOM=1", "PC", "BDRT", "2",
         "[PC]\r\nCOM=1\r\nBDRT=2\r\n"},
        {"new section at the end", "[AT]\r\nX=1\r\n", "PC", "COM", "a", "[AT]\r\nX=1\r\n[PC]\r\nCOM=a\r\n"},
        {"new section after a final comment", "[AT]\r\nX=1\r\n; end", "PC", "COM", "a",
         "[AT]\r\nX=1\r\n; end\r\n[PC]\r\nCOM=a\r\n"},
        {"comment at the end of the file kept", "[PC]\r\nCOM=1\r\n; end", "PC", "COM", "2",
         "[PC]\r\nCOM=2\r\n; end"},
        {"new lines follow an LF file", "[AT]\nX=1\n", "PC", "COM", "a", "[AT]\nX=1\n[PC]\nCOM=a\n"},
        {"new file gets CRLF", "", "PC", "COM", "a", "[PC]\r\nCOM=a\r\n"},
        {"undecodable bytes elsewhere kept", "[PC]\r\nX=\xFF\xFE\x81\r\nCOM=1\r\n", "PC", "COM", "2",
         "[PC]\r\nX=\xFF\xFE\x81\r\nCOM=2\r\n"},
        {"value in the code page", "[PC]\r\n", "PC", "DEVCOM", "串口1",
         "[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n"},
        {"value with blank edges quoted", "", "AT", "K", " a ", "[AT]\r\nK=\" a \"\r\n"},
        {"value in quotes quoted again", "", "AT", "K", "'a'", "[AT]\r\nK=\"'a'\"\r\n"},
    };
    for (const Case& c : cases) {
        IniFile file = IniFile::FromBytes(c.before);
        ASSERT_TRUE(file.SetValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(Bytes(file), c.after) << c.name;
    }
}

// Each value could be altered by the reader's trimming or quote removal, or holds a character that
// means something elsewhere in a line. SetValue must therefore quote where needed, so that Value
// returns it unchanged after a reread from the bytes, while the untouched key X still reads 1.
TEST(IniFileWrite, EveryValueReadsBackAsWritten) {
    const std::string_view values[] = {"",     "ttyUSB0", " lead", "trail ", "\"q\"", "'q'",   "\"", "\"\"",
                                       "\"a'", "a;b",     "#x",    "a=b",    "\tx",   "串口1", "  "};
    for (std::string_view value : values) {
        IniFile file = IniFile::FromBytes("[AT]\r\nX=1\r\n");
        ASSERT_TRUE(file.SetValue("AT", "KEY", value)) << "[" << value << "]";
        const IniFile reread = IniFile::FromBytes(Bytes(file));
        EXPECT_EQ(reread.Value("AT", "KEY"), std::string(value)) << "[" << value << "]";
        EXPECT_EQ(reread.Value("AT", "X"), "1") << "[" << value << "]";
    }
}

TEST(IniFileWrite, RefusesWhatWouldNotBeOneLine) {
    struct Case {
        const char* name;
        std::string_view section;
        std::string_view key;
        std::string_view value;
    };
    // None of these would come back as the one key line it names: the first value would add its
    // own [PC] header and COM key, and a key starting with ';' or '[' would read as a comment or
    // as a section. A refused write must leave the bytes exactly as they were.
    const Case cases[] = {
        {"CRLF in value", "PC", "COM", "a\r\n[PC]\r\nCOM=b"},
        {"LF in value", "PC", "COM", "a\nb"},
        {"CR in value", "PC", "COM", "a\rb"},
        {"= in key", "PC", "A=B", "1"},
        {"empty key", "PC", "", "1"},
        {"empty section", "", "COM", "1"},
        {"] in section", "P]C", "COM", "1"},
        {"LF in section", "P\nC", "COM", "1"},
        {"key read as comment", "PC", ";COM", "1"},
        {"key read as section", "PC", "[COM", "1"},
        {"blank edge of section", " PC", "COM", "1"},
        {"blank edge of key", "PC", "COM ", "1"},
    };
    const std::string_view before = "[PC]\r\nCOM=old\r\n";
    for (const Case& c : cases) {
        IniFile file = IniFile::FromBytes(before);
        EXPECT_FALSE(file.SetValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(Bytes(file), before) << c.name;
    }
}

// A UTF-8 byte-order mark makes the file UTF-8 even while the code page is GBK, and the mark is
// written back in front.
TEST(IniFileEncoding, Utf8WithByteOrderMarkStaysUtf8) {
    IniFile file = IniFile::FromBytes(std::string(kUtf8Bom) + "[PC]\r\nDEVCOM=串口1\r\n");
    EXPECT_EQ(file.Value("PC", "DEVCOM"), "串口1");
    ASSERT_TRUE(file.SetValue("PC", "COM", "串口2"));
    EXPECT_EQ(Bytes(file), std::string(kUtf8Bom) + "[PC]\r\nDEVCOM=串口1\r\nCOM=串口2\r\n");
}

// Names match without case in UTF-16 as well. Both the new key and the new section come out as
// UTF-16LE after the mark, with the file's CRLF endings.
TEST(IniFileEncoding, Utf16LeWithByteOrderMarkStaysUtf16) {
    IniFile file = IniFile::FromBytes(Utf16Le("; 设置\r\n[PC]\r\nDEVCOM=串口1\r\n"));
    EXPECT_EQ(file.Value("pc", "devcom"), "串口1");
    ASSERT_TRUE(file.SetValue("PC", "COM", "ttyUSB0"));
    ASSERT_TRUE(file.SetValue("AT", "K", "宋体"));
    EXPECT_EQ(Bytes(file), Utf16Le("; 设置\r\n[PC]\r\nDEVCOM=串口1\r\nCOM=ttyUSB0\r\n[AT]\r\nK=宋体\r\n"));
}

// One odd byte makes the whole file undecodable: it shows no values, refuses writes, and ToBytes
// has no bytes to give.
TEST(IniFileEncoding, BrokenUtf16IsNeverRewritten) {
    const std::string broken = Utf16Le("[PC]\r\nCOM=a\r\n") + "X";  // odd length
    IniFile file = IniFile::FromBytes(broken);
    EXPECT_EQ(file.Value("PC", "COM"), std::nullopt);
    EXPECT_FALSE(file.SetValue("PC", "COM", "b"));
    EXPECT_EQ(file.ToBytes(), std::nullopt);
}

TEST(IniFileEncoding, PlainFileFollowsTheDeviceCodePage) {
    // With the UTF-8 code page, a plain file's UTF-8 bytes are read and written unchanged; GBK is
    // set back at the end.
    ASSERT_TRUE(SetDeviceCodePage("UTF-8"));
    IniFile file = IniFile::FromBytes("[PC]\r\nDEVCOM=串口1\r\n");
    EXPECT_EQ(file.Value("PC", "DEVCOM"), "串口1");
    ASSERT_TRUE(file.SetValue("PC", "DEVCOM", "串口2"));
    EXPECT_EQ(Bytes(file), "[PC]\r\nDEVCOM=串口2\r\n");
    ASSERT_TRUE(SetDeviceCodePage("GBK"));
}

// Values cross the interface as UTF-8 whatever the file holds: bytes that
// only a loose check takes for UTF-8 (a code point above U+10FFFF) make no
// UTF-8 file, so the file is read in the code page.
TEST(IniFileEncoding, OnlyStrictUtf8MakesAUtf8File) {
    const std::string r = "\xEF\xBF\xBD";
    ASSERT_TRUE(SetDeviceCodePage("UTF-8"));
    const IniFile loose = IniFile::FromBytes("[AT]\r\nAT_DTUID=ID\xF4\x90\x80\x80\r\nAT_BEATID=心跳\r\n");
    // The out-of-range sequence decodes into one replacement per byte, while the other lines of
    // the same file still read correctly.
    EXPECT_EQ(loose.Value("AT", "AT_DTUID"), "ID" + r + r + r + r);
    EXPECT_EQ(loose.Value("AT", "AT_BEATID"), "心跳");
    ASSERT_TRUE(SetDeviceCodePage("GBK"));
    // "魫亖" in GBK, which that loose check would take for U+110041.
    EXPECT_EQ(IniFile::FromBytes("[AT]\r\nAT_BEATID=\xF4\x90\x81\x81\r\n").Value("AT", "AT_BEATID"), "魫亖");
}

// A file saved as UTF-8 without a byte-order mark, as Linux editors save it, is
// read and written as UTF-8; its line ends and its other lines stay as they were.
TEST(IniFileEncoding, Utf8WithoutByteOrderMarkStaysUtf8) {
    IniFile file = IniFile::FromBytes("; 设置\n[PC]\nDEVCOM=串口1\nCOM=ttyUSB0\n");
    EXPECT_EQ(file.Value("PC", "DEVCOM"), "串口1");
    ASSERT_TRUE(file.SetValue("PC", "COM", "串口2"));
    // The new section and key follow the file's LF endings, and the new value is stored as UTF-8
    // rather than in the code page.
    ASSERT_TRUE(file.SetValue("AT", "AT_BEATID", "心跳"));
    EXPECT_EQ(Bytes(file), "; 设置\n[PC]\nDEVCOM=串口1\nCOM=串口2\n[AT]\nAT_BEATID=心跳\n");
}

// Anything but valid UTF-8 holding non-ASCII text that the device code page
// can hold is in the device code page.
TEST(IniFileEncoding, OtherFilesAreInTheCodePage) {
    const struct {
        const char* name;
        std::string before;
        std::string after;  // with DEVCOM set to "串口1"
    } cases[] = {
        {"GBK", "[PC]\r\nK=\xD0\xC4\xCC\xF8\r\n",
         "[PC]\r\nK=\xD0\xC4\xCC\xF8\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n"},
        {"ASCII only", "[PC]\r\nCOM=ttyS0\r\n",
         "[PC]\r\nCOM=ttyS0\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n"},
        {"UTF-8 with one stray byte", "[PC]\r\nK=\xE4\xB8\xAD\xFF\r\n",
         "[PC]\r\nK=\xE4\xB8\xAD\xFF\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n"},
        // "说" in GBK is also valid UTF-8, for "˵", which GBK cannot hold.
        {"GBK that reads as UTF-8", "[AT]\r\nAT_GPRS_USR=\xCB\xB5\r\n",
         "[AT]\r\nAT_GPRS_USR=\xCB\xB5\r\n[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n"},
    };
    // The stray byte in the third case survives the write because the lines the write does not
    // touch keep their bytes.
    for (const auto& c : cases) {
        IniFile file = IniFile::FromBytes(c.before);
        ASSERT_TRUE(file.SetValue("PC", "DEVCOM", "串口1")) << c.name;
        EXPECT_EQ(Bytes(file), c.after) << c.name;
    }
    // Both the first and the fourth case read through the code page; the fourth one gives the
    // code-page character rather than the UTF-8 one.
    EXPECT_EQ(IniFile::FromBytes(cases[0].before).Value("PC", "K"), "心跳");
    EXPECT_EQ(IniFile::FromBytes(cases[3].before).Value("AT", "AT_GPRS_USR"), "说");
}

// A lone carriage return ends a line as a line feed does: no value ever holds
// a line break, so every value read can be written back; the lines keep their
// own ends.
TEST(IniFileRead, LoneCarriageReturnEndsALine) {
    // The lone CR after "1" ends that line, so the value is "1", and "2" is a line without '='
    // that gives no key. Writing back the value that was read leaves the bytes as they were, and
    // replacing AT_APN keeps the lone CR that ends its line.
    IniFile file = IniFile::FromBytes("[AT]\r\nAT_DFI=1\r2\r\nAT_APN=x\rAT_USR=y\n");
    EXPECT_EQ(file.Value("AT", "AT_DFI"), "1");
    EXPECT_EQ(file.Value("AT", "AT_APN"), "x");
    EXPECT_EQ(file.Value("AT", "AT_USR"), "y");
    ASSERT_TRUE(file.SetValue("AT", "AT_DFI", *file.Value("AT", "AT_DFI")));
    ASSERT_TRUE(file.SetValue("AT", "AT_APN", "z"));
    EXPECT_EQ(Bytes(file), "[AT]\r\nAT_DFI=1\r2\r\nAT_APN=z\rAT_USR=y\n");
}

// The encoding is decided when the file is read and kept: what this program
// wrote reads back as written, and a write never changes how the lines it did
// not touch read, even where the bytes would pass for another encoding.
TEST(IniFileEncoding, WhatWasWrittenReadsBackAsWritten) {
    const struct {
        const char* name;
        std::string before;
        std::string_view section, key, value;                 // the write
        std::string_view otherSection, otherKey, otherValue;  // a line it did not touch
    } cases[] = {
        // In GBK 谢, 写 and 些 are D0 BB, D0 B4 and D0 A9: also UTF-8 for л, д and Щ.
        {"谢 in a new file", "", "AT", "AT_DTUID", "谢", "AT", "AT_DTUID", "谢"},
        {"写 in a new file", "", "AT", "AT_DTUID", "写", "AT", "AT_DTUID", "写"},
        {"些 beside ASCII", "[PC]\r\nCOM=ttyS0\r\n", "AT", "AT_BEATID", "些", "PC", "COM", "ttyS0"},
        {"GBK file made valid UTF-8 by the write",
         "[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n[AT]\r\nAT_DTUID=\xD0\xBB\r\nAT_BEATID=\xD0\xC4\xCC\xF8\r\n",
         "AT", "AT_BEATID", "x", "AT", "AT_DTUID", "谢"},
        {"GBK file made valid UTF-8: section PC too",
         "[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
         "1\r\n[AT]\r\nAT_BEATID=\xD0\xC4\xCC\xF8\r\n",
         "AT", "AT_BEATID", "x", "PC", "DEVCOM", "串口1"},
        {"UTF-8 file given a character GBK lacks", "[PC]\nDEVCOM=串口1\n", "PC", "COM", "/dev/tty😀", "PC",
         "DEVCOM", "串口1"},
    };
    // The written value and a value on an untouched line must both read back from the bytes. For
    // files that held text, the untouched value must also have read the same before the write. In
    // the GBK file cases, the write removes the only bytes that kept the file from passing for
    // UTF-8, yet the reread must still decode it as GBK.
    for (const auto& c : cases) {
        IniFile file = IniFile::FromBytes(c.before);
        const std::optional<std::string> before = file.Value(c.otherSection, c.otherKey);
        ASSERT_TRUE(file.SetValue(c.section, c.key, c.value)) << c.name;
        const IniFile reread = IniFile::FromBytes(Bytes(file));
        EXPECT_EQ(reread.Value(c.section, c.key), std::string(c.value)) << c.name;
        EXPECT_EQ(reread.Value(c.otherSection, c.otherKey), std::string(c.otherValue)) << c.name;
        if (c.before.empty()) continue;
        EXPECT_EQ(before, std::string(c.otherValue)) << c.name;
        // A second write keeps the first line that names the encoding.
        IniFile again = IniFile::FromBytes(Bytes(file));
        ASSERT_TRUE(again.SetValue("AT", "AT_APN", "cmnet")) << c.name;
        EXPECT_EQ(IniFile::FromBytes(Bytes(again)).Value(c.otherSection, c.otherKey),
                  std::string(c.otherValue))
            << c.name;
    }
}

// Only where the guess would go wrong does a write name the encoding.
TEST(IniFileEncoding, EncodingNamedOnlyWhereTheBytesWouldMislead) {
    // A new IniFile writes in the code page. The GBK bytes of "谢" would also pass for UTF-8, so
    // ';encoding=GBK' leads the output; those of "心跳" would not, so nothing is added. The UTF-8
    // file gains ';encoding=UTF-8' once it holds a character the code page lacks, a character that
    // would otherwise make a reread fall back to the code page.
    IniFile gbk;
    ASSERT_TRUE(gbk.SetValue("AT", "K", "谢"));
    EXPECT_EQ(Bytes(gbk), ";encoding=GBK\r\n[AT]\r\nK=\xD0\xBB\r\n");
    IniFile plain;
    ASSERT_TRUE(plain.SetValue("AT", "K", "心跳"));
    EXPECT_EQ(Bytes(plain), "[AT]\r\nK=\xD0\xC4\xCC\xF8\r\n");
    IniFile utf8 = IniFile::FromBytes("[PC]\nA=中\n");
    ASSERT_TRUE(utf8.SetValue("PC", "B", "😀"));
    EXPECT_EQ(Bytes(utf8), ";encoding=UTF-8\n[PC]\nA=中\nB=😀\n");
}

// Only the first line is examined. Both the key and the encoding name match without case, and
// blanks around the name are trimmed. The same comment on a later line is an ordinary comment, so
// the last case falls back to the guess and its bytes read as UTF-8.
TEST(IniFileEncoding, FirstLineNamesTheEncoding) {
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"GBK named", ";encoding=GBK\r\n[AT]\r\nK=\xD0\xBB\r\n", "谢"},
        {"UTF-8 named", ";encoding=utf-8\r\n[AT]\r\nK=\xCB\xB5\r\n", "˵"},
        {"blanks around the name", ";Encoding= gbk \r\n[AT]\r\nK=\xD0\xBB\r\n", "谢"},
        {"not on the first line", "[AT]\r\n;encoding=GBK\r\nK=\xD0\xBB\r\n", "л"},
    };
    for (const auto& c : cases) EXPECT_EQ(IniFile::FromBytes(c.bytes).Value("AT", "K"), c.expected) << c.name;
}

TEST(IniFileEncoding, UndecodableFilesSaySo) {
    // Byte-swapped UTF-16LE: the Windows converter knows no UTF-16BE.
    std::string utf16be = Utf16Le("[PC]\r\nBDRT=9600\r\n");
    // Swapping each byte pair, the mark included, puts the UTF-16LE bytes into big-endian order.
    for (size_t i = 0; i + 1 < utf16be.size(); i += 2) std::swap(utf16be[i], utf16be[i + 1]);
    const struct {
        const char* name;
        std::string bytes;
        std::string_view says;
    } cases[] = {
        {"UTF-16BE", utf16be, "UTF-16BE"},
        {"UTF-16LE with an odd byte", Utf16Le("[PC]\r\nBDRT=9600\r\n") + "X", "UTF-16LE"},
        {"an encoding that is not ASCII-compatible", ";encoding=UTF-16\r\n[PC]\r\nBDRT=9600\r\n", "UTF-16"},
        {"an unknown encoding", ";encoding=NO-SUCH\r\n[PC]\r\nBDRT=9600\r\n", "NO-SUCH"},
    };
    // Undecodable names the encoding at fault, and such a file behaves like the broken UTF-16 one:
    // it shows no values, refuses writes and has nothing to write.
    for (const auto& c : cases) {
        IniFile file = IniFile::FromBytes(c.bytes);
        EXPECT_NE(file.Undecodable().find(c.says), std::string::npos) << c.name << ": " << file.Undecodable();
        EXPECT_EQ(file.Value("PC", "BDRT"), std::nullopt) << c.name;
        EXPECT_FALSE(file.SetValue("PC", "BDRT", "1")) << c.name;
        EXPECT_EQ(file.ToBytes(), std::nullopt) << c.name;
    }
}

}  // namespace

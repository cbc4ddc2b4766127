/*
 * Tests the helpers that take apart a DTU's reply lines. SplitReplyFields splits the
 * comma-separated fields after a reply's first colon into typed destinations; the tests check that
 * cut texts keep their terminator and that nothing past a destination is written. ReplyText bounds
 * a reply by its buffer, and IsAnswerTo decides whether a reply line carries the queried name.
 * ReplyFieldLength measures one field, and HexToBytes decodes hex pairs, including its 8-bit
 * length and in-place use. Most tests are tables, and each row names itself in the failure
 * message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "params/ReplyFields.h"
#include "platform/FixedText.h"

namespace {

// Three destinations as the reader uses them: two texts around a flag.
struct Destinations {
    // Room for five characters plus the terminator, so the "long text cut" row expects "abcde"
    // from "abcdefghij".
    char first[6] = {};
    char flag = '\0';
    // Room for three characters: "cdefgh" must arrive as "cde" with last[3] still zero.
    char last[4] = {};
    char behind = '\0';  // the byte after `last`: must never be touched
};

// One row: the raw reply and what the text, flag and text destinations must hold afterwards.
struct SplitCase {
    const char* name;
    const char* reply;
    const char* first;
    char flag;
    const char* last;
};

// Each row traces a splitting rule. In "+X:ab\r,1,cd\n" the carriage return stops everything, so
// the flag and last field keep their zero start. In "+X:,,cd" the empty flag field leaves '\0'
// while "cd" still reaches the third destination. In "+X:ab,102,cd" only the '1' is stored, and
// "cd" still lands in the last field.
TEST(SplitReplyFields, FillsDestinationsByTheSplittingRules) {
    const SplitCase cases[] = {
        {"plain line", "+X:ab,1,cd\r\n", "ab", '1', "cd"},
        {"no colon: nothing", "+X ab,1,cd\r\n", "", '\0', ""},
        {"only up to the first colon is skipped", "+X:a:b,1,c:d\r\n", "a:b", '1', "c:d"},
        {"carriage return ends all", "+X:ab\r,1,cd\n", "ab", '\0', ""},
        {"end of text ends all", "+X:ab,1", "ab", '1', ""},
        {"empty fields", "+X:,,cd\r\n", "", '\0', "cd"},
        {"empty reply", "", "", '\0', ""},
        {"long text cut, next field still aligned", "+X:abcdefghij,1,cd\r\n", "abcde", '1', "cd"},
        {"flag takes one character", "+X:ab,102,cd\r\n", "ab", '1', "cd"},
        {"last field cut to its room", "+X:ab,1,cdefgh\r\n", "ab", '1', "cde"},
        {"line feed alone ends all", "+X:ab\n,1,cd\r\n", "ab", '\0', ""},
        {"line feed ends the last field", "+X:ab,1,cd\n", "ab", '1', "cd"},
    };
    // A fresh zero-filled Destinations per row, so any field the reader never reached reads as
    // empty.
    for (const SplitCase& c : cases) {
        Destinations d;
        // The list order is the field order after the colon: text, one-character flag, text.
        SplitReplyFields(c.reply, {TextField(d.first), FlagField(d.flag), TextField(d.last)});
        EXPECT_EQ(FieldText(d.first), c.first) << c.name;
        EXPECT_EQ(d.flag, c.flag) << c.name;
        EXPECT_EQ(FieldText(d.last), c.last) << c.name;
        // Checking the final byte of each array shows that a cut never overwrites the terminator.
        EXPECT_EQ(d.first[sizeof d.first - 1], '\0') << c.name << ": terminator kept";
        EXPECT_EQ(d.last[sizeof d.last - 1], '\0') << c.name << ": terminator kept";
        EXPECT_EQ(d.behind, '\0') << c.name << ": neighbour overrun";
    }
}

// Only one destination for five fields: "9600" is filled and the remaining fields are simply not
// read.
TEST(SplitReplyFields, FewerDestinationsThanFieldsLeaveTheRestUnread) {
    char baud[8] = {};
    SplitReplyFields("+UART:9600,8,0,1,0\r\n", {TextField(baud)});
    EXPECT_EQ(FieldText(baud), "9600");
}

// With no terminator, all four bytes of the area are returned. In the second call, the NUL at
// index 2 ends the text before the given length of 6.
TEST(ReplyText, StopsAtTheAreaEvenWithoutTerminator) {
    const char area[4] = {'+', 'A', ':', '1'};
    EXPECT_EQ(ReplyText(area, sizeof area), "+A:1");
    EXPECT_EQ(ReplyText("+A\0:1", 6), "+A");
}

// The rows require the name after '+' to equal the command's name between "AT$" and '?' or '=',
// and to end at ':', a line end or the end of text. "+SERVER12" fails for SERVER1 because the name
// runs on, and "+APN " fails because a space is no end. A leading space, a command starting "AT+"
// and an empty name all fail.
TEST(IsAnswerTo, OnlyTheQuerysOwnLine) {
    const struct {
        const char* command;
        const char* reply;
        bool answer;
    } cases[] = {
        {"AT$APN?\r\n", "+APN:CMNET,,\r\n", true},
        {"AT$APN?\r\n", "+APN:", true},
        {"AT$READMDBCMD=2#\r\n", "+READMDBCMD:2,0103000A0014,0,A\r\n", true},
        {"AT$SERVER2?\r\n", "+SERVER2:0,,\r\n", true},
        {"AT$APN?\r\n", "+DFI:100\r\n", false},              // the previous query's, late
        {"AT$SERVER2?\r\n", "+SERVER1:TCP,h,1\r\n", false},  // a name that starts the same
        {"AT$SERVER1?\r\n", "+SERVER12:x\r\n", false},
        {"AT$HBTIME?\r\n", "+HBTIME\r\n", true},  // the name alone: its one field is empty
        {"AT$APN?\r\n", "+APN\r\n", true},
        {"AT$APN?\r\n", "+APN\n", true},
        {"AT$APN?\r\n", "+APN", true},
        {"AT$HBTIME?\r\n", "+HBTIMEX\r\n", false},
        {"AT$HBTIME?\r\n", "+HBTIM\r\n", false},
        {"AT$HBTIME?\r\n", "+HBHEAD\r\n", false},
        {"AT$APN?\r\n", "+APN \r\n", false},
        {"AT$APN?\r\n", "+\r\n", false},
        {"AT$APN?\r\n", "+", false},
        {"AT$APN?\r\n", "OK\r\n", false},
        {"AT$APN?\r\n", "", false},
        {"AT$APN?\r\n", "timeout", false},
        {"AT$APN?\r\n", " +APN:x\r\n", false},
        {"AT+APN?\r\n", "+APN:x\r\n", false},
        {"AT$?\r\n", "+:x\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAnswerTo(c.command, c.reply), c.answer) << c.command << " / " << c.reply;
}

// A line feed ends a field like a comma does: "ab\ncd," measures 2, and ",x" measures 0.
TEST(ReplyFieldLength, CountsUpToCommaLineEndOrEnd) {
    const struct {
        const char* text;
        size_t length;
    } cases[] = {{"", 0}, {"abc", 3}, {"abc,def", 3}, {"abc\r\n", 3}, {",x", 0}, {"ab\ncd,", 2}};
    for (const auto& c : cases) EXPECT_EQ(ReplyFieldLength(c.text), c.length) << '"' << c.text << '"';
}

struct HexCase {
    const char* name;
    std::string text;
    size_t result;
    std::string bytes;  // the bytes written (all of them, for a success)
};

// On success the result is the byte count. Any bad input gives 0, but pairs decoded before a bad
// one stay written: "12345X" leaves 0x12 0x34. Only the first `bytes.size()` bytes of `out` are
// compared.
TEST(HexToBytes, DecodesPairsOrFails) {
    const HexCase cases[] = {
        {"upper case", "0103000A0014", 6, std::string("\x01\x03\x00\x0A\x00\x14", 6)},
        {"lower case", "ff10abcd", 4, "\xFF\x10\xAB\xCD"},
        {"mixed case", "aB", 1, "\xAB"},
        {"empty", "", 0, ""},
        {"odd length", "ABC", 0, ""},
        {"not a digit", "0G", 0, ""},
        {"sign is no digit", "+1", 0, ""},
        {"space is no digit", " 1", 0, ""},
        {"earlier pairs written before a bad one", "12345X", 0, "\x12\x34"},
    };
    for (const HexCase& c : cases) {
        unsigned char out[16] = {};
        // The length is passed as an 8-bit count, the width the decoder takes.
        EXPECT_EQ(HexToBytes(c.text.data(), static_cast<uint8_t>(c.text.size()), out), c.result) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), c.bytes.size()), c.bytes) << c.name;
    }
}

TEST(HexToBytes, LengthIsAnEightBitCount) {
    const std::string text(256, 'A');  // 256 taken as 8 bits is 0: nothing to decode
    unsigned char out[256] = {};
    EXPECT_EQ(HexToBytes(text.data(), static_cast<uint8_t>(text.size()), out), 0u);
    // 254 digits give 127 bytes, each "AA" becoming 0xAA, and out[127] must stay at its zero
    // start.
    EXPECT_EQ(HexToBytes(text.data(), 254, out), 127u);
    EXPECT_EQ(out[126], 0xAA);
    EXPECT_EQ(out[127], 0) << "nothing written behind the decoded bytes";
}

// Decoding in place works because output byte i is stored from input characters 2i and 2i+1, which
// never lie behind it. "48656C6C6F" becomes the five bytes of "Hello".
TEST(HexToBytes, OutputMayBeTheInput) {
    char text[] = "48656C6C6F";
    auto* bytes = reinterpret_cast<unsigned char*>(text);
    ASSERT_EQ(HexToBytes(text, 10, bytes), 5u);
    EXPECT_EQ(std::string(text, 5), "Hello");
}

}  // namespace

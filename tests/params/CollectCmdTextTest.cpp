/*
 * Tests the collection-command text in both directions. DecodeCollectCmdReply parses a DTU reply
 * into one CollectCmd entry. SetCommand builds the AT write command for one entry through the
 * parameter table's MDBCMD group. The decoding tests check which reply shapes are accepted and
 * what each field becomes. They also check that a refused reply leaves the entry untouched byte
 * for byte. Cmd and CollectCmdGroup build the input for the write tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "params/ParamTable.h"
#include "params/ParamTransfer.h"
#include "platform/FixedText.h"
#include "tests/params/ParamBlocks.h"

namespace {

// Each case pairs one reply text with the six field texts that decoding is expected to leave in
// the entry.
struct DecodeCase {
    const char* name;
    std::string reply;
    // The entry afterwards; all nullptr when the answer must be refused.
    const char* deviceAddress;
    const char* functionCode;
    const char* registerAddress;
    const char* registerCount;
    const char* preambleType;
    const char* preamble;
};

// The 12-digit second field splits into a 1-byte address, a 1-byte function code, a 2-byte
// register address and a 2-byte count, each shown in decimal. For example, 0103000A0014 gives 1,
// 03, 10, 20. The function code keeps at least two digits, so 0x10 gives "16" and 0x64 gives
// "100". The text before the first comma must be 13 or 14 characters counted from the plus sign;
// "+MDBCMD:12345" passes because only its length is checked.
TEST(DecodeCollectCmdReply, AnswersOfTheRightShape) {
    const DecodeCase cases[] = {
        {"example", "+READMDBCMD:2,0103000A0014,0,ABC\r\n", "1", "03", "10", "20", "0", "ABC"},
        {"two-digit number", "+READMDBCMD:16,0103000A0014,0,ABC\r\n", "1", "03", "10", "20", "0", "ABC"},
        {"function sixteen as two decimal digits", "+READMDBCMD:1,FF10FFFF0100,1,0A0B\r\n", "255", "16",
         "65535", "256", "1", "0A0B"},
        {"function 99", "+READMDBCMD:1,0163000A0014,0,A\r\n", "1", "99", "10", "20", "0", "A"},
        {"function 100, a device's own", "+READMDBCMD:1,0164000A0014,0,A\r\n", "1", "100", "10", "20", "0",
         "A"},
        {"function 127, the last one", "+READMDBCMD:1,017F000A0014,0,A\r\n", "1", "127", "10", "20", "0",
         "A"},
        {"lower-case digits", "+READMDBCMD:1,ff0aabcd0001,1,x\r\n", "255", "10", "43981", "1", "1", "x"},
        {"line feed alone ends the answer", "+READMDBCMD:1,0103000A0014,0,ABC\n", "1", "03", "10", "20", "0",
         "ABC"},
        {"no fourth field", "+READMDBCMD:1,0103000A0014,0\r\n", "1", "03", "10", "20", "0", ""},
        {"empty fourth field", "+READMDBCMD:1,0103000A0014,0,\r\n", "1", "03", "10", "20", "0", ""},
        {"no line end", "+READMDBCMD:1,0103000A0014,1", "1", "03", "10", "20", "1", ""},
        {"comma cuts the preamble", "+READMDBCMD:1,0103000A0014,0,AB,C\r\n", "1", "03", "10", "20", "0",
         "AB"},
        {"over-long preamble cut to 64", "+READMDBCMD:1,0103000A0014,0," + std::string(90, 'P') + "\r\n", "1",
         "03", "10", "20", "0", "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"},
        {"first field counted from the plus", "+MDBCMD:12345,0103000A0014,0,A\r\n", "1", "03", "10", "20",
         "0", "A"},
    };
    for (const DecodeCase& c : cases) {
        CollectCmd cmd;
        std::memset(&cmd, 0x5A, sizeof cmd);  // every field is set in full, whatever it held
        ASSERT_TRUE(DecodeCollectCmdReply(c.reply, cmd)) << c.name;
        EXPECT_EQ(FieldText(cmd.deviceAddress), c.deviceAddress) << c.name;
        EXPECT_EQ(FieldText(cmd.functionCode), c.functionCode) << c.name;
        EXPECT_EQ(FieldText(cmd.registerAddress), c.registerAddress) << c.name;
        EXPECT_EQ(FieldText(cmd.registerCount), c.registerCount) << c.name;
        EXPECT_EQ(FieldText(cmd.preambleType), c.preambleType) << c.name;
        EXPECT_EQ(FieldText(cmd.preamble), c.preamble) << c.name;
        // If decoding wrote only the one type character, the 0x5A fill would still sit in the
        // second byte.
        EXPECT_EQ(cmd.preambleType[1], '\0') << c.name << ": rest of the type field zero";
    }
}

// Every case must return false, and the memcmp shows decoding validates the whole reply before
// writing anything. A function byte with bit 0x80 set is refused, as is a third field that is not
// exactly one character. A carriage return before the comma also ends the reply too early.
TEST(DecodeCollectCmdReply, RefusesEveryOtherShapeAndLeavesTheEntry) {
    const struct {
        const char* name;
        const char* reply;
    } cases[] = {
        {"empty", ""},
        {"first field 12 characters", "+READMDBCMD:,0103000A0014,0,ABC\r\n"},
        {"first field 15 characters", "+READMDBCMD:123,0103000A0014,0,ABC\r\n"},
        {"no second field", "+READMDBCMD:1\r\n"},
        {"second field 11 characters", "+READMDBCMD:1,0103000A001,0,ABC\r\n"},
        {"second field 13 characters", "+READMDBCMD:1,0103000A00140,0,ABC\r\n"},
        {"second field not hexadecimal", "+READMDBCMD:1,01030G0A0014,0,ABC\r\n"},
        {"function code not hexadecimal", "+READMDBCMD:1,01 3000A0014,0,ABC\r\n"},
        {"function code with the exception bit", "+READMDBCMD:1,0180000A0014,0,ABC\r\n"},
        {"no third field", "+READMDBCMD:1,0103000A0014\r\n"},
        {"second field ends the line", "+READMDBCMD:1,0103000A0014\r,0,ABC\r\n"},
        {"empty third field", "+READMDBCMD:1,0103000A0014,,ABC\r\n"},
        {"third field 2 characters", "+READMDBCMD:1,0103000A0014,01,ABC\r\n"},
        {"error text", "ERROR,1\r\n"},
        {"timeout", "timeout"},
    };
    for (const auto& c : cases) {
        CollectCmd cmd;
        std::memset(&cmd, 0x5A, sizeof cmd);
        // The copy is taken before the call so the memcmp can detect any byte the call changed.
        CollectCmd before = cmd;
        EXPECT_FALSE(DecodeCollectCmdReply(c.reply, cmd)) << c.name;
        EXPECT_EQ(std::memcmp(&cmd, &before, sizeof cmd), 0) << c.name << ": entry touched";
    }
}

// Starts from a zeroed entry so bytes after each terminator are zero, then fills all six text
// fields.
CollectCmd Cmd(const char* address, const char* function, const char* registerAddress, const char* count,
               const char* type, const char* preamble) {
    CollectCmd cmd{};
    SetCollectCmd(cmd, address, function, registerAddress, count, type, preamble);
    return cmd;
}

// The collection commands' group of the parameter table.
const ParamGroup& CollectCmdGroup() {
    // Searches the table linearly for the MDBCMD group; if it is missing, the throw makes every
    // write test fail instead of using a wrong group.
    for (const ParamGroup& group : ParamGroups())
        if (group.command == "MDBCMD") return group;
    throw std::logic_error("no collection command group");
}

// Each field is read as decimal and written as fixed-width hexadecimal, keeping only its low bits.
// Address 300 = 0x12C gives "2C". Register 70000 = 0x11170 gives "1170", and count 65536 = 0x10000
// gives "0000". -1 gives FF or FFFF, and -2 gives FFFE. Function "10" gives 0A, and an empty type
// goes out as 0.
TEST(CollectCmdSetCommand, NumbersAsHexadecimalDigits) {
    const struct {
        const char* name;
        int number;
        CollectCmd cmd;
        const char* command;
    } cases[] = {
        {"example", 1, Cmd("1", "03", "10", "20", "0", "ABC"), "AT$MDBCMD=1,0103000A0014,0,ABC#\r\n"},
        {"address 300 keeps 8 bits", 2, Cmd("300", "03", "0", "1", "0", ""),
         "AT$MDBCMD=2,2C0300000001,0,#\r\n"},
        {"register 70000 keeps 16 bits", 3, Cmd("1", "01", "70000", "65536", "1", "0A"),
         "AT$MDBCMD=3,010111700000,1,0A#\r\n"},
        {"function code read as decimal", 4, Cmd("1", "10", "0", "0", "0", "X"),
         "AT$MDBCMD=4,010A00000000,0,X#\r\n"},
        {"empty and non-numeric give 0", 5, Cmd("", "x", "", "abc", "0", ""),
         "AT$MDBCMD=5,000000000000,0,#\r\n"},
        {"negative keeps its low bits", 6, Cmd("-1", "3", "-1", "-2", "1", ""),
         "AT$MDBCMD=6,FF03FFFFFFFE,1,#\r\n"},
        {"function 127", 7, Cmd("1", "127", "0", "1", "0", ""), "AT$MDBCMD=7,017F00000001,0,#\r\n"},
        {"empty type goes out as 0", 16, Cmd("247", "04", "65535", "125", "", "ID"),
         "AT$MDBCMD=16,F704FFFF007D,0,ID#\r\n"},
    };
    for (const auto& c : cases) {
        DtuParams block{};
        // Command number n uses entry n-1, so number 16 fills entry 15 and the command carries 16.
        const size_t entry = static_cast<size_t>(c.number - 1);
        block.collectCmds[entry] = c.cmd;
        EXPECT_EQ(SetCommand(CollectCmdGroup(), block, entry), c.command) << c.name;
    }
}

}  // namespace

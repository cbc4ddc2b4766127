// The command set of the simulated DTU: what each query answers and what each
// setting accepts, through the engine (bytes in, bytes out).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/sim/EngineHarness.h"

namespace {

// Each command is sent with CRLF added, and the answer is compared byte for byte.
struct Exchange {
    const char* command;  // without line end
    const char* answer;
};

TEST(DtuCommands, FactoryValuesAnswerEveryQueryInTheReaderShape) {
    const Exchange cases[] = {
        {"AT$UART?", "+UART:9600,8,0,1,0\r\n"},
        {"AT$DFI?", "+DFI:100\r\n"},
        {"AT$APN?", "+APN:CMNET,,\r\n"},
        {"AT$WKPH?", "+WKPH:13812345678,,,,\r\n"},
        {"AT$PSWDAUTH?", "+PSWDAUTH:0,\r\n"},
        {"AT$DTUID?", "+DTUID:00000000001,0\r\n"},
        {"AT$DBGMODE?", "+DBGMODE:0\r\n"},
        {"AT$HBTIME?", "+HBTIME:300\r\n"},
        {"AT$HBHEAD?", "+HBHEAD:@@,0\r\n"},
        {"AT$REDIALGAP?", "+REDIALGAP:8\r\n"},
        {"AT$WKMODE?", "+WKMODE:0\r\n"},
        {"AT$PHNO?", "+PHNO:13812345678\r\n"},
        {"AT$MDBCOLL?", "+MDBCOLL:2,60,0\r\n"},
        {"AT$SERVER1?", "+SERVER1:TCP,192.168.1.1,6000\r\n"},
        {"AT$SERVER2?", "+SERVER2:0,,\r\n"},
        {"AT$SERVER3?", "+SERVER3:0,,\r\n"},
        {"AT$SERVER4?", "+SERVER4:0,,\r\n"},
        {"AT$SERVER5?", "+SERVER5:0,,\r\n"},
        {"AT$VERSION?", "+VERSION:DTUSIM-1.0,QUORVEL SIMULATED DTU\r\n"},
        {"at$uart?", "+UART:9600,8,0,1,0\r\n"},
        {"AT", "OK\r\n"},
    };
    // One simulator serves every query, which works because nothing in the list changes a value;
    // the lowercase query is answered like the uppercase one.
    EngineHarness sim;
    for (const Exchange& c : cases) {
        EXPECT_EQ(sim.Ask(std::string(c.command) + "\r\n"), c.answer) << c.command;
    }
}

struct RoundTrip {
    const char* setting;  // without line end
    const char* query;
    const char* answer;
};

// A setting ends with '#', which is not stored. In "a#ss#" only the last '#' closes the value.
// Each case gets a fresh simulator, so one case's setting cannot show up in another's answer.
TEST(DtuCommands, SettingThenQueryGivesTheSameBytesBack) {
    const RoundTrip cases[] = {
        {"AT$UART=115200,7,2,2,1#", "AT$UART?", "+UART:115200,7,2,2,1\r\n"},
        {"AT$DFI=250#", "AT$DFI?", "+DFI:250\r\n"},
        {"AT$APN=UNINET,user,p,a#ss#", "AT$APN?", "+APN:UNINET,user,p,a#ss\r\n"},
        {"AT$WKPH=1,2,,4,5#", "AT$WKPH?", "+WKPH:1,2,,4,5\r\n"},
        {"AT$PSWDAUTH=1,123456#", "AT$PSWDAUTH?", "+PSWDAUTH:1,123456\r\n"},
        {"AT$PSWDAUTH=0#", "AT$PSWDAUTH?", "+PSWDAUTH:0,\r\n"},
        {"AT$DTUID=4142,1#", "AT$DTUID?", "+DTUID:4142,1\r\n"},
        {"AT$DBGMODE=1#", "AT$DBGMODE?", "+DBGMODE:1\r\n"},
        {"AT$HBTIME=0#", "AT$HBTIME?", "+HBTIME:0\r\n"},
        {"AT$HBHEAD=\xD0\xC4\xCC\xF8,0#", "AT$HBHEAD?", "+HBHEAD:\xD0\xC4\xCC\xF8,0\r\n"},
        {"AT$REDIALGAP=30#", "AT$REDIALGAP?", "+REDIALGAP:30\r\n"},
        {"AT$WKMODE=12#", "AT$WKMODE?", "+WKMODE:12\r\n"},
        {"AT$PHNO=+8613900000000#", "AT$PHNO?", "+PHNO:+8613900000000\r\n"},
        {"AT$MDBCOLL=5,120#", "AT$MDBCOLL?", "+MDBCOLL:5,120,0\r\n"},
        {"AT$SERVER1=UDP,dtu.example.com,9000#", "AT$SERVER1?", "+SERVER1:UDP,dtu.example.com,9000\r\n"},
        {"AT$SERVER2=1,10.0.0.2,502#", "AT$SERVER2?", "+SERVER2:1,10.0.0.2,502\r\n"},
        {"AT$SERVER5=0,,#", "AT$SERVER5?", "+SERVER5:0,,\r\n"},
        {"AT$apn=cmnet,,#", "AT$APN?", "+APN:cmnet,,\r\n"},
    };
    for (const RoundTrip& c : cases) {
        EngineHarness sim;
        EXPECT_EQ(sim.Ask(std::string(c.setting) + "\r\n"), "OK\r\n") << c.setting;
        EXPECT_EQ(sim.Ask(std::string(c.query) + "\r\n"), c.answer) << c.setting;
    }
}

TEST(DtuCommands, MalformedOrUnknownCommandsAreRefusedAndChangeNothing) {
    // ERROR,3 marks a known command in the wrong shape and ERROR,2 an unknown name.
    const Exchange cases[] = {
        {"AT$UART=9600,8,0,1#", "ERROR,3\r\n"},      // four values
        {"AT$UART=9600,8,0,1,0,0#", "ERROR,3\r\n"},  // six values
        {"AT$UART=96OO,8,0,1,0#", "ERROR,3\r\n"},    // not a number
        {"AT$UART=,8,0,1,0#", "ERROR,3\r\n"},        // empty speed
        {"AT$UART=9600,8,0,1,0", "ERROR,3\r\n"},     // no closing '#'
        {"AT$UART?x", "ERROR,3\r\n"},
        {"AT$DTUID=1,2#", "ERROR,3\r\n"},  // flag not 0/1
        {"AT$HBHEAD=a,b,1#", "ERROR,3\r\n"},
        {"AT$PSWDAUTH=1#", "ERROR,3\r\n"},  // on without a password
        {"AT$PSWDAUTH=2,x#", "ERROR,3\r\n"},
        {"AT$SERVER2=yes,host,1#", "ERROR,3\r\n"},
        {"AT$MDBCMD?", "ERROR,3\r\n"},
        {"AT$VERSION=1#", "ERROR,3\r\n"},
        {"AT$RESTART?", "ERROR,3\r\n"},
        {"AT$RESTART=2#", "ERROR,3\r\n"},
        {"AT$", "ERROR,3\r\n"},
        {"AT$NOSUCH?", "ERROR,2\r\n"},
        {"AT$NOSUCH=1#", "ERROR,2\r\n"},
        {"HELLO", "ERROR,2\r\n"},
    };
    EngineHarness sim;
    for (const Exchange& c : cases) {
        EXPECT_EQ(sim.Ask(std::string(c.command) + "\r\n"), c.answer) << c.command;
    }
    // Both simulators still give factory values after the whole list, so no refused setting
    // changed anything.
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), "+UART:9600,8,0,1,0\r\n");
    EXPECT_EQ(sim.Ask("AT$PSWDAUTH?\r\n"), "+PSWDAUTH:0,\r\n");
}

TEST(DtuCommands, SixteenCollectionCommandsAreStoredAndReadBack) {
    EngineHarness sim;
    // "0" clears every stored collection command before the loop fills them.
    ASSERT_EQ(sim.Ask("AT$MDBCMD=0#\r\n"), "OK\r\n");
    for (int i = 1; i <= 16; ++i) {
        char hex[13];
        // For i = 1 this gives "010300640002"; for i = 16 it gives "100306400002". That is twelve
        // hex digits plus the terminator, so 13 bytes are enough.
        std::snprintf(hex, sizeof hex, "%02X03%04X0002", i, i * 100);
        const std::string entry = std::string(hex) + "," + std::to_string(i % 2) + ",P" + std::to_string(i);
        EXPECT_EQ(sim.Ask("AT$MDBCMD=" + std::to_string(i) + "," + entry + "#\r\n"), "OK\r\n") << i;
    }
    // The third MDBCOLL field counts the stored collection commands, here 16.
    EXPECT_EQ(sim.Ask("AT$MDBCOLL?\r\n"), "+MDBCOLL:2,60,16\r\n");
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=1#\r\n"), "+READMDBCMD:1,010300640002,1,P1\r\n");
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=16#\r\n"), "+READMDBCMD:16,100306400002,0,P16\r\n");
    // Sixteen is the last slot, so 17 is refused as malformed, both to store and to read.
    EXPECT_EQ(sim.Ask("AT$MDBCMD=17,010300000001,0,X#\r\n"), "ERROR,3\r\n") << "a seventeenth command";
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=17#\r\n"), "ERROR,3\r\n");

    EXPECT_EQ(sim.Ask("AT$MDBCMD=0#\r\n"), "OK\r\n");
    EXPECT_EQ(sim.Ask("AT$MDBCOLL?\r\n"), "+MDBCOLL:2,60,0\r\n");
    // After clearing, slot 1 is in range but empty, which gives ERROR,4 rather than ERROR,3.
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=1#\r\n"), "ERROR,4\r\n");
}

// One simulator runs the whole list, so each step sees the ones before. Slots 1 to 3 end up
// stored, which is why MDBCOLL reports 3 at the end, and lowercase hex is kept as sent.
TEST(DtuCommands, CollectionCommandShapes) {
    const Exchange cases[] = {
        {"AT$MDBCMD=1,0103000A0014,0,ABC#", "OK\r\n"},
        {"AT$READMDBCMD=1#", "+READMDBCMD:1,0103000A0014,0,ABC\r\n"},
        // GBK preamble bytes pass through unchanged; a comma belongs to the preamble.
        {"AT$MDBCMD=2,0203000a0001,0,\xB2\xC9\xBC\xAF,1#", "OK\r\n"},
        {"AT$READMDBCMD=2#", "+READMDBCMD:2,0203000a0001,0,\xB2\xC9\xBC\xAF,1\r\n"},
        {"AT$MDBCMD=3,010300000001,1,#", "OK\r\n"},
        {"AT$READMDBCMD=3#", "+READMDBCMD:3,010300000001,1,\r\n"},
        {"AT$MDBCMD=1,FF1000000002,1,AA55#", "OK\r\n"},  // overwrites command 1
        {"AT$READMDBCMD=1#", "+READMDBCMD:1,FF1000000002,1,AA55\r\n"},
        {"AT$MDBCMD=5,010300000001,0,X#", "ERROR,4\r\n"},  // command 4 is missing
        {"AT$MDBCMD=4,0103000A001,0,X#", "ERROR,3\r\n"},   // 11 hex digits
        {"AT$MDBCMD=4,0103000A001G,0,X#", "ERROR,3\r\n"},
        {"AT$MDBCMD=4,0103000A0014,2,X#", "ERROR,3\r\n"},
        {"AT$MDBCMD=4,0103000A0014,0#", "ERROR,3\r\n"},  // no preamble field
        {"AT$MDBCMD=0,0103000A0014,0,X#", "ERROR,3\r\n"},
        {"AT$READMDBCMD=0#", "ERROR,3\r\n"},
        {"AT$READMDBCMD=#", "ERROR,3\r\n"},
        {"AT$MDBCOLL?", "+MDBCOLL:2,60,3\r\n"},
    };
    EngineHarness sim;
    for (const Exchange& c : cases) {
        EXPECT_EQ(sim.Ask(std::string(c.command) + "\r\n"), c.answer) << c.command;
    }
}

TEST(DtuCommands, RestartIsNotAnswered) {
    EngineHarness sim;
    // A restart gets no reply at all, not even OK.
    EXPECT_EQ(sim.Ask("AT$RESTART=1#\r\n"), "");
}

}  // namespace

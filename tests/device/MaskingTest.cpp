// Passwords are hidden in the "CMD->" and "ACK->" lines only: the bytes sent
// and the reply handed back stay as they are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/DeviceRig.h"

namespace {

struct MaskingCase {
    const char* name;
    std::string command;
    std::string answer;  // arrives 100 ms after the command
    std::string commandLine;
    // Expected ACK lines end with two line breaks: the answer's own and the one that LogLine adds.
    std::string answerLine;  // "" when no "ACK->" line is expected
};

// The rig's secret list places the password in the third field of AT$APN and the second field of
// AT$PSWDAUTH. The mask runs from that field to the final '#', or to the end of a reply line, so
// ',' and '#' inside the password are hidden too, with one star per hidden byte ("pa,ss" gives
// five). Command names match regardless of case, and an empty field stays empty.
const MaskingCase kCases[] = {
    {"APN set command", "AT$APN=cmnet,user,secret#\r\n", "OK\r\n", "CMD->AT$APN=cmnet,user,******#\r\n",
     "ACK->OK\r\n\r\n"},
    {"APN query reply", "AT$APN?\r\n", "+APN:cmnet,user,secret\r\n", "CMD->AT$APN?\r\n",
     "ACK->+APN:cmnet,user,******\r\n\r\n"},
    {"SMS password set command", "AT$PSWDAUTH=1,123456#\r\n", "OK\r\n", "CMD->AT$PSWDAUTH=1,******#\r\n",
     "ACK->OK\r\n\r\n"},
    {"SMS password query reply", "AT$PSWDAUTH?\r\n", "+PSWDAUTH:1,123456\r\n", "CMD->AT$PSWDAUTH?\r\n",
     "ACK->+PSWDAUTH:1,******\r\n\r\n"},
    {"password holding ',' and '#'", "AT$APN=cmnet,user,pa,s#s#\r\n", "OK\r\n",
     "CMD->AT$APN=cmnet,user,******#\r\n", "ACK->OK\r\n\r\n"},
    {"reply password holding ','", "AT$APN?\r\n", "+APN:cmnet,user,pa,ss\r\n", "CMD->AT$APN?\r\n",
     "ACK->+APN:cmnet,user,*****\r\n\r\n"},
    {"command typed in lower case", "at$apn=cmnet,user,secret#\r\n", "OK\r\n",
     "CMD->at$apn=cmnet,user,******#\r\n", "ACK->OK\r\n\r\n"},
    {"empty password", "AT$APN=cmnet,user,#\r\n", "OK\r\n", "CMD->AT$APN=cmnet,user,#\r\n",
     "ACK->OK\r\n\r\n"},
    {"SMS authorisation off, no password", "AT$PSWDAUTH=0#\r\n", "OK\r\n", "CMD->AT$PSWDAUTH=0#\r\n",
     "ACK->OK\r\n\r\n"},
    {"other commands untouched", "AT$DTUID=a,b,c#\r\n", "+DTUID:a,b,c\r\n", "CMD->AT$DTUID=a,b,c#\r\n",
     "ACK->+DTUID:a,b,c\r\n\r\n"},
};

TEST(Masking, PasswordsHiddenInTheLogOnly) {
    for (const MaskingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.line->Arrive(100, c.answer);
        char reply[CDtuDevice::kReplySize];

        // The Result is ignored; only the log, the bytes written and the reply are checked.
        static_cast<void>(rig.device.SendCommand(c.command.c_str(), reply));

        std::vector<std::string> expected = {c.commandLine};
        if (!c.answerLine.empty()) expected.push_back(c.answerLine);
        EXPECT_EQ(rig.log, expected);
        // Masking changes only the log: the line receives the command and the reply area receives
        // the answer byte for byte.
        EXPECT_EQ(rig.line->written, c.command);
        EXPECT_EQ(std::string(reply), c.answer);
    }
}

TEST(Masking, PasswordCutByTheLogAreaStaysHidden) {
    DeviceRig rig;
    const std::string password(63, 'p');
    // "CMD->" (5) plus "AT$APN=" (7) plus 31 + 1 + 40 + 1 puts the password at byte 85 of the log
    // line, so the cut at 127 bytes falls inside it and removes its closing '#'; the visible part
    // must still contain no 'p'.
    const std::string command =
        "AT$APN=" + std::string(31, 'a') + "," + std::string(40, 'u') + "," + password + "#\r\n";
    // A null reply area is accepted. Since nothing arrives on the line, no ACK line is logged and
    // the log has exactly one entry.
    static_cast<void>(rig.device.SendCommand(command.c_str(), nullptr));
    ASSERT_EQ(rig.log.size(), 1u);
    EXPECT_EQ(rig.log[0].find('p'), std::string::npos) << rig.log[0];
    EXPECT_EQ(rig.log[0].size(), 127u + 2u);
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How the block's texts map to the device's codes and back. The two directions
// are deliberately not inverses everywhere (an unknown parity digit reads as
// "ODD", an unknown parity text writes as 2): the device and the pages were
// built that way, and a read followed by a write must send what it always did.

// The choices of the serial group as the block keeps them, in the page's order.
inline constexpr std::string_view kDtuSpeeds[] = {"300",   "600",   "1200",  "2400",  "4800",  "9600",
                                                  "14400", "19200", "28800", "38400", "57600", "115200"};
inline constexpr std::string_view kParityNames[] = {"NONE", "ODD", "EVEN"};
// A line's parity letter for each of kParityNames.
inline constexpr char kParityLetters[] = {'N', 'O', 'E'};

// Parity digit of "+UART:" to the block: '0' "NONE", '2' "EVEN", any other "ODD".
const char* ParityFromDevice(char digit);
// The block's parity to the digit of "AT$UART=": "NONE" '0', "ODD" '1', any other '2'.
char ParityToDevice(std::string_view parity);

// Flow control of "AT$UART=": 0 for a text that begins with "OFF", else 1. The
// device's own flow field is never read back: a read always gives "OFF".
int FlowControlToDevice(std::string_view flowControl);
inline constexpr const char* kFlowControlAfterRead = "OFF";

// Debug digit of "+DBGMODE:" to the block: '0' "OFF", any other "ON".
const char* DebugModeFromDevice(char digit);
// The block's debug mode to the digit of "AT$DBGMODE=": '0' exactly for "OFF", else '1'.
char DebugModeToDevice(std::string_view debugMode);

// The work modes, in the order in which a write looks a mode up.
struct WorkMode {
    const char* name;  // the block's text
    const char* code;  // the device's code, decimal text
};
inline constexpr WorkMode kWorkModes[] = {
    {"NONE", "0"}, {"SR", "3"}, {"HD", "1"}, {"RM", "8"}, {"YN", "9"}, {"MD", "12"}, {"RQ", "10"},
};
// The mode in which the device also needs its own phone number ("AT$PHNO").
inline constexpr std::string_view kPhoneWorkMode = kWorkModes[1].name;

// The block's text for a device code, or "" for a code outside the table.
const char* WorkModeFromDevice(int32_t code);
// The device code for a block text, or nullptr when the text is none of the modes.
const char* WorkModeToDevice(std::string_view workMode);

// A one-character field as a command carries it: an empty flag (NUL, as after
// loading a parameter file without its key) goes out as '0', never as a NUL
// that would end the command text early.
inline char FlagForCommand(char flag) {
    return flag != '\0' ? flag : '0';
}

// A decimal text of the block as a number for the device: leading blanks, an
// optional sign, then digits up to the first other character; none gives 0.
// As C's atoi reads it, so that hand-edited files and page texts such as "2x"
// keep sending what they always sent; values beyond the 32-bit range saturate
// instead of wrapping round.
int32_t DecimalValue(std::string_view text);

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "params/DtuParams.h"

// Compares a reference block (the parameter set, or the block just written)
// with the block a device read gave, field by field in the form in which the
// device takes them: two values that a write would send alike are equal (a
// function code "16" and one read back as "16" from the byte 0x10; "010" and
// "10" as a register address; parity "MARK" and "EVEN"). Fields that a write
// does not send (an empty packet interval, a work mode outside the table, the
// phone number outside mode "SR") or that a read does not give back (flow
// control) are not compared, nor are collection commands behind the smaller
// of the two counts. Shared by the command line and the window.

struct ParamDifference {
    std::string field;     // the JSON name: "dtuId", "channels[2].address", "collectCmds[0].functionCode"
    std::string label;     // as the pages label it: "DTU身份识别码", "数据通道4 域名/IP地址"
    std::string expected;  // the reference's text, UTF-8
    std::string device;    // the device's text, UTF-8
};

// The differences in the block's declared order; none when the blocks are
// alike. Passwords show as one '*' per character unless `showSecrets`.
std::vector<ParamDifference> CompareParams(const DtuParams& reference, const DtuParams& device,
                                           bool showSecrets);

// One '*' per UTF-8 character of `utf8`.
std::string MaskedText(std::string_view utf8);

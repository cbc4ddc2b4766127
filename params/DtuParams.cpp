/*
 * Defines the program-wide parameter block and pins every field's size and kind at compile time.
 * It also holds the block's reset helpers: defaults from the parameter table for non-repeated
 * groups, a full zero fill, and a clamped count of collection commands.
 */
#include "params/DtuParams.h"

#include <cstring>
#include <type_traits>

#include "params/ParamTable.h"
#include "platform/FixedText.h"

// The capacities and kinds below are fixed: the device's command lengths, the
// parameter file's values and the pages' input limits all follow them, and the
// writer's command buffer is sized from them. A change here is caught at once.
static_assert(std::is_standard_layout_v<DtuParams> && std::is_trivial_v<DtuParams>,
              "the block must be a plain record that is zero before anything runs");

// The channel's enabled field is a 32-bit number, not a text field, so its type is checked as well
// as its size.
static_assert(sizeof(DataChannel::enabled) == 4 && std::is_same_v<decltype(DataChannel::enabled), int32_t>);
static_assert(sizeof(DataChannel::address) == 128);
static_assert(sizeof(DataChannel::port) == 32);

static_assert(sizeof(CollectCmd::deviceAddress) == 4);
// Three digits: devices with functions of their own use codes up to 127.
static_assert(sizeof(CollectCmd::functionCode) == 4);
static_assert(sizeof(CollectCmd::registerAddress) == 6);
static_assert(sizeof(CollectCmd::registerCount) == 6);
static_assert(sizeof(CollectCmd::preamble) == 65);
static_assert(sizeof(CollectCmd::preambleType) == 6);

static_assert(sizeof(DtuParams::uartBaud) == 32);
static_assert(sizeof(DtuParams::uartFlowControl) == 32);
static_assert(sizeof(DtuParams::uartDataBits) == 4);
static_assert(sizeof(DtuParams::uartParity) == 32);
static_assert(sizeof(DtuParams::uartStopBits) == 32);
static_assert(sizeof(DtuParams::channelProtocol) == 32);
static_assert(sizeof(DtuParams::apn) == 32);
static_assert(sizeof(DtuParams::apnUser) == 64);
static_assert(sizeof(DtuParams::apnPassword) == 64);
static_assert(sizeof(DtuParams::channel1Address) == 128);
static_assert(sizeof(DtuParams::channel1Port) == 32);
static_assert(sizeof(DtuParams::dtuId) == 64);
static_assert(std::is_same_v<decltype(DtuParams::dtuIdHex), char>, "a flag is one byte, no terminator");
static_assert(sizeof(DtuParams::heartbeatInterval) == 32);
static_assert(sizeof(DtuParams::heartbeatContent) == 64);
static_assert(std::is_same_v<decltype(DtuParams::heartbeatHex), char>, "a flag is one byte, no terminator");
static_assert(sizeof(DtuParams::dtuPhone) == 64);
static_assert(sizeof(DtuParams::packetInterval) == 32);
static_assert(sizeof(DtuParams::debugMode) == 32);
static_assert(sizeof(DtuParams::workMode) == 32);
static_assert(sizeof(DtuParams::reconnectInterval) == 32);
static_assert(std::is_same_v<decltype(DtuParams::smsAuthNumbers), char[5][32]>);
static_assert(sizeof(DtuParams::smsPassword) == 7);
static_assert(std::is_same_v<decltype(DtuParams::smsAuthEnabled), char>, "a flag is one byte, no terminator");
static_assert(std::is_same_v<decltype(DtuParams::channels), DataChannel[4]>);
static_assert(sizeof(DtuParams::reportInterval) == 16);
static_assert(sizeof(DtuParams::collectInterval) == 16);
static_assert(std::is_same_v<decltype(DtuParams::collectCount), int8_t>);
static_assert(std::is_same_v<decltype(DtuParams::collectCmds), CollectCmd[16]>);

// Zero-initialised as a static object, which the trivial-type assertion above keeps true.
DtuParams g_params;

// A repeated group (the extra channels, the collection commands) starts empty.
void ApplyParamDefaults(DtuParams& params) {
    // Each default is written at entry 0, the only entry of a non-repeated group.
    for (const ParamGroup& group : ParamGroups()) {
        if (!group.array.empty()) continue;
        for (const ParamField& field : group.fields) {
            // An empty default counts as none, so this loop can never clear a field to an empty
            // text.
            if (field.defaults.empty()) continue;
            const FieldRef place = field.at(params, 0);
            // A text field takes the default copied within its capacity, terminator included; a
            // flag takes only the default's first character and no terminator.
            if (place.terminated)
                CopyText(place.area, place.Capacity(), field.defaults);
            else
                place.area[0] = field.defaults[0];
        }
    }
}

void ClearParams(DtuParams& params) {
    // Zero bytes give empty texts, NUL flags (which FlagForCommand sends as '0'), channels marked
    // off and a collection count of 0.
    std::memset(&params, 0, sizeof params);
}

size_t ValidCollectCount(const DtuParams& params) {
    // collectCount is signed, so a negative count from a file or reply gives 0 rather than a huge
    // size_t.
    if (params.collectCount <= 0) return 0;
    const auto count = static_cast<size_t>(params.collectCount);
    // Example: a count of 20 gives 16, the number of slots, and a count of 5 gives 5.
    return count < kCollectCmdSlots ? count : kCollectCmdSlots;
}

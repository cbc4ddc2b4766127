/*
 * Checks Modbus collection commands against a meter on a serial port and reports each result.
 * RunModbusCommand loads the parameter set when its collection commands or serial group are
 * needed. It appends the set's commands after those from the command line, opens the port with the
 * chosen line settings and hands each request to a ModbusMaster in turn. Each result is printed as
 * a text line at once, or collected into one JSON array printed at the end. ParseMeterLine reads
 * the line settings from a command-line text.
 */
#include "cli/ModbusCommand.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/CliArgs.h"
#include "cli/CliOutcome.h"
#include "cli/CliSession.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/MeterLineParams.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"
#include "params/ProgramDevice.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"
#include "platform/StrictNumber.h"
#include "platform/Texts.h"

namespace {

// The requests of the parameter set's collection commands, each checked as a CMD argument is.
bool RequestsFromParams(const DtuParams& params, std::vector<ModbusRequest>& requests, std::string& error) {
    // Stops at the first refused command, numbered from 1 in the message; the commands before it
    // stay appended to `requests`.
    for (size_t i = 0; i < ValidCollectCount(params); ++i) {
        const ModbusRequest request = CollectCmdRequest(params.collectCmds[i]);
        if (Result reading = CheckReadRequest(request); !reading) {
            error = Text(TextId::kCliCollectCommandRefused,
                         {std::to_string(i + 1), ModbusCommandText(request), reading.message()});
            return false;
        }
        requests.push_back(request);
    }
    return true;
}

std::string ValuesText(const std::vector<uint16_t>& values) {
    std::string text;
    // Space-separated, with no leading space: {1003, 1004} gives "1003 1004", and no values give
    // "".
    for (uint16_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

}  // namespace

bool ParseMeterLine(const std::string& text, MeterLine& line) {
    std::vector<std::string_view> fields;
    // std::min turns npos into the text's end, so the last field runs to it and the loop ends
    // there; "9600,8,N,1," yields five fields and is refused.
    for (size_t start = 0;;) {
        const size_t comma = std::min(text.find(',', start), text.size());
        fields.push_back(std::string_view(text).substr(start, comma - start));
        if (comma == text.size()) break;
        start = comma + 1;
    }
    if (fields.size() != 4) return false;
    const std::optional<uint32_t> baud = StrictNumber<uint32_t>(fields[0]);
    const std::optional<uint32_t> dataBits = StrictNumber<uint32_t>(fields[1]);
    const std::optional<uint32_t> stopBits = StrictNumber<uint32_t>(fields[3]);
    // Only the shape and range of each field are checked here; ValidCharFrame judges the frame as
    // a whole.
    if (!baud || *baud == 0 || !dataBits || !stopBits || fields[2].size() != 1 || *dataBits > kMostDataBits ||
        *stopBits > 2)
        return false;
    // Built in a local so that `line` is left untouched on any failure.
    MeterLine parsed;
    parsed.baud = *baud;
    parsed.frame = {static_cast<uint8_t>(*dataBits), fields[2][0], static_cast<uint8_t>(*stopBits)};
    if (!ValidCharFrame(parsed.frame)) return false;
    line = parsed;
    return true;
}

std::string ModbusResultLine(const ModbusRequest& request, const ModbusResult& result) {
    const std::string what =
        result.outcome == ModbusOutcome::kValues ? ValuesText(result.values) : OutcomeText(result);
    return Text(TextId::kCliModbusResultLine, {ModbusCommandText(request), what, std::to_string(result.ms)});
}

std::string ModbusResultJson(const ModbusRequest& request, const ModbusResult& result) {
    // ordered_json keeps the keys in this order in the output.
    nlohmann::ordered_json object = {
        {"command", ModbusCommandText(request)},
        {"slave", request.slave},
        {"function", request.function},
        {"start", request.start},
        {"count", request.count},
        {"request", HexBytes(result.request)},
        {"answer", HexBytes(result.answer)},
        {"ms", result.ms},
    };
    switch (result.outcome) {
        case ModbusOutcome::kValues:
            object["values"] = result.values;
            break;
        case ModbusOutcome::kException:
            object["error"] = {{"kind", "exception"}, {"code", result.exceptionCode}, {"text", result.text}};
            break;
        case ModbusOutcome::kNoAnswer:
            object["error"] = {{"kind", "timeout"}, {"text", result.text}};
            break;
        case ModbusOutcome::kDamaged:
            object["error"] = {{"kind", "damaged"}, {"text", result.text}};
            break;
    }
    return object.dump();
}

Outcome RunModbusCommand(const CliArgs& args) {
    InstallInterruptHandler();
    CDtuDevice& device = *ProgramDevice();
    // The set is needed for its collection commands or its serial group.
    if (args.fromParams || !args.meterLine) {
        if (!LoadParamFileFrom(device, ParamSetPath(args))) return Outcome::kFailed;
    }

    // Command-line requests run first, then the set's collection commands.
    std::vector<ModbusRequest> requests = args.meterCommands;
    std::string error;
    if (args.fromParams && !RequestsFromParams(device.Params(), requests, error)) {
        SayProblem(error);
        return Outcome::kWrongCommandLine;
    }
    // An empty list fails here, before any port is opened.
    if (requests.empty()) {
        SayProblem(Text(TextId::kCliNoCollectCommands));
        return Outcome::kFailed;
    }
    MeterLine meterLine;
    if (args.meterLine) {
        meterLine = *args.meterLine;
    } else if (Result fromSet = MeterLineFromParams(device.Params(), meterLine); !fromSet) {
        SayProblem(Text(TextId::kCliSerialGroupRefused, {fromSet.message()}));
        return Outcome::kFailed;
    }

    // Without a port on the command line, the saved port setting is used.
    const std::string port = args.port.value_or(LoadPortSettings().port);
    std::unique_ptr<SerialLine> line = MakePortLine();
    if (Result opened = OpenMeterLine(*line, port, meterLine); !opened) {
        SayProblem(opened.message());
        return Outcome::kFailed;
    }
    ModbusMaster master(*line, SystemClock(), meterLine);
    master.answerTimeoutMs = args.answerTimeoutMs;
    Outcome outcome = Outcome::kDone;
    std::string json;
    for (const ModbusRequest& request : requests) {
        ModbusResult result;
        if (Result checked = master.Check(request, result); !checked) {
            SayProblem(Text(TextId::kCliOperandRefused, {ModbusCommandText(request), checked.message()}));
            return Outcome::kFailed;
        }
        // A non-value outcome marks the run as differing, but the remaining requests still run; a
        // refused check above ends the run at once, and in JSON mode nothing has been printed by
        // then.
        if (result.outcome != ModbusOutcome::kValues) outcome = Outcome::kDiffers;
        if (args.json) {
            // The first object opens the array with "[" and the rest add ","; the closing "]" is
            // printed after the loop, and because `requests` is not empty, "[" has always been
            // written.
            json += (json.empty() ? "[" : ",") + ModbusResultJson(request, result);
        } else {
            // Flushed: a script may act on each line at once.
            std::printf("%s\n", ModbusResultLine(request, result).c_str());
            std::fflush(stdout);
        }
    }
    if (args.json) std::printf("%s]\n", json.c_str());
    return outcome;
}

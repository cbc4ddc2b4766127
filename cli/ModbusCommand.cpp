#include "cli/ModbusCommand.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/CliSession.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/MeterLineParams.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/TermiosLine.h"

namespace {

bool ParseNumber(std::string_view text, uint32_t& value) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The options of `modbus` that take a value.
bool TakeValue(const std::string& name, const std::string& value, ModbusCliOptions& options,
               std::string& error) {
    if (name == "--line") {
        MeterLine line;
        if (!ParseMeterLine(value, line)) {
            error = "invalid value for --line: \"" + value +
                    "\" (expected BAUD,DATABITS,PARITY,STOPBITS such as 9600,8,N,1)";
            return false;
        }
        options.line = line;
        return true;
    }
    uint32_t timeoutMs = 0;
    if (!ParseNumber(value, timeoutMs) || timeoutMs == 0) {
        error =
            "invalid value for --timeout: \"" + value + "\" (expected milliseconds above 0, such as 1000)";
        return false;
    }
    options.timeoutMs = timeoutMs;
    return true;
}

// The requests of the parameter set's collection commands, each checked as a CMD argument is.
bool RequestsFromParams(const DtuParams& params, std::vector<ModbusRequest>& requests, std::string& error) {
    for (size_t i = 0; i < ValidCollectCount(params); ++i) {
        const ModbusRequest request = CollectCmdRequest(params.collectCmds[i]);
        if (Result reading = CheckReadRequest(request); !reading) {
            error = "collection command " + std::to_string(i + 1) + " (" + ModbusCommandText(request) +
                    "): " + reading.message();
            return false;
        }
        requests.push_back(request);
    }
    return true;
}

std::string ValuesText(const std::vector<uint16_t>& values) {
    std::string text;
    for (uint16_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

}  // namespace

bool ParseMeterLine(const std::string& text, MeterLine& line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = std::min(text.find(',', start), text.size());
        fields.push_back(std::string_view(text).substr(start, comma - start));
        if (comma == text.size()) break;
        start = comma + 1;
    }
    uint32_t dataBits = 0;
    uint32_t stopBits = 0;
    MeterLine parsed;
    if (fields.size() != 4 || !ParseNumber(fields[0], parsed.baud) || parsed.baud == 0 ||
        !ParseNumber(fields[1], dataBits) || !ParseNumber(fields[3], stopBits) || fields[2].size() != 1 ||
        dataBits > kMostDataBits || stopBits > 2)
        return false;
    parsed.frame = {static_cast<uint8_t>(dataBits), fields[2][0], static_cast<uint8_t>(stopBits)};
    if (!ValidCharFrame(parsed.frame)) return false;
    line = parsed;
    return true;
}

bool ParseModbusOptions(const std::vector<std::string>& args, ModbusCliOptions& options, std::string& error) {
    bool onlyCommands = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyCommands || !arg.starts_with('-')) {
            ModbusRequest request;
            if (Result parsed = ParseModbusCommand(arg, request); !parsed) {
                error = "modbus: " + parsed.message();
                return false;
            }
            options.commands.push_back(request);
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (name == "--") {
            onlyCommands = true;
        } else if (name == "--json" || name == "--from-params") {
            if (equals != std::string::npos) {
                error = "option " + name + " takes no value";
                return false;
            }
            (name == "--json" ? options.json : options.fromParams) = true;
        } else if (name == "--line" || name == "--timeout") {
            if (equals == std::string::npos && i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            const std::string value = equals != std::string::npos ? arg.substr(equals + 1) : args[++i];
            if (!TakeValue(name, value, options, error)) return false;
        } else {
            error = "unknown option for modbus: " + name;
            return false;
        }
    }
    if (options.fromParams && !options.commands.empty()) {
        error = "modbus takes --from-params or commands, not both";
        return false;
    }
    if (!options.fromParams && options.commands.empty()) {
        error = "modbus needs --from-params or at least one command (such as 0103000A0002)";
        return false;
    }
    return true;
}

std::string ModbusResultLine(const ModbusRequest& request, const ModbusResult& result) {
    const std::string what =
        result.outcome == ModbusOutcome::kValues ? ValuesText(result.values) : OutcomeText(result);
    return ModbusCommandText(request) + ": " + what + " (" + std::to_string(result.ms) + " ms)";
}

std::string ModbusResultJson(const ModbusRequest& request, const ModbusResult& result) {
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

int RunModbusCommand(const CliArgs& args) {
    const ModbusCliOptions& options = args.modbus;
    CDtuDevice& device = *CDtuDevice::Instance();
    // The set is needed for its collection commands or its serial group.
    if ((options.fromParams || !options.line) && LoadParamSet(args, device) != 0) return kExitFailed;

    std::vector<ModbusRequest> requests = options.commands;
    std::string error;
    if (options.fromParams && !RequestsFromParams(device.Params(), requests, error)) {
        std::fprintf(stderr, "quorvel-cli: %s\n", error.c_str());
        return kExitUsage;
    }
    if (requests.empty()) {
        std::fprintf(stderr, "quorvel-cli: the parameter set holds no collection commands\n");
        return kExitFailed;
    }
    MeterLine meterLine;
    if (options.line) {
        meterLine = *options.line;
    } else if (Result fromSet = MeterLineFromParams(device.Params(), meterLine); !fromSet) {
        std::fprintf(stderr, "quorvel-cli: the parameter set's serial group: %s\n",
                     fromSet.message().c_str());
        return kExitFailed;
    }

    const std::string port = args.port.value_or(LoadPortSettings().port);
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    if (Result opened = OpenMeterLine(*line, port, meterLine); !opened) {
        std::fprintf(stderr, "quorvel-cli: %s\n", opened.message().c_str());
        return kExitFailed;
    }
    ModbusMaster master(*line, SystemClock(), meterLine);
    master.answerTimeoutMs = options.timeoutMs;
    int status = kExitOk;
    std::string json;
    for (const ModbusRequest& request : requests) {
        ModbusResult result;
        if (Result checked = master.Check(request, result); !checked) {
            std::fprintf(stderr, "quorvel-cli: %s: %s\n", ModbusCommandText(request).c_str(),
                         checked.message().c_str());
            return kExitFailed;
        }
        if (result.outcome != ModbusOutcome::kValues) status = kExitDiffers;
        if (options.json) {
            json += (json.empty() ? "[" : ",") + ModbusResultJson(request, result);
        } else {
            // Flushed: a script may act on each line at once.
            std::printf("%s\n", ModbusResultLine(request, result).c_str());
            std::fflush(stdout);
        }
    }
    if (options.json) std::printf("%s]\n", json.c_str());
    return status;
}

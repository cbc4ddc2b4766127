#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/CommandLine.h"
#include "sim/ParamStore.h"

// What the device does with one command.
struct CommandOutcome {
    enum class Action { Answer, NoAnswer, Restart };
    Action action = Action::Answer;
    std::string answer;  // Answer only: the whole reply, line end included
};

// Error codes of "ERROR,<code>\r\n".
enum DtuErrorCode {
    kErrorRefused = 1,         // the device refused the command
    kErrorUnknownCommand = 2,  // no such command
    kErrorBadFormat = 3,       // wrong number or shape of values, or query/setting form not offered
    kErrorNoSuchEntry = 4,     // collection command number not in the list
};

constexpr int kMaxCollectCommands = 16;

// The answer to "AT$VERSION?", also named by the start-up report.
constexpr char kSimVersionText[] = "DTUSIM-1.0,QUORVEL SIMULATED DTU";

std::string ErrorAnswer(int code);

// A setting's value split at ','; the last of `count` values takes the rest of the text.
std::vector<std::string> SplitValues(const std::string& value, size_t count);

// The parameter groups of the DTU: queries answered from the store, settings
// checked and stored as the raw text received.
class DtuCommands {
public:
    explicit DtuCommands(ParamStore& store) : store(store) {}

    CommandOutcome Execute(const CommandLine& command);

    // True when the command's correct answer is a "+" line (the queries and
    // the collection command read-back, which has the form of a setting).
    static bool AnswersWithLine(const CommandLine& command);

private:
    CommandOutcome ExecuteCollectCommand(const std::string& value);
    CommandOutcome ReadCollectCommand(const std::string& value);
    CommandOutcome SetSmsAuth(const std::string& value);
    std::string Stored(const std::string& key) const;
    int CollectCommandCount() const;

    ParamStore& store;
};

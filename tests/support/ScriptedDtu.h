#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ScriptedLine.h"

// A DTU that answers command lines from a table, on a ScriptedLine. Every
// line written (up to its "\r\n") is recorded; its answer, when the table has
// one, arrives `replyDelayMs` later, well inside the transaction's first wait.
class ScriptedDtu {
public:
    explicit ScriptedDtu(ScriptedLine& line, uint64_t replyDelayMs = 20);

    // `command` (as sent, without "\r\n") is answered with `reply` every time.
    void Answer(const std::string& command, std::string reply);
    // One reply per time `command` comes, in turn; the last one repeats.
    void AnswerInTurn(const std::string& command, std::vector<std::string> replies);

    // The answer to commands the table does not know; empty: no answer at all.
    std::string otherwise;
    // Runs for every command before its answer is scheduled (to unplug the line, say).
    std::function<void(const std::string& command)> onCommand;

    // Every command received, without "\r\n", in order. Tests may add their own
    // markers (a page hook that ran, say) to see where they fall.
    std::vector<std::string> commands;

    // How often `command` was received.
    size_t Count(const std::string& command) const;

private:
    void Received(std::string_view bytes);

    ScriptedLine& line;
    uint64_t replyDelayMs;
    std::string partial;
    std::map<std::string, std::vector<std::string>> replies;
    std::map<std::string, size_t> answered;
};

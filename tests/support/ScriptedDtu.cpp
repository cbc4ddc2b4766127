/*
 * Takes over the line's onWrite, gathers written bytes into CRLF-ended commands, records each, and
 * schedules its table reply or `otherwise` through ArriveIn.
 */
#include "tests/support/ScriptedDtu.h"

#include <algorithm>

ScriptedDtu::ScriptedDtu(ScriptedLine& line, uint64_t replyDelayMs) : line(line), replyDelayMs(replyDelayMs) {
    // Replaces any earlier onWrite; the line must outlive this object.
    line.onWrite = [this](std::string_view bytes) { Received(bytes); };
}

void ScriptedDtu::Answer(const std::string& command, std::string reply) {
    replies[command] = {std::move(reply)};
}

void ScriptedDtu::AnswerInTurn(const std::string& command, std::vector<std::string> inTurn) {
    replies[command] = std::move(inTurn);
}

size_t ScriptedDtu::Count(const std::string& command) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

void ScriptedDtu::Received(std::string_view bytes) {
    partial += bytes;
    // One write may hold several commands, and each is handled; a trailing part without CRLF waits
    // in `partial`.
    for (size_t end = partial.find("\r\n"); end != std::string::npos; end = partial.find("\r\n")) {
        const std::string command = partial.substr(0, end);
        partial.erase(0, end + 2);
        commands.push_back(command);
        if (onCommand) onCommand(command);

        std::string reply = otherwise;
        if (const auto found = replies.find(command); found != replies.end() && !found->second.empty()) {
            // With replies {"A","B"}: first time A, second B, every later time B.
            const size_t turn = std::min(answered[command]++, found->second.size() - 1);
            reply = found->second[turn];
        }
        // An empty reply, from the table or `otherwise`, schedules nothing, so the command goes
        // unanswered.
        if (!reply.empty()) line.ArriveIn(replyDelayMs, reply);
    }
}

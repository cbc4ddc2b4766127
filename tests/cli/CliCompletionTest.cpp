// The bash completion and the manual page are written by hand; their lists of
// commands and options must be the program's own, as its usage texts show
// the command table.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliRig.h"

namespace {

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first word of each line of the section that starts after `heading`
// and ends at an empty line, when that line matches `line`.
std::vector<std::string> SectionWords(const std::string& text, const std::string& heading,
                                      const std::regex& line) {
    std::vector<std::string> words;
    // A section starts at its heading and ends at the first blank line after it. With no blank
    // line, end is npos and substr takes the rest of the text. The heading line is not preceded by
    // "\n" inside the section, so it never matches.
    const size_t start = text.find(heading + "\n");
    if (start == std::string::npos) return words;
    const size_t end = text.find("\n\n", start);
    const std::string section = text.substr(start, end - start);
    for (auto it = std::sregex_iterator(section.begin(), section.end(), line); it != std::sregex_iterator();
         ++it)
        words.push_back((*it)[1]);
    return words;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    const std::regex word(R"(\S+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(it->str());
    return words;
}

std::string Usage(const std::vector<std::string>& args) {
    const CliResult run = RunProgram(QUORVEL_CLI, args, "", kCliRunLimitMs);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Both patterns need a newline and exactly two spaces before the word. Option lines begin with
// "--" and command lines with a lowercase letter, so neither pattern matches the other's lines.
const std::regex kOptionLine(R"(\n  (--[a-z][a-z-]*))");
const std::regex kCommandLine(R"(\n  ([a-z]+))");

struct Completion {
    std::vector<std::string> commands;
    std::vector<std::string> globalOptions;
    std::map<std::string, std::vector<std::string>> commandOptions;
};

// Reads the word lists from the script's `local commands="..."` and `local options="..."` lines
// and from each case arm of the form `name) options+=" ..." ;;`. A line that is missing leaves its
// list empty.
Completion ReadCompletion(const std::string& script) {
    Completion completion;
    std::smatch match;
    if (std::regex_search(script, match, std::regex(R"re(local commands="([^"]*)")re")))
        completion.commands = Words(match[1]);
    if (std::regex_search(script, match, std::regex(R"re(local options="([^"]*)")re")))
        completion.globalOptions = Words(match[1]);
    const std::regex perCommand(R"re(\n\s+([a-z]+)\) options\+=" ([^"]*)" ;;)re");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), perCommand);
         it != std::sregex_iterator(); ++it)
        completion.commandOptions[(*it)[1]] = Words((*it)[2]);
    return completion;
}

TEST(CliCompletion, WordListsAreTheCommandTables) {
    const std::string usage = Usage({"--help"});
    const std::vector<std::string> commands = SectionWords(usage, "Commands:", kCommandLine);
    ASSERT_FALSE(commands.empty()) << usage;
    const Completion completion = ReadCompletion(ReadText(QUORVEL_COMPLETION));

    EXPECT_EQ(completion.commands, commands);
    EXPECT_EQ(completion.globalOptions,
              SectionWords(usage, "Options (also as --option=value):", kOptionLine));
    for (const std::string& command : commands) {
        const std::vector<std::string> own =
            SectionWords(Usage({"help", command}), "Options of " + command + ":", kOptionLine);
        const auto listed = completion.commandOptions.find(command);
        // A command without an arm in the script must have no options of its own.
        EXPECT_EQ(listed == completion.commandOptions.end() ? std::vector<std::string>{} : listed->second,
                  own)
            << command;
    }
    // The reverse check also holds: every arm must name a command from the usage text.
    for (const auto& [command, options] : completion.commandOptions)
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
}

// Each command has its entry in the manual's list of commands.
TEST(CliCompletion, ManualDescribesEveryCommand) {
    const std::string manual = ReadText(QUORVEL_CLI_MANUAL);
    ASSERT_FALSE(manual.empty());
    for (const std::string& command : SectionWords(Usage({"--help"}), "Commands:", kCommandLine)) {
        // A manual entry may be ".TP" followed by ".B name" alone on its line, or by ".BR name"
        // with more text on the same line.
        const bool described = manual.find("\n.TP\n.B " + command + "\n") != std::string::npos ||
                               manual.find("\n.TP\n.BR " + command + " ") != std::string::npos;
        EXPECT_TRUE(described) << command;
    }
}

}  // namespace

/*
 * Builds the usage texts from the command table: the full usage with global options and every
 * command, or one command's usage with its own options. Help texts are placed at fixed columns
 * that widen when an option's spelling is too long, and texts holding '\n' get their following
 * lines indented to the same column.
 */
#include "cli/CliUsage.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/CliCommandTable.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kOptionIndent = 2;
constexpr size_t kOptionHelpColumn = 18;
constexpr size_t kCommandIndent = 2;
// Help column for options and summary column for commands; both count from the line's start.
constexpr size_t kCommandSummaryColumn = 37;

// `text`'s lines, each after `indent` spaces but the first, which continues
// the line under way.
std::string ContinuedLines(std::string_view text, size_t indent) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\n') out.append(indent, ' ');
    }
    return out;
}

// A line from `column`: padded to it, or on a line of its own when the text
// before already reaches it.
void AppendAtColumn(std::string& out, size_t lineStart, size_t column, std::string_view text) {
    // With "  --json" eight characters are used, so ten spaces bring the help to column 18; text
    // already at or past the column pushes the help onto its own line.
    const size_t used = out.size() - lineStart;
    if (used >= column) {
        out += '\n';
        out.append(column, ' ');
    } else {
        out.append(column - used, ' ');
    }
    out += ContinuedLines(text, column);
    out += '\n';
}

std::string OptionLines(std::span<const CliOption> options) {
    const auto Spelled = [](const CliOption& option) {
        return std::string(option.name) + (option.valueName.empty() ? "" : " ") +
               std::string(option.valueName);
    };
    // The column widens to fit the longest spelling plus two spaces: provision's "--ports
    // NAME[,NAME...]" is 22 characters, giving column 26 for all its options.
    size_t column = kOptionHelpColumn;
    for (const CliOption& option : options)
        column = std::max(column, kOptionIndent + Spelled(option).size() + 2);
    std::string out;
    for (const CliOption& option : options) {
        const size_t lineStart = out.size();
        out.append(kOptionIndent, ' ');
        out += Spelled(option);
        AppendAtColumn(out, lineStart, column, Text(option.help));
    }
    return out;
}

}  // namespace

std::string CliUsage() {
    std::string out = Text(TextId::kCliUsageStart);
    out += OptionLines(GlobalCliOptions());
    // The "--" line is not a table option, so it is added by hand at the standard column.
    const size_t endOfOptionsLine = out.size();
    out.append(kOptionIndent, ' ');
    out += kEndOfOptions;
    AppendAtColumn(out, endOfOptionsLine, kOptionHelpColumn, Text(TextId::kCliHelpEndOfOptions));
    out += Text(TextId::kCliUsageCommands);
    for (const CliCommand& command : CliCommands()) {
        out.append(kCommandIndent, ' ');
        out += command.name;
        if (!command.synopsis.empty())
            out += " " + ContinuedLines(command.synopsis, kCommandIndent + command.name.size() + 1);
        // The summary aligns against the synopsis's last line, the one after its final '\n'.
        AppendAtColumn(out, out.rfind('\n') + 1, kCommandSummaryColumn, Text(command.summary));
    }
    out += Text(TextId::kCliUsageEnd);
    return out;
}

std::string CommandUsage(const CliCommand& command) {
    const std::string start = Text(TextId::kCliCommandUsageStart, {command.name});
    std::string out = start;
    if (!command.synopsis.empty()) out += " " + ContinuedLines(command.synopsis, start.size() + 1);
    out += "\n\n" + ContinuedLines(Text(command.summary), 0) + "\n";
    if (!command.options.empty())
        out += Text(TextId::kCliCommandOptions, {command.name}) + OptionLines(command.options);
    out += Text(TextId::kCliCommandUsageEnd);
    return out;
}

Outcome RunHelp(const CliArgs& args) {
    // An empty or unknown topic finds no command, since no command name is empty, and falls back
    // to the full usage.
    const CliCommand* topic = FindCliCommand(args.helpTopic);
    std::fputs((topic ? CommandUsage(*topic) : CliUsage()).c_str(), stdout);
    return Outcome::kDone;
}

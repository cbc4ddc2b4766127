// The simulator's command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimOptions.h"

namespace {

// Every option is given once, and the repeatable ones twice, each with a value that differs from
// its default, so a misrouted field shows up.
TEST(SimOptions, EveryOptionLandsInItsField) {
    SimOptions options;
    std::string error;
    const std::vector<std::string> args = {
        "--link",
        "/tmp/dtu",
        "--store",
        "s.txt",
        "--log",
        "l.txt",
        "--trace-aa",
        "--trace-speed",
        "--unplug-after",
        "4",
        "--boot-aa",
        "7",
        "--no-handshake",
        "--handshake-noise",
        "12",
        "--strict-boot",
        "--ok-after-query",
        "--silent",
        "--late",
        "500",
        "--late-answer",
        "apn:400",
        "--split",
        "--error",
        "apn",
        "--error",
        "DFI",
        "--ignore",
        "dtuid",
        "--busy",
        "hbtime",
        "--garbage",
        "--answer-from",
        "uart:3",
        "--answer-from",
        "SERVER2:2",
        "--bad-mdbcmd",
        "2",
        "--bad-mdbcmd",
        "5",
        "--pace",
        "--lf",
    };
    // The error text is printed only when parsing fails.
    ASSERT_TRUE(ParseSimOptions(args, options, error)) << error;
    const SimBehaviour& b = options.behaviour;
    EXPECT_EQ(options.linkPath, "/tmp/dtu");
    EXPECT_EQ(options.storePath, "s.txt");
    EXPECT_EQ(options.logPath, "l.txt");
    EXPECT_TRUE(b.traceAa);
    EXPECT_TRUE(b.traceSpeed);
    EXPECT_EQ(options.unplugAfter, 4u);
    EXPECT_EQ(b.bootAa, 7u);
    EXPECT_TRUE(b.noHandshake);
    EXPECT_EQ(b.handshakeNoise, 12u);
    EXPECT_TRUE(b.strictBoot);
    EXPECT_TRUE(b.okAfterQuery);
    EXPECT_TRUE(b.silent);
    EXPECT_EQ(b.lateMs, 500u);
    // The name is upper-cased and split at the colon: "apn:400" becomes the key "APN" with 400
    // milliseconds.
    EXPECT_EQ(b.lateAnswers, (std::map<std::string, uint32_t>{{"APN", 400}}));
    EXPECT_TRUE(b.split);
    // Repeated --error options accumulate in a set. Lower- and upper-case input both end up upper
    // case.
    EXPECT_EQ(b.errorNames, (std::set<std::string>{"APN", "DFI"}));
    EXPECT_EQ(b.ignoredNames, (std::set<std::string>{"DTUID"}));
    EXPECT_EQ(b.busyNames, (std::set<std::string>{"HBTIME"}));
    EXPECT_TRUE(b.garbage);
    // The name:number form is the same as for --late-answer; the two entries are kept in one map.
    EXPECT_EQ(b.answerFrom, (std::map<std::string, uint32_t>{{"UART", 3}, {"SERVER2", 2}}));
    // Each --bad-mdbcmd adds one number to a set.
    EXPECT_EQ(b.badCollectReads, (std::set<uint32_t>{2, 5}));
    EXPECT_TRUE(b.pace);
    EXPECT_TRUE(b.lineFeedOnly);
    // Neither flag appears in args, so both keep false.
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

TEST(SimOptions, WrongCommandLinesAreRefusedWithAReason) {
    // Each case is a single command line with one defect: an unknown option, a missing value, a
    // word or a negative number where a count belongs, a count beyond 32 bits (99999999999 >
    // 4294967295), a pair without a colon, an empty name, a non-numeric count, or an empty value.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--link"},
        {"--boot-aa", "three"},
        {"--boot-aa", "-1"},
        {"--late", "99999999999"},
        {"--answer-from", "UART"},
        {"--answer-from", ":3"},
        {"--answer-from", "UART:x"},
        {"--late-answer", "APN"},
        {"--late-answer", "APN:99999999999"},
        {"--bad-mdbcmd"},
        {"--unplug-after", ""},
    };
    for (const auto& args : cases) {
        // Fresh options and error for each case, so one case's leftovers can't satisfy the next.
        SimOptions options;
        std::string error;
        // args[0] identifies the failing case in the message.
        EXPECT_FALSE(ParseSimOptions(args, options, error)) << args[0];
        // Refusing is not enough; the refusal must carry a reason.
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(SimOptions, HelpNamesEveryOption) {
    // The usage text is checked by substring search for each option's spelling.
    const std::string usage = SimUsage();
    for (const char* option : {"--link",         "--store",          "--log",          "--trace-aa",
                               "--unplug-after", "--boot-aa",        "--no-handshake", "--handshake-noise",
                               "--strict-boot",  "--ok-after-query", "--silent",       "--late",
                               "--late-answer",  "--split",          "--error",        "--ignore",
                               "--busy",         "--garbage",        "--answer-from",  "--bad-mdbcmd",
                               "--pace",         "--trace-speed",    "--help",         "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace

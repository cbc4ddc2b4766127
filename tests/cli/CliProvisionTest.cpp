// quorvel-cli provision against several simulated DTUs at once: units spread
// over the ports batch after batch, each device left holding its own identity,
// the audit file as the record of what was done, a dead port failing alone,
// and a faulty manifest refused before any device is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/TempFolder.h"
#include "tests/cli/CliRig.h"
#include "tests/cli/JsonReader.h"
#include "tests/cli/ParameterSetLines.h"
#include "tests/support/FullFileSystem.h"

namespace {

// Exit statuses the tests expect from the program; the last two follow the shell's form of 128
// plus the signal number, so a run ended by SIGINT gives 130 and one ended by SIGKILL gives 128 +
// SIGKILL.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDiffers = 3;
constexpr int kExitStopped = 130;
constexpr int kExitKilled = 128 + SIGKILL;
// Time allowed for each provisioning run, in milliseconds, which is two minutes.
constexpr int kProvisionLimitMs = 120'000;

// Splits text at each '\n' and drops whatever follows the last one. So "a\nb" gives {"a"}, "a\n"
// gives {"a"} and "" gives {}, which means a line not yet ended never shows up.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Takes its argument by value and sorts the copy. Ports finish in no fixed order, so output lines
// are compared as sorted sets.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Builds a manifest with CRLF row endings. For example, Manifest(2) is the header followed by
// "u1,DTU0001,13800000001" and "u2,DTU0002,13800000002". Unit i gets the device id "DTU000" + i,
// which the simulator is expected to store as "DTU000i,0".
std::string Manifest(int units) {
    std::string csv = "unit,dtuId,dtuPhone\r\n";
    for (int i = 1; i <= units; ++i)
        csv += "u" + std::to_string(i) + ",DTU000" + std::to_string(i) + ",1380000000" + std::to_string(i) +
               "\r\n";
    return csv;
}

// Simulated DTUs, each keeping its parameters in a store file, and the files
// of one provisioning line: settings (handshake and restart on), manifest, audit.
class ProvisionRig {
public:
    // Starts one simulator for each entry of `options`, in order, each with a store file in its
    // own folder. It then writes the settings file naming the first simulator's port. The settings
    // write reads sims[0], so `options` must not be empty. If a start fails,
    // ASSERT_NO_FATAL_FAILURE returns from here, so no settings are written.
    void StartSims(const std::vector<std::vector<std::string>>& options) {
        // Taken by copy so that the appended store options never change the caller's list.
        for (std::vector<std::string> simOptions : options) {
            auto sim = std::make_unique<SimProcess>();
            simOptions.insert(simOptions.end(), {"--store", sim->Folder() + "/store.txt", "--trace-aa"});
            ASSERT_NO_FATAL_FAILURE(StartSim(*sim, simOptions));
            sims.push_back(std::move(sim));
        }
        WriteBytes(ConfigPath(),
                   GbkLines(Joined(PcSection(sims[0]->Path(), true, true), FullParameterSet())));
    }

    // Joins every simulator's path with commas in start order, for example "p0,p1,p2". Index i
    // here matches Port(i), Stored(i) and sims[i].
    std::string Ports() const {
        std::string ports;
        for (const auto& sim : sims) ports += (ports.empty() ? "" : ",") + sim->Path();
        return ports;
    }
    std::string Port(size_t i) const { return sims[i]->Path(); }

    // The line the simulator stores for setting `key` ("DTUID" gives "DTU0001,0").
    std::string Stored(size_t i, const std::string& key) const {
        for (const std::string& line : Lines(ReadBytes(sims[i]->Folder() + "/store.txt")))
            if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
        return "";
    }

    // An empty `interruptWhen` means the run is never interrupted. Otherwise `signal` is sent once
    // the predicate holds for the output gathered so far.
    CliResult Provision(const std::vector<std::string>& extra,
                        const std::function<bool(const CliResult&)>& interruptWhen = {},
                        int signal = SIGINT) const {
        std::vector<Interruption> interruptions;
        if (interruptWhen) interruptions.push_back({interruptWhen, signal});
        return Provision(extra, interruptions);
    }
    // The extra options come after the fixed ones. A test that passes its own --ports therefore
    // hands the program two --ports options, with the rig's list first.
    CliResult Provision(const std::vector<std::string>& extra,
                        const std::vector<Interruption>& interruptions) const {
        std::vector<std::string> args = {"--config",     ConfigPath(), "provision", "--manifest",
                                         ManifestPath(), "--ports",    Ports(),     "--fast"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(QUORVEL_CLI, args, interruptions, kProvisionLimitMs);
    }

    std::string ConfigPath() const { return folder.Path("config.ini"); }
    std::string ManifestPath() const { return folder.Path("units.csv"); }
    std::string AuditPath() const { return folder.Path("provision-audit.jsonl"); }

    // Owned in start order. Each simulator lives as long as the rig, so its port stays open across
    // the several runs a test makes.
    std::vector<std::unique_ptr<SimProcess>> sims;
    TempFolder folder;
};

// The audit file's records, parsed.
std::vector<JsonValue> AuditRecords(const std::string& path) {
    std::vector<JsonValue> records;
    for (const std::string& line : Lines(ReadBytes(path))) {
        JsonValue record;
        std::string error;
        EXPECT_TRUE(ParseJson(line, record, error)) << error << ": " << line;
        records.push_back(record);
    }
    return records;
}

std::string Text(const JsonValue& object, const char* key) {
    const JsonValue* member = object.Member(key);
    return member ? member->text : "<none>";
}

// Each record's unit and result, "u1 started", in file order.
std::vector<std::string> UnitResults(const std::string& auditPath) {
    std::vector<std::string> steps;
    for (const JsonValue& record : AuditRecords(auditPath))
        steps.push_back(Text(record, "unit") + " " + Text(record, "result"));
    return steps;
}

// Builds a predicate for Provision that holds once the stderr gathered so far contains `text`.
std::function<bool(const CliResult&)> ErrHolds(const std::string& text) {
    return [text](const CliResult& sofar) { return sofar.err.find(text) != std::string::npos; };
}

TEST(CliProvision, SixUnitsOnFourPortsInTwoBatches) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}, {}, {}, {}}));
    WriteBytes(rig.ManifestPath(), Manifest(6));

    // First run: four ports and six units, so u1 to u4 take one port each and u5 and u6 wait for
    // the next run.
    const CliResult first = rig.Provision({});
    EXPECT_EQ(first.status, kExitOk) << first.err;
    std::vector<std::string> expected;
    for (size_t i = 0; i < 4; ++i) expected.push_back(rig.Port(i) + " u" + std::to_string(i + 1) + " ok");
    EXPECT_EQ(Sorted(Lines(first.out)), Sorted(expected)) << ReadBytes(rig.AuditPath());
    for (size_t i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(rig.Stored(i, "DTUID"), "DTU000" + n + ",0") << "port " << i;
        EXPECT_EQ(rig.Stored(i, "PHNO"), "1380000000" + n) << "port " << i;
        // A device log line is expected on stderr prefixed with its port. This is what separates
        // the interleaved logs of ports that work at the same time.
        EXPECT_NE(first.err.find(rig.Port(i) + ": CMD->AT$DTUID=DTU000" + n + ",0#\n"), std::string::npos)
            << "device log lines carry their port\n"
            << first.err;
    }

    // The DTUs are swapped for the next ones: the remaining two units go to the first two ports.
    const CliResult second = rig.Provision({"--json"});
    // The audit file marks u1 to u4 ok, so this run hands only u5 and u6 out, to ports 0 and 1 in
    // port order. Port 2 keeps what the first run stored.
    EXPECT_EQ(second.status, kExitOk) << second.out;
    const std::vector<std::string> printed = Lines(second.out);
    ASSERT_EQ(printed.size(), 2u) << second.out;
    EXPECT_EQ(rig.Stored(0, "DTUID"), "DTU0005,0");
    EXPECT_EQ(rig.Stored(1, "DTUID"), "DTU0006,0");
    EXPECT_EQ(rig.Stored(2, "DTUID"), "DTU0003,0") << "a port without a unit is not touched";

    // Each unit: "started" before its device was touched, then its result.
    const std::vector<JsonValue> records = AuditRecords(rig.AuditPath());
    // The audit file is appended across runs: six units with one "started" record and one result
    // record each gives 12.
    ASSERT_EQ(records.size(), 12u);
    std::vector<std::string> started;
    std::vector<std::string> done;
    for (const JsonValue& record : records) {
        // Every record is expected to hold exactly these keys, in this order.
        EXPECT_EQ(record.keys, (std::vector<std::string>{"time", "unit", "port", "result", "version"}));
        const std::string unit = Text(record, "unit");
        if (Text(record, "result") == "started") {
            // `done` holds the units whose result has already been seen. A "started" record that
            // comes after its own result is therefore caught here.
            EXPECT_EQ(std::count(done.begin(), done.end(), unit), 0) << unit << " started after its result";
            started.push_back(unit);
            continue;
        }
        EXPECT_EQ(Text(record, "result"), "ok");
        // rfind with position 0 matches only at the start, so this is a starts-with test on the
        // reported version.
        EXPECT_EQ(Text(record, "version").rfind("+VERSION:", 0), 0u) << Text(record, "version");
        done.push_back(unit);
    }
    const std::vector<std::string> all = {"u1", "u2", "u3", "u4", "u5", "u6"};
    EXPECT_EQ(Sorted(started), all);
    EXPECT_EQ(Sorted(done), all);
    // Each line that --json printed must appear byte for byte in the audit file, so the printed
    // lines and the records are the same text.
    for (const std::string& line : printed)
        EXPECT_NE(ReadBytes(rig.AuditPath()).find(line), std::string::npos);

    // With all six units recorded ok, a third run has nothing to hand out and still exits 0.
    const CliResult third = rig.Provision({});
    EXPECT_EQ(third.status, kExitOk) << third.err;
    EXPECT_EQ(third.out, "") << "every unit is done";
}

TEST(CliProvision, PortWhoseDeviceNeverAnswersFailsAlone) {
    ProvisionRig rig;
    // The middle simulator never answers the handshake. The other two are expected to finish, and
    // only then is the run interrupted.
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}, {"--no-handshake"}, {}}));
    WriteBytes(rig.ManifestPath(), Manifest(3));

    // The silent port would try its handshake for minutes; once the others
    // have finished, Ctrl-C stops it.
    const CliResult run =
        rig.Provision({}, [](const CliResult& sofar) { return Lines(sofar.out).size() == 2; });
    // The interruption comes when stdout holds two result lines. Those are the two answering
    // ports, and the silent port becomes "stopped".
    EXPECT_EQ(run.status, kExitStopped) << run.err;
    EXPECT_EQ(Sorted(Lines(run.out)),
              Sorted({rig.Port(0) + " u1 ok", rig.Port(1) + " u2 stopped", rig.Port(2) + " u3 ok"}));
    EXPECT_EQ(rig.Stored(0, "DTUID"), "DTU0001,0");
    EXPECT_EQ(rig.Stored(2, "DTUID"), "DTU0003,0");
    const std::vector<std::string> steps = UnitResults(rig.AuditPath());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "u2 started"), 1) << ReadBytes(rig.AuditPath());
    // The stopped record for u2 is the last record because it is written only after the other two
    // ports had finished.
    EXPECT_EQ(steps.back(), "u2 stopped") << ReadBytes(rig.AuditPath());
}

// Ctrl-C while a written device is being verified stops the verification: the
// unit is "stopped", not a failed read-back.
TEST(CliProvision, CtrlCDuringTheVerificationIsRecordedStopped) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    WriteBytes(rig.ManifestPath(), Manifest(1));

    // The restart ends the write; the verification's handshake comes next.
    const CliResult run = rig.Provision({}, ErrHolds("CMD->AT$RESTART=1#"));
    EXPECT_EQ(run.status, kExitStopped) << run.err;
    EXPECT_EQ(run.out, rig.Port(0) + " u1 stopped\n") << run.err;
    EXPECT_EQ(UnitResults(rig.AuditPath()), (std::vector<std::string>{"u1 started", "u1 stopped"}));
}

// Ctrl-C once the devices are written: the writes under way finish and hold
// their units' identities, so a unit stopped before its read-back completed
// is unfinished, not free for the next DTU, until --redo.
TEST(CliProvision, UnitStoppedAfterItsDeviceWasTouchedIsUnfinishedUntilRedone) {
    ProvisionRig rig;
    // Answers 100 ms late: a read-back takes seconds, so both are under way at the Ctrl-C.
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{"--late", "100"}, {"--late", "100"}}));
    WriteBytes(rig.ManifestPath(), Manifest(3));

    const CliResult stopped = rig.Provision(
        {}, [](const CliResult& sofar) { return Occurrences(sofar.err, "CMD->AT$RESTART=1#") == 2; });
    EXPECT_EQ(stopped.status, kExitStopped) << stopped.err;
    EXPECT_EQ(rig.Stored(0, "DTUID"), "DTU0001,0");
    EXPECT_EQ(rig.Stored(1, "DTUID"), "DTU0002,0");
    // Later records overwrite earlier ones in the map, so `latest` holds each unit's last result.
    std::map<std::string, std::string> latest;
    for (const JsonValue& record : AuditRecords(rig.AuditPath()))
        latest[Text(record, "unit")] = Text(record, "result");
    std::vector<std::string> unfinished;
    for (const std::string unit : {"u1", "u2"}) {
        const std::string result = latest.count(unit) ? latest.at(unit) : "<none>";
        EXPECT_TRUE(result == "stopped" || result == "ok") << unit << " " << result;
        if (result != "stopped") continue;
        unfinished.push_back(unit);
        EXPECT_NE(stopped.err.find(unit + " was stopped after its device was touched"), std::string::npos)
            << stopped.err;
    }
    // At least one of the two units must have been caught mid read-back, or the rest of the test
    // checks nothing.
    ASSERT_FALSE(unfinished.empty()) << "the second device's read-back was under way\n" << stopped.err;

    // u1 and u2 are either ok or unfinished, so neither is handed out again. Only u3 is left, and
    // it goes to the first port.
    const CliResult next = rig.Provision({});
    EXPECT_EQ(next.status, kExitOk) << next.err;
    EXPECT_EQ(next.out, rig.Port(0) + " u3 ok\n") << "no unit goes to a second device";
    std::vector<std::string> redo;
    for (const std::string& unit : unfinished) {
        EXPECT_NE(
            next.err.find(unit + " is unfinished: it was stopped (Ctrl-C) after its device was touched"),
            std::string::npos)
            << next.err;
        // Builds one "--redo UNIT" pair for each unfinished unit.
        redo.insert(redo.end(), {"--redo", unit});
    }

    const CliResult redone = rig.Provision(redo);
    EXPECT_EQ(redone.status, kExitOk) << redone.err;
    // The redo run prints one result line for each redone unit.
    EXPECT_EQ(Lines(redone.out).size(), unfinished.size()) << redone.out;
    const CliResult done = rig.Provision({});
    EXPECT_EQ(done.out, "") << "every unit is done";
    EXPECT_EQ(done.err.find("unfinished"), std::string::npos) << done.err;
}

// The ports follow the settings as they were when the run began: an edit of
// the settings file half-way through a write changes nothing of it.
TEST(CliProvision, SettingsAreReadOnceBeforeThePortsStart) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{"--late", "100"}}));
    WriteBytes(rig.ManifestPath(), Manifest(1));

    // Makes sure the settings file is rewritten only once, at the first DTUID command. The
    // predicate always returns false, so no signal is ever sent.
    bool edited = false;
    const CliResult run = rig.Provision({}, [&](const CliResult& sofar) {
        if (!edited && sofar.err.find("CMD->AT$DTUID=") != std::string::npos) {
            // The rewrite turns both the handshake and the restart off. The run began with them on
            // and is still expected to send the restart.
            WriteBytes(rig.ConfigPath(),
                       GbkLines(Joined(PcSection(rig.Port(0), false, false), FullParameterSet())));
            edited = true;
        }
        return false;
    });
    ASSERT_TRUE(edited) << run.err;
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> received = rig.sims[0]->ReceivedCommands();
    EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                            [](const std::string& line) { return line.starts_with("AT$RESTART=1#"); }))
        << "the restart the run began with was dropped\n"
        << run.err;
}

// A second Ctrl-C does not wait for a slow write: the run ends at once, its
// port released (flag cleared), the unit left started without a result.
TEST(CliProvision, SecondCtrlCEndsTheRunAtOnceWithThePortsReleased) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{"--late", "400"}}));
    WriteBytes(rig.ManifestPath(), Manifest(1));

    // Two interruptions, each sent once its text appears on stderr. The second follows the
    // program's notice about a second Ctrl-C. With answers 400 ms late, the write is still under
    // way at that point.
    const CliResult run =
        rig.Provision({}, {{ErrHolds("CMD->AT$VERSION?")}, {ErrHolds("a second Ctrl-C ends at once")}});
    EXPECT_EQ(run.status, kExitStopped) << run.err;
    EXPECT_EQ(run.out, "");
    // The run ended before any result could be written, so only the "started" record of u1
    // remains.
    EXPECT_EQ(UnitResults(rig.AuditPath()), (std::vector<std::string>{"u1 started"}));
    // O_NOCTTY stops the test from taking the port as its controlling terminal. TIOCGEXCL then
    // reads whether the exclusive-use flag is still set on the port.
    const int terminal = ::open(rig.Port(0).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0) << std::strerror(errno);
    int exclusive = -1;
    EXPECT_EQ(::ioctl(terminal, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "the exclusive flag was left on the port";
    ::close(terminal);
}

// The rows counted in the messages include the header: row 1 is the header line and row 3 is the
// second data line. The 64 digits give a phone number longer than the program accepts.
TEST(CliProvision, FaultyManifestTouchesNoDevice) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    const struct {
        const char* name;
        std::string csv;
        std::string error;
    } cases[] = {
        {"unknown column", "unit,dtuId,colour\r\nu1,A,red\r\n", "row 1, column colour"},
        {"duplicate unit", "unit,dtuId\r\nu1,A\r\nu1,B\r\n", "row 3, column unit"},
        {"value too long", "unit,dtuPhone\r\nu1,1\r\nu2," + std::string(64, '1') + "\r\n",
         "row 3, column dtuPhone"},
    };
    for (const auto& c : cases) {
        WriteBytes(rig.ManifestPath(), c.csv);
        const CliResult run = rig.Provision({});
        // Every case is expected to be refused as a usage error, with nothing printed to stdout.
        EXPECT_EQ(run.status, kExitUsage) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    // Checked once after all three cases, so none of the cases sent the simulator a single byte.
    EXPECT_TRUE(rig.sims[0]->Trace().empty()) << "not even a handshake byte";
    EXPECT_EQ(ReadBytes(rig.AuditPath()), "") << "no audit file";
}

// In work mode NONE the phone number is never sent: a dtuPhone column would
// end "ok" while every device kept its old number.
TEST(CliProvision, ColumnTheParameterSetKeepsFromBeingSentTouchesNoDevice) {
    // Same manifest columns as the other tests, but the parameter set now uses work mode NONE. The
    // dtuPhone column must then be refused at row 2, the first data row, before any port is
    // opened.
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    std::vector<std::string> set = FullParameterSet();
    std::replace(set.begin(), set.end(), std::string("AT_WKMODE=SR"), std::string("AT_WKMODE=NONE"));
    WriteBytes(rig.ConfigPath(), GbkLines(Joined(PcSection(rig.Port(0), true, true), set)));
    WriteBytes(rig.ManifestPath(), Manifest(2));

    const CliResult run = rig.Provision({});
    EXPECT_EQ(run.status, kExitUsage) << run.err;
    EXPECT_NE(run.err.find("row 2, column dtuPhone: the write does not send this field: the phone number is "
                           "sent in work mode SR only"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(rig.sims[0]->Trace().empty()) << "not even a handshake byte";
    EXPECT_EQ(ReadBytes(rig.AuditPath()), "") << "no audit file";
}

// A label whose bytes only a loose UTF-8 check takes (U+110000) must still
// give a record every JSON reader takes, or the next run writes the unit again.
TEST(CliProvision, LabelThatIsNotStrictUtf8IsRecordedAndDoneOnce) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    // Every byte of the label sits in a valid UTF-8 lead and continuation position, but together
    // they encode a code point beyond the Unicode range, as the comment above says.
    WriteBytes(rig.ManifestPath(), "unit,dtuId\r\npump-\xF4\x90\x80\x80,DTU0001\r\n");

    const CliResult first = rig.Provision({});
    EXPECT_EQ(first.status, kExitOk) << first.err;
    EXPECT_EQ(UnitResults(rig.AuditPath()), (std::vector<std::string>{"pump-魫€€ started", "pump-魫€€ ok"}));
    // The second run prints nothing. That means the record the first run wrote was read back, and
    // the unit was taken as done.
    const CliResult second = rig.Provision({});
    EXPECT_EQ(second.status, kExitOk) << second.err;
    EXPECT_EQ(second.out, "") << "the unit is done";
}

TEST(CliProvision, UnusableSettingsOrAuditFileOrOnePortNamedTwiceTouchesNoDevice) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    WriteBytes(rig.ManifestPath(), Manifest(2));
    // The link names the same device under another path, so --ports can list one port twice under
    // two names.
    const std::string link = rig.folder.Path("dtu");  // as /dev/serial/by-id/... names a ttyUSB
    std::filesystem::create_symlink(rig.Port(0), link);

    // An audit path that is a folder must fail with status 1 before any port is used.
    const CliResult folder = rig.Provision({"--audit", rig.folder.Path()});
    EXPECT_EQ(folder.status, 1) << folder.err;
    EXPECT_NE(folder.err.find("the audit file cannot be used"), std::string::npos) << folder.err;

    // A file planted by someone else, with a forged "ok".
    WriteBytes(rig.AuditPath(), "{\"unit\":\"u1\",\"result\":\"ok\"}\n");
    // chmod sets the mode outright, whatever mode the umask gave the file when it was written.
    ASSERT_EQ(::chmod(rig.AuditPath().c_str(), 0666), 0);
    const CliResult planted = rig.Provision({});
    EXPECT_EQ(planted.status, 1) << planted.err;
    EXPECT_NE(planted.err.find(rig.AuditPath() + ": others may write to it (mode 0666)"), std::string::npos)
        << planted.err;
    // Removed so that the later cases run without an audit file.
    ASSERT_EQ(::unlink(rig.AuditPath().c_str()), 0);

    // Read as empty, a folder would skip the handshake and send the settings at once.
    const CliResult settings = RunProgram(QUORVEL_CLI,
                                          {"--config", rig.folder.Path(), "provision", "--manifest",
                                           rig.ManifestPath(), "--ports", rig.Port(0), "--fast"},
                                          "", kProvisionLimitMs);
    EXPECT_EQ(settings.status, 1) << settings.err;
    EXPECT_NE(settings.err.find("错误:"), std::string::npos) << settings.err;

    const CliResult twice = rig.Provision({"--ports", rig.Port(0) + "," + link});
    EXPECT_EQ(twice.status, kExitUsage) << twice.err;
    EXPECT_NE(twice.err.find(rig.Port(0) + " and " + link + " are one port"), std::string::npos) << twice.err;

    // Checked once for all four cases above, so none of them sent a byte to the device.
    EXPECT_TRUE(rig.sims[0]->Trace().empty()) << "not even a handshake byte";
}

// Two runs at once on one audit file would hand the same units to two devices.
TEST(CliProvision, SecondRunOnOneAuditFileStopsBeforeAnyPort) {
    ProvisionRig rig;
    // The first simulator never answers, so the first run stays in its handshake, holding the
    // audit file, for as long as the test needs.
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{"--no-handshake"}, {}}));
    WriteBytes(rig.ManifestPath(), Manifest(2));

    CliResult second;
    // The predicate starts the second run from inside the first one and waits for it to end. It
    // then returns true, which interrupts the first run. The second run therefore always meets an
    // audit file still held by the first.
    const CliResult first = rig.Provision({"--ports", rig.Port(0)}, [&](const CliResult& sofar) {
        if (sofar.err.find("请将模块上电") == std::string::npos) return false;
        second = rig.Provision({"--ports", rig.Port(1)});
        return true;
    });
    EXPECT_EQ(second.status, kExitFailed) << second.err;
    EXPECT_NE(second.err.find(rig.AuditPath() + ": in use by another provisioning run"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_TRUE(rig.sims[1]->Trace().empty()) << "not even a handshake byte";
    EXPECT_EQ(first.status, kExitStopped) << first.err;
}

// A unit is recorded as started before its device is touched: a run killed
// half-way leaves it unfinished, not free for the next device.
TEST(CliProvision, UnitOfAKilledRunIsUnfinishedUntilRedone) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}}));
    WriteBytes(rig.ManifestPath(), Manifest(2));

    // SIGKILL leaves the program no chance to write a result, so only the "started" record of u1
    // survives.
    const CliResult killed = rig.Provision({}, ErrHolds("CMD->AT$DTUID=DTU0001"), SIGKILL);
    EXPECT_EQ(killed.status, kExitKilled) << killed.err;
    EXPECT_EQ(UnitResults(rig.AuditPath()), (std::vector<std::string>{"u1 started"}));

    const CliResult next = rig.Provision({});
    EXPECT_EQ(next.status, kExitOk) << next.err;
    // u1 has a "started" record with no result. The next run skips it, hands u2 to the port and
    // names the --redo option that would retry u1.
    EXPECT_EQ(next.out, rig.Port(0) + " u2 ok\n") << "u1 is not handed to the next device";
    EXPECT_NE(next.err.find("u1 is unfinished"), std::string::npos) << next.err;
    EXPECT_NE(next.err.find("--redo u1"), std::string::npos) << next.err;

    // A --redo naming no unit of the manifest is a usage error.
    const CliResult unknown = rig.Provision({"--redo", "u9"});
    EXPECT_EQ(unknown.status, kExitUsage) << unknown.err;
    EXPECT_NE(unknown.err.find("--redo u9: not a unit of the manifest"), std::string::npos) << unknown.err;

    const CliResult redone = rig.Provision({"--redo", "u1"});
    EXPECT_EQ(redone.status, kExitOk) << redone.err;
    EXPECT_EQ(redone.out, rig.Port(0) + " u1 ok\n");
    EXPECT_EQ(rig.Stored(0, "DTUID"), "DTU0001,0");
}

// On a full disk no unit starts: its record could not be kept.
TEST(CliProvision, FullDiskStartsNoUnit) {
    ProvisionRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{}, {}}));
    WriteBytes(rig.ManifestPath(), Manifest(2));
    // Mounts a small file system under the temp folder, then skips the test when this is not
    // possible.
    const FullFileSystem disk(rig.folder.Path("disk"));
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.WhyNot() << "); CI runs as root";
    const std::string audit = rig.folder.Path("disk/audit.jsonl");
    // The audit file is created before the disk is filled. Opening it can still succeed, and only
    // the writing of a record meets the full disk.
    WriteBytes(audit, "");
    disk.Fill();

    const CliResult run = rig.Provision({"--audit", audit});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    // Each port reports its unit failed, and the status is 1. The devices are still left
    // untouched, because no "started" record could be kept.
    EXPECT_EQ(Sorted(Lines(run.out)), Sorted({rig.Port(0) + " u1 failed", rig.Port(1) + " u2 failed"}));
    EXPECT_NE(run.err.find("u1 not started: the audit file cannot take its record: " + audit +
                           ": No space left on device"),
              std::string::npos)
        << run.err;
    for (const auto& sim : rig.sims) EXPECT_TRUE(sim->Trace().empty()) << "not even a handshake byte";
}

TEST(CliProvision, HalfWrittenAuditLineIsIgnoredAndMismatchRecordedMasked) {
    ProvisionRig rig;
    // The simulator ignores the APN setting, so the read-back finds the APN fields still at the
    // device's values. The unit ends "mismatch" with status 3.
    ASSERT_NO_FATAL_FAILURE(rig.StartSims({{"--ignore", "APN"}}));
    WriteBytes(rig.ManifestPath(), Manifest(2));
    // The first record marks u1 ok. The second is cut off without a newline, so the program must
    // not take u2 as started or done.
    const std::string before =
        "{\"time\":\"2026-12-15T08:00:00Z\",\"unit\":\"u1\",\"port\":\"x\",\"result\":\"ok\",\"version\":"
        "\"\"}\n"
        "{\"time\":\"2026-12-15T08:05:00Z\",\"unit\":\"u2\",\"port\":\"x\",\"res";
    WriteBytes(rig.AuditPath(), before);

    const CliResult run = rig.Provision({});
    EXPECT_EQ(run.status, kExitDiffers) << run.err;
    EXPECT_EQ(run.out, rig.Port(0) + " u2 mismatch\n");
    const std::string audit = ReadBytes(rig.AuditPath());
    // The program is expected to end the half-written line with a newline before it appends,
    // keeping the old bytes as they were.
    ASSERT_TRUE(audit.starts_with(before + "\n")) << audit;
    EXPECT_EQ(audit.find("pw1234"), std::string::npos) << "a password in clear: " << audit;

    // Skips the prefilled bytes and the newline that closed the half line, which leaves only the
    // records this run added.
    const std::vector<std::string> added = Lines(audit.substr(before.size() + 1));
    ASSERT_EQ(added.size(), 2u) << audit;
    JsonValue started;
    JsonValue record;
    std::string error;
    ASSERT_TRUE(ParseJson(added[0], started, error)) << error;
    EXPECT_EQ(Text(started, "result"), "started");
    ASSERT_TRUE(ParseJson(added[1], record, error)) << error;
    EXPECT_EQ(record.keys,
              (std::vector<std::string>{"time", "unit", "port", "result", "differences", "version"}));
    const JsonValue* differences = record.Member("differences");
    ASSERT_NE(differences, nullptr);
    std::vector<std::string> fields;
    for (const JsonValue& d : differences->items) {
        fields.push_back(Text(d, "field") + "=" + Text(d, "expected"));
    }
    // Each difference gives the expected value, with the password as one asterisk per character.
    // The clear password must not appear anywhere in the audit file.
    EXPECT_EQ(fields, (std::vector<std::string>{"apn=CMIOT", "apnUser=iot", "apnPassword=******"}));
}

}  // namespace

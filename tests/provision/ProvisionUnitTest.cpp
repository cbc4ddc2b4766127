// One unit's run and a whole run against simulators on pseudo-terminals:
// the steps the progress is told, the results, the audit records.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "integration/SimFixture.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"
#include "provision/AuditLog.h"
#include "provision/Manifest.h"
#include "provision/ProvisionRun.h"
#include "provision/ProvisionUnit.h"
#include "settings/TempFolder.h"

namespace {

// Records each callback as a "unit:..." string, so a test can compare whole sequences. Every
// method takes the one mutex, as the ports of a run work at once.
class RecordingProgress : public ProvisionProgress {
public:
    void OnStep(const Assignment& a, const StepNote& note) override {
        const std::lock_guard lock(mutex);
        steps.push_back(a.unit->unit + ":" + StepName(note));
    }
    void OnLog(const Assignment& a, const char* text) override {
        const std::lock_guard lock(mutex);
        // Log text is appended per unit, so the whole device log of a unit can be searched
        // afterwards.
        log[a.unit->unit] += text;
    }
    void OnProblem(const std::string& line) override {
        const std::lock_guard lock(mutex);
        problems.push_back(line);
    }
    void OnResult(const Assignment& a, const Attempt& attempt, const std::string&) override {
        const std::lock_guard lock(mutex);
        results.push_back(a.unit->unit + ":" + attempt.result);
    }

    static std::string StepName(const StepNote& note) {
        switch (note.step) {
            case UnitStep::kHandshake:
                return "handshake";
            case UnitStep::kWriting:
                // A write step carries its number and the count, e.g. "writing 3/7".
                return "writing " + std::to_string(note.number) + "/" + std::to_string(note.of);
            case UnitStep::kRestarting:
                return "restarting";
            case UnitStep::kReadingBack:
                return "reading back";
        }
        // Reached only for a step value outside the four cases.
        return "?";
    }

    std::mutex mutex;
    std::vector<std::string> steps;
    std::map<std::string, std::string> log;
    std::vector<std::string> problems;
    std::vector<std::string> results;
};

// Simulators with stores, a parameter set read from the first (which refuses nothing), the manifest's units.
class ProvisionRig : public ::testing::Test {
protected:
    // Each inner option list starts one simulator with its own store file. Then the session is
    // set, the parameter set is read from the first simulator, and the CSV is parsed into units.
    // After it returns, tests can use sims, run and units.
    void Start(const std::vector<std::vector<std::string>>& options, const std::string& csv) {
        // simOptions is a copy, so adding --store leaves the caller's lists unchanged.
        for (std::vector<std::string> simOptions : options) {
            auto sim = std::make_unique<SimProcess>();
            simOptions.insert(simOptions.end(), {"--store", sim->Folder() + "/store.txt"});
            // A fatal failure here returns from Start only. Callers wrap Start in
            // ASSERT_NO_FATAL_FAILURE to stop the test as well.
            ASSERT_NO_FATAL_FAILURE(StartSim(*sim, simOptions));
            sims.push_back(std::move(sim));
        }
        run.session.speed = "115200";
        run.session.handshake = true;
        run.session.restart = true;
        run.session.handshakeAfterRestart = true;
        run.session.fast = true;
        // The reader takes run.parameterSet. The lambda reads the device's parameters into
        // device.Params() over the first simulator's port.
        CDtuDevice reader(MakePortLine(), SystemClock(), run.parameterSet);
        const Result read = RunSession(
            reader, sims.front()->Path(), run.session, kNoStop,
            [](CDtuDevice& device) { ASSERT_TRUE(ReadDeviceParamsInto(device, device.Params())); });
        ASSERT_TRUE(read) << read.message();
        std::string error;
        ASSERT_TRUE(ParseManifest(csv, units, error)) << error;
    }

    std::string Stored(size_t i, const std::string& key) const {
        // A newline is put in front so the first key is found by the same "\nKEY=" search as the
        // others. A key that ends another key's name is then not matched inside it.
        const std::string text = "\n" + ReadBytes(sims[i]->Folder() + "/store.txt");
        const size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) return "";
        // This skips the leading newline and the '='. For "\nDTUID=DTU0042,0\r\n", at is 0 and
        // from is 0 + 5 + 2 = 7, so the value runs to the '\r': "DTU0042,0".
        const size_t from = at + key.size() + 2;
        // With no line end after the value, npos - from is huge and substr takes the rest of the
        // text.
        return text.substr(from, text.find_first_of("\r\n", from) - from);
    }

    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<ManifestUnit> units;
    RunSettings run;
    RecordingProgress progress;
};

}  // namespace

TEST_F(ProvisionRig, UnitIsWrittenRestartedAndReadBackStepByStep) {
    ASSERT_NO_FATAL_FAILURE(Start({{}}, "unit,dtuId\r\npump-01,DTU0042\r\n"));
    // The assignment pairs the first simulator's port with the manifest's only unit.
    const Attempt attempt = ProvisionUnit({sims[0]->Path(), &units[0]}, run, progress);

    EXPECT_EQ(attempt.result, kResultOk) << attempt.error;
    EXPECT_EQ(Stored(0, "DTUID"), "DTU0042,0");
    // The handshake, each setting command numbered of all, the restart, the read-back.
    ASSERT_GE(progress.steps.size(), 4u);
    EXPECT_EQ(progress.steps.front(), "pump-01:handshake");
    // Every step but the handshake, the restart and the read-back is a write. 10 steps give 7
    // writes: steps[1] to steps[7] read "writing 1/7" to "writing 7/7", and steps[8] is the
    // restart.
    const size_t settings = progress.steps.size() - 3;
    for (size_t setting = 1; setting <= settings; ++setting)
        EXPECT_EQ(progress.steps[setting],
                  "pump-01:writing " + std::to_string(setting) + "/" + std::to_string(settings));
    EXPECT_EQ(progress.steps[settings + 1], "pump-01:restarting");
    EXPECT_EQ(progress.steps.back(), "pump-01:reading back");
    EXPECT_NE(progress.log["pump-01"].find("AT$DTUID=DTU0042"), std::string::npos)
        << "the device's log is the unit's";
}

TEST_F(ProvisionRig, RefusedSettingFailsTheUnitWithoutReadingItBack) {
    // The second simulator refuses DTUID. The parameter set still comes from the first, which
    // refuses nothing.
    ASSERT_NO_FATAL_FAILURE(Start({{}, {"--error", "DTUID"}}, "unit,dtuId\r\npump-01,DTU0042\r\n"));
    const Attempt attempt = ProvisionUnit({sims[1]->Path(), &units[0]}, run, progress);

    EXPECT_EQ(attempt.result, kResultFailed);
    EXPECT_EQ(attempt.error, "a command of the write failed");
    // A failed write ends the unit before any read-back step is reported.
    EXPECT_TRUE(std::find(progress.steps.begin(), progress.steps.end(), "pump-01:reading back") ==
                progress.steps.end());
}

TEST_F(ProvisionRig, RunRecordsEachUnitStartedThenItsResultOnePortFailingAlone) {
    ASSERT_NO_FATAL_FAILURE(
        Start({{}, {"--error", "DTUID"}, {}}, "unit,dtuId\r\nu1,DTU0001\r\nu2,DTU0002\r\nu3,DTU0003\r\n"));
    const TempFolder folder;
    std::string error;
    const std::unique_ptr<AuditFile> audit = AuditFile::Open(folder.Path("audit.jsonl"), error);
    ASSERT_TRUE(audit) << error;
    const std::vector<Assignment> assignments = {
        {sims[0]->Path(), &units[0]}, {sims[1]->Path(), &units[1]}, {sims[2]->Path(), &units[2]}};

    const RunEnd end = RunAssignments(assignments, run, *audit, progress);

    // Results come in assignment order: the refusing middle port fails u2 alone, while u1 and u3
    // are still written.
    EXPECT_EQ(end.results, (std::vector<std::string>{"ok", "failed", "ok"}));
    EXPECT_FALSE(end.auditFailed);
    EXPECT_EQ(Stored(0, "DTUID"), "DTU0001,0");
    EXPECT_EQ(Stored(2, "DTUID"), "DTU0003,0");
    const std::string records = ReadBytes(folder.Path("audit.jsonl"));
    EXPECT_EQ(LatestResultsIn(records),
              (std::map<std::string, std::string>{{"u1", "ok"}, {"u2", "failed"}, {"u3", "ok"}}));
    // Every unit recorded as started also got a result, so none is left unfinished.
    EXPECT_TRUE(UnfinishedUnitsIn(records).empty());
}

TEST_F(ProvisionRig, StopBeforeTheRunStartsNoUnitAndTouchesNoDevice) {
    ASSERT_NO_FATAL_FAILURE(Start({{}, {}}, "unit,dtuId\r\nu1,DTU0001\r\nu2,DTU0002\r\n"));
    // The first simulator already got the commands of the parameter read in Start, and the count
    // must not grow.
    const size_t commandsBefore = sims[0]->ReceivedCommands().size();  // the parameter set's read
    // The flag is set before the run starts, so each assignment ends as "stopped" with no step
    // reported.
    const std::atomic<bool> stop{true};
    run.stop = &stop;
    run.stopReason = "stopped by the operator";
    const TempFolder folder;
    std::string error;
    const std::unique_ptr<AuditFile> audit = AuditFile::Open(folder.Path("audit.jsonl"), error);
    ASSERT_TRUE(audit) << error;

    const RunEnd end =
        RunAssignments({{sims[0]->Path(), &units[0]}, {sims[1]->Path(), &units[1]}}, run, *audit, progress);

    EXPECT_EQ(end.results, (std::vector<std::string>{"stopped", "stopped"}));
    EXPECT_TRUE(progress.steps.empty());
    EXPECT_EQ(sims[0]->ReceivedCommands().size(), commandsBefore);
    EXPECT_TRUE(sims[1]->ReceivedCommands().empty());
    // The ports run at once: their lines come in either order, and so do their names.
    std::vector<std::string> expected = {sims[0]->Path() + ": u1 not started: stopped by the operator",
                                         sims[1]->Path() + ": u2 not started: stopped by the operator"};
    std::sort(expected.begin(), expected.end());
    std::sort(progress.problems.begin(), progress.problems.end());
    EXPECT_EQ(progress.problems, expected);
    const std::string records = ReadBytes(folder.Path("audit.jsonl"));
    EXPECT_EQ(records.find("started"), std::string::npos) << "no unit is unfinished: none is held back later";
    EXPECT_TRUE(UnfinishedUnitsIn(records).empty());
}

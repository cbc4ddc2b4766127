// The provisioning command's two files: the manifest (CSV as RFC 4180 writes
// it, checked whole before any device is touched) and the audit file (read
// back after a power cut left half a line).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/AuditLog.h"
#include "cli/Manifest.h"
#include "params/DtuParams.h"
#include "platform/FixedText.h"
#include "settings/TempFolder.h"

namespace {

using Results = std::map<std::string, std::string>;

// The expected error for the planted file quotes this number ("uid 65534"), so the two must change
// together.
constexpr uid_t kOtherUser = 65534;  // nobody

// Joins `count` copies of `text`; a count of zero gives an empty string. The cases use it to build
// values whose length counts in device bytes, not in UTF-8 bytes.
std::string Repeat(const std::string& text, size_t count) {
    std::string all;
    for (size_t i = 0; i < count; ++i) all += text;
    return all;
}

// One file mixes CRLF and LF line ends, quoted cells holding a comma or a doubled quote, empty
// cells and a closing blank line. The blank line makes no unit, so exactly two come back.
TEST(Manifest, QuotedCellsLineEndsAndNestedNames) {
    const std::string csv =
        "unit,dtuId,channels[0].address,apn,dtuIdHex\r\n"
        "\"pump, north\",DTU1,\"10.0.0.1\",,1\r\n"
        "pump-2,\"D\"\"2\",,\"CM\"\"NET\",\n"
        "\n";
    std::vector<ManifestUnit> units;
    std::string error;
    ASSERT_TRUE(ParseManifest(csv, units, error)) << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].unit, "pump, north");
    // Cells keep the header's order and leave out the unit column and every empty cell. That is
    // why row 1 has no "apn" and row 2 has only dtuId and apn.
    EXPECT_EQ(units[0].cells,
              (std::vector<std::pair<std::string, std::string>>{
                  {"dtuId", "DTU1"}, {"channels[0].address", "10.0.0.1"}, {"dtuIdHex", "1"}}));
    EXPECT_EQ(units[1].unit, "pump-2");
    EXPECT_EQ(units[1].cells,
              (std::vector<std::pair<std::string, std::string>>{{"dtuId", "D\"2"}, {"apn", "CM\"NET"}}));

    // apn is set first so that the test can see an empty cell leave it unchanged.
    DtuParams params{};
    CopyText(params.apn, "CMNET");
    units[0].ApplyTo(params);
    EXPECT_EQ(FieldText(params.dtuId), "DTU1");
    EXPECT_EQ(FieldText(params.channels[0].address), "10.0.0.1");
    // A flag column lands as the single character of the cell, not as a number.
    EXPECT_EQ(params.dtuIdHex, '1');
    EXPECT_EQ(FieldText(params.apn), "CMNET") << "an empty cell keeps the parameter set's value";
    // Sets answers only for cells that were kept, so an empty cell counts as not set.
    EXPECT_TRUE(units[0].Sets("dtuIdHex"));
    EXPECT_FALSE(units[0].Sets("apn"));
}

TEST(Manifest, FaultsNameRowAndColumn) {
    // Sixty-four bytes is one more than dtuId holds, so this is the shortest value that is
    // refused.
    const std::string longId(64, '7');  // dtuId holds 63 bytes
    // Each case pairs a manifest with the exact message expected. Rows count from the header as
    // row 1, and blank lines or a missing row give no row at all, as in the last two cases.
    const struct {
        const char* name;
        std::string csv;
        std::string error;
    } cases[] = {
        {"unknown column", "unit,dtuId,colour\nu1,A,red\n",
         "row 1, column colour: not a field of the parameter block"},
        {"a number the writer settles", "unit,channels[0].enabled\nu1,1\n",
         "row 1, column channels[0].enabled: not a field of the parameter block"},
        {"duplicate unit", "unit,dtuId\nu1,A\nu2,B\nu1,C\n", "row 4, column unit: unit u1 is given twice"},
        {"value too long", "unit,dtuId\nu1,A\nu2," + longId + "\n",
         "row 3, column dtuId: the value is longer than the field (63 bytes)"},
        {"Chinese text counted in device bytes", "unit,heartbeatContent\nu1," + Repeat("心", 32) + "\n",
         "row 2, column heartbeatContent: the value is longer than the field (63 bytes)"},
        {"flag of two characters", "unit,dtuIdHex\nu1,10\n",
         "row 2, column dtuIdHex: the value is longer than the field (1 bytes)"},
        {"no unit column", "dtuId\nA\n", "row 1, column unit: the column is missing"},
        {"repeated column", "unit,dtuId,dtuId\nu1,A,B\n", "row 1, column dtuId: the column is given twice"},
        {"unit without label", "unit,dtuId\n,A\n", "row 2, column unit: the unit has no label"},
        {"short row", "unit,dtuId,apn\nu1,A\n", "row 2: 2 values, the header has 3"},
        {"line break in a value", "unit,apn\r\nu1,\"CM\r\nNET\"\r\n",
         "row 2, column apn: the value holds a line break"},
        {"line break in a label", "unit,apn\nu1,A\n\"u\r2\",B\n",
         "row 3, column unit: the label holds a line break"},
        {"character the code page lacks", "unit,heartbeatContent\nu1,\xF0\x9F\x98\x80\n",
         "row 2, column heartbeatContent: the device code page (GBK) cannot hold a character of the value"},
        {"comma in a field of a command with several", "unit,apn\nu1,\"CM,NET\"\n",
         "row 2, column apn: the value holds ',', which separates the fields of the device's command"},
        {"comma in a collection command's preamble", "unit,collectCmds[0].preamble\nu1,\"A,B\"\n",
         "row 2, column collectCmds[0].preamble: the value holds ',', which separates the fields of the "
         "device's command"},
        {"hash in a value sent alone", "unit,heartbeatInterval\nu1,6#0\n",
         "row 2, column heartbeatInterval: the value holds '#', which ends the device's command"},
        {"NUL in a value", std::string("unit,apn\nu1,CM\0NET\n", 19),
         "row 2, column apn: the value holds a NUL byte"},
        {"NUL in a label", std::string("unit,apn\nu\0\x31,CMNET\n", 19),
         "row 2, column unit: the label holds a NUL byte"},
        {"value neither UTF-8 nor GBK", "unit,apn\nu1,CM\xFF\n",
         "row 2, column apn: the text is neither UTF-8 nor in the device code page (GBK)"},
        {"header neither UTF-8 nor GBK", "unit,dtu\xFF\nu1,A\n",
         "row 1, column 2: the text is neither UTF-8 nor in the device code page (GBK)"},
        {"open quote", "unit,dtuId\nu1,\"A\n", "a quoted value is not closed"},
        {"empty file", "", "no header row"},
    };
    // Every case must both fail and give its message word for word. EXPECT rather than ASSERT lets
    // all the cases report in one run.
    for (const auto& c : cases) {
        std::vector<ManifestUnit> units;
        std::string error;
        EXPECT_FALSE(ParseManifest(c.csv, units, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// The bytes are not UTF-8, so the whole file is read in the device code page. Label and value
// still come back as UTF-8.
TEST(Manifest, SpreadsheetSavedInTheCodePage) {
    // "泵站1,心跳" as a spreadsheet on a Chinese desktop saves it: GBK, CRLF.
    const std::string csv =
        "unit,heartbeatContent\r\n\xB1\xC3\xD5\xBE"
        "1,\xD0\xC4\xCC\xF8\r\n";
    std::vector<ManifestUnit> units;
    std::string error;
    ASSERT_TRUE(ParseManifest(csv, units, error)) << error;
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].unit, "泵站1");
    EXPECT_EQ(units[0].cells,
              (std::vector<std::pair<std::string, std::string>>{{"heartbeatContent", "心跳"}}));
}

// Bytes that only a loose check takes for UTF-8 (a code point above
// U+10FFFF, a surrogate) make no UTF-8 file: it is read in the code page,
// where they are text, so the label is one the audit file can keep.
TEST(Manifest, TextThatIsNotStrictUtf8IsReadInTheCodePage) {
    // The expected labels are these same bytes read in the device code page and shown as UTF-8. A
    // strict UTF-8 check refuses the sequences, so the reader falls back to the code page.
    const struct {
        const char* name;
        std::string csv;
        std::string label;
    } cases[] = {
        {"beyond U+10FFFF", "unit,dtuId\npump-\xF4\x90\x80\x80,A\n", "pump-魫€€"},
        {"a surrogate", "unit,dtuId\npump-\xED\xA0\x80,A\n", "pump-頎€"},
    };
    for (const auto& c : cases) {
        std::vector<ManifestUnit> units;
        std::string error;
        ASSERT_TRUE(ParseManifest(c.csv, units, error)) << c.name << ": " << error;
        ASSERT_EQ(units.size(), 1u) << c.name;
        EXPECT_EQ(units[0].unit, c.label) << c.name;
    }
}

// These cases sit on the edge of the limits the faults test refuses, so they must pass.
TEST(Manifest, LongestValuesThatFit) {
    std::vector<ManifestUnit> units;
    std::string error;
    // dtuPhone travels alone in its command, so a ',' is allowed here, whereas in apn it is
    // refused.
    EXPECT_TRUE(ParseManifest("unit,dtuPhone\nu1,\"138,00\"\n", units, error))
        << "a ',' where the command carries the one value: " << error;
    // Exactly the 63 bytes dtuId holds, one fewer than the refused case.
    EXPECT_TRUE(ParseManifest("unit,dtuId\nu1," + std::string(63, '7') + "\n", units, error)) << error;
    // 31 characters of two bytes each in the device code page (93 bytes of UTF-8).
    EXPECT_TRUE(ParseManifest("unit,heartbeatContent\nu1," + Repeat("心", 31) + "\n", units, error)) << error;
}

// A column whose field the write leaves out for a unit's block would end
// "ok" with the device keeping its old value.
TEST(Manifest, ColumnTheWriteDoesNotSendIsAFault) {
    // The set is chosen so that some fields are left out of the write. Work mode NONE drops the
    // phone, and a collectCount of 2 sends only commands 0 and 1, so collectCmds[2] is refused
    // while collectCmds[1] passes.
    DtuParams set{};
    ApplyParamDefaults(set);
    CopyText(set.workMode, "NONE");
    set.collectCount = 2;
    const struct {
        const char* name;
        std::string csv;
        // A unit's empty workMode cell keeps the set's NONE. That is why u2's phone is refused
        // although u1's is not.
        std::string error;  // empty: every cell is sent
    } cases[] = {
        {"phone outside work mode SR", "unit,dtuId,dtuPhone\nu1,A,13800000001\n",
         "row 2, column dtuPhone: the write does not send this field: the phone number is sent in work mode "
         "SR only (workMode)"},
        {"phone of a unit in work mode SR", "unit,workMode,dtuPhone\nu1,SR,13800000001\n", ""},
        {"phone of the second unit, back in the set's mode",
         "unit,workMode,dtuPhone\nu1,SR,13800000001\nu2,,13800000002\n",
         "row 3, column dtuPhone: the write does not send this field: the phone number is sent in work mode "
         "SR only (workMode)"},
        {"SMS password with authorisation off", "unit,smsAuthEnabled,smsPassword\nu1,0,123456\n",
         "row 2, column smsPassword: the write does not send this field: the SMS password is sent only while "
         "SMS authorisation (smsAuthEnabled) is on"},
        {"SMS password, authorisation following it", "unit,smsPassword\nu1,123456\n", ""},
        {"work mode outside the protocol table", "unit,workMode\nu1,XX\n",
         "row 2, column workMode: the write does not send this field: a work mode outside the protocol table "
         "is not sent"},
        {"collection command beyond those in use",
         "unit,collectCmds[1].preamble,collectCmds[2].preamble\nu1,A,B\n",
         "row 2, column collectCmds[2].preamble: the write does not send this field: only the collection "
         "commands in use (the first collectCount) are sent"},
        {"fields sent whatever the set", "unit,dtuId,apn,channels[3].address,smsAuthNumbers[4]\nu1,A,B,C,D\n",
         ""},
    };
    for (const auto& c : cases) {
        std::vector<ManifestUnit> units;
        std::string error;
        ASSERT_TRUE(ParseManifest(c.csv, units, error)) << c.name << ": " << error;
        // EveryCellIsSent returns true exactly when the case expects no error. The message is
        // compared only when it fails.
        EXPECT_EQ(EveryCellIsSent(units, set, error), c.error.empty()) << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

// Each block in braces ends its AuditFile before the file is read or opened again. An open
// AuditFile holds its path against a second Open, as the refusal test shows.
TEST(AuditFile, HalfWrittenLastLineIsIgnoredAndTheNextRecordStartsItsOwnLine) {
    const TempFolder folder;
    const std::string path = folder.Path("audit.jsonl");
    std::string error;
    {
        // A missing file is created, and a new file has no results.
        const std::unique_ptr<AuditFile> fresh = AuditFile::Open(path, error);
        ASSERT_NE(fresh, nullptr) << "no file yet: " << error;
        EXPECT_EQ(fresh->LatestResults(), Results{});
    }
    EXPECT_EQ(ReadBytes(path), "") << "made empty, so that it can take the records";
    // Three whole records, then a fourth cut off with no newline, as a power cut would leave it.
    // The third record's unit holds an escaped quote.
    WriteBytes(
        path,
        "{\"time\":\"2026-12-15T08:00:00Z\",\"unit\":\"u1\",\"port\":\"a\",\"result\":\"failed\",\"error\":"
        "\"x\"}\n"
        "{\"time\":\"2026-12-15T08:01:00Z\",\"unit\":\"u1\",\"port\":\"a\",\"result\":\"ok\",\"version\":"
        "\"\"}\n"
        "{\"time\":\"2026-12-15T08:01:00Z\",\"unit\":\"u\\\"3\",\"port\":\"b\",\"result\":\"mismatch\"}\n"
        "{\"time\":\"2026-12-15T08:02:00Z\",\"unit\":\"u2\",\"port\":\"b\",\"result\":\"o");
    {
        const std::unique_ptr<AuditFile> file = AuditFile::Open(path, error);
        ASSERT_NE(file, nullptr) << error;
        // For u1 the later "ok" replaces "failed", the escaped quote is decoded, and the torn u2
        // record counts for nothing.
        EXPECT_EQ(file->LatestResults(), (Results{{"u1", "ok"}, {"u\"3", "mismatch"}}));
        // Append must not glue its record onto the torn fragment.
        ASSERT_TRUE(file->Append("{\"unit\":\"u2\",\"result\":\"ok\"}", error)) << error;
    }
    const std::string text = ReadBytes(path);
    // The fragment stays in place, a newline ends it, and the new record follows on its own line
    // with its own newline.
    EXPECT_TRUE(text.ends_with("\"result\":\"o\n{\"unit\":\"u2\",\"result\":\"ok\"}\n")) << text;
    // Reading the whole text now finds u2's appended result. The line holding the fragment is no
    // record and is skipped.
    EXPECT_EQ(LatestResultsIn(text), (Results{{"u1", "ok"}, {"u\"3", "mismatch"}, {"u2", "ok"}}));
}

// Records as other JSON writers leave them (Python's json, jq, an editor on
// Windows) are the same records.
TEST(AuditFile, RecordsInAnyJsonWritersFormAreRead) {
    // Each case is one line read alone. Only a line that is one top-level object, with string
    // members "unit" and "result", yields a result.
    const struct {
        const char* name;
        std::string line;
        Results expected;
    } cases[] = {
        {"surrogate pair",
         R"({"unit": "pump-\ud83d\ude00", "result": "ok"})"
         "\n",
         {{"pump-\xF0\x9F\x98\x80", "ok"}}},
        {"escaped BMP character",
         R"({"unit":"\u6cf5\u7ad91","result":"ok"})"
         "\n",
         {{"泵站1", "ok"}}},
        {"other key order",
         R"({"result":"ok","port":"a","unit":"u1"})"
         "\n",
         {{"u1", "ok"}}},
        {"spacing", "{ \"unit\" :\t\"u1\" , \"result\" : \"ok\" }\n", {{"u1", "ok"}}},
        {"CRLF line end", "{\"unit\":\"u1\",\"result\":\"ok\"}\r\n", {{"u1", "ok"}}},
        {"blank after the brace", "{\"unit\":\"u1\",\"result\":\"ok\"}  \n", {{"u1", "ok"}}},
        {"escaped solidus",
         R"({"unit":"a\/b","result":"ok"})"
         "\n",
         {{"a/b", "ok"}}},
        {"not JSON", "unit=u1 result=ok\n", {}},
        {"members only in a nested object",
         R"({"x":{"unit":"u1","result":"ok"}})"
         "\n",
         {}},
        {"result not a string",
         R"({"unit":"u1","result":1})"
         "\n",
         {}},
        {"two objects on a line",
         R"({"unit":"u1","result":"ok"}{"unit":"u2","result":"ok"})"
         "\n",
         {}},
        {"torn last line", R"({"unit":"u1","result":"ok"})", {}},
    };
    // A case that expects an empty map shows that the line is skipped rather than failing the
    // read.
    for (const auto& c : cases) EXPECT_EQ(LatestResultsIn(c.line), c.expected) << c.name;
}

// A unit whose device may hold its values without a result saying how the
// write ended waits for --redo: left "started" (killed), or stopped by
// Ctrl-C after its "started" record.
TEST(AuditFile, UnitsStartedOrStoppedOnceStartedAreUnfinished) {
    // Builds one LF-ended record with only the two members that UnfinishedUnitsIn looks at.
    const auto record = [](const char* unit, const char* result) {
        return std::string("{\"unit\":\"") + unit + "\",\"result\":\"" + result + "\"}\n";
    };
    using Units = std::set<std::string>;
    const struct {
        const char* name;
        std::string text;
        Units expected;
    } cases[] = {
        {"killed while started", record("u1", "started"), {"u1"}},
        {"stopped once started", record("u1", "started") + record("u1", "stopped"), {"u1"}},
        {"stopped before it started", record("u1", "stopped"), {}},
        {"stopped before its redo started",
         record("u1", "started") + record("u1", "stopped") + record("u1", "stopped"),
         {}},
        {"stopped again after a redo",
         record("u1", "started") + record("u1", "started") + record("u1", "stopped"),
         {"u1"}},
        {"ended",
         record("u1", "started") + record("u1", "ok") + record("u2", "started") + record("u2", "failed") +
             record("u3", "started") + record("u3", "mismatch"),
         {}},
        {"redone to its end",
         record("u1", "started") + record("u1", "stopped") + record("u1", "started") + record("u1", "ok"),
         {}},
        {"other units' records between",
         record("u1", "started") + record("u2", "started") + record("u2", "ok") + record("u1", "stopped"),
         {"u1"}},
    };
    // The cases give the rule per unit, with other units' records ignored in between. A unit is
    // unfinished when its last record is "started", or when it is a "stopped" that directly
    // follows a "started". A "stopped" after another "stopped" marks a redo that never began.
    for (const auto& c : cases) EXPECT_EQ(UnfinishedUnitsIn(c.text), c.expected) << c.name;
}

// A file others could have written is not trusted with deciding which units
// are done, nor given the run's records; one run at a time holds a file.
TEST(AuditFile, OneThatCannotBeTrustedOrTakeRecordsIsRefused) {
    // Each path is refused for a different reason: not a regular file, a missing folder, the wrong
    // owner, loose permissions, or held by another run.
    const TempFolder folder;
    const std::string fifo = folder.Path("fifo");
    const std::string planted = folder.Path("planted.jsonl");
    const std::string open = folder.Path("open.jsonl");
    const std::string group = folder.Path("group.jsonl");
    const std::string held = folder.Path("held.jsonl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {planted, open, group, held}) WriteBytes(path, "");
    // Mode 0666 lets anyone write, and 0620 lets the group write. Both must be refused.
    ASSERT_EQ(chmod(open.c_str(), 0666), 0);
    ASSERT_EQ(chmod(group.c_str(), 0620), 0);
    std::string error;
    // This holder keeps held.jsonl open until the test ends, so the loop's Open of it must fail.
    const std::unique_ptr<AuditFile> holder = AuditFile::Open(held, error);
    ASSERT_NE(holder, nullptr) << error;
    // Only root can give a file to another owner. Otherwise that one case is reported as skipped
    // and the rest still run.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        EXPECT_EQ(chown(planted.c_str(), kOtherUser, kOtherUser), 0);
    }

    const struct {
        const char* name;
        std::string path;
        const char* why;
    } cases[] = {
        {"a folder", folder.Path(), "Is a directory"},
        {"a FIFO", fifo, "not a regular file"},
        {"a missing folder", folder.Path("no/audit.jsonl"), "No such file or directory"},
        {"another user's", planted, "it belongs to another user (uid 65534)"},
        {"writable by everyone", open, "others may write to it (mode 0666)"},
        {"writable by the group", group, "others may write to it (mode 0620)"},
        {"held by another run", held, "in use by another provisioning run"},
    };
    for (const auto& c : cases) {
        if (c.path == planted && !asRoot) {
            std::printf("[ SKIPPED  ] %s: only root can give a file to another user\n", c.name);
            continue;
        }
        // Messages are matched by substring. "Is a directory" and "No such file or directory" are
        // the system's error texts, carried into the message.
        EXPECT_EQ(AuditFile::Open(c.path, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
}

TEST(AuditFile, NewOneIsTheUsersOnly) {
    const TempFolder folder;
    const std::string path = folder.Path("audit.jsonl");
    // With umask 0, the 0600 seen below comes from Open itself and not from the process mask. The
    // mask is restored before the ASSERT can return early.
    const mode_t umaskBefore = umask(0);
    std::string error;
    const bool opened = AuditFile::Open(path, error) != nullptr;
    umask(umaskBefore);
    ASSERT_TRUE(opened) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The 07777 mask also takes in the setuid, setgid and sticky bits, so the mode must be exactly
    // 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(AuditFile, UtcTimestampIsIso8601) {
    const std::string time = UtcTimestamp();
    // The form YYYY-MM-DDTHH:MM:SSZ is 20 characters. Only the separators at 4, 10 and 19 are
    // checked, not the digits.
    ASSERT_EQ(time.size(), 20u) << time;
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time[19], 'Z');
}

}  // namespace

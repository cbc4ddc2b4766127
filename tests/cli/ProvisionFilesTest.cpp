// The provisioning command's two files: the manifest (CSV as RFC 4180 writes
// it, checked whole before any device is touched) and the audit file (read
// back after a power cut left half a line).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/AuditLog.h"
#include "cli/Manifest.h"
#include "params/DtuParams.h"
#include "platform/FixedText.h"
#include "settings/TempFolder.h"

namespace {

using Results = std::map<std::string, std::string>;

std::string Repeat(const std::string& text, size_t count) {
    std::string all;
    for (size_t i = 0; i < count; ++i) all += text;
    return all;
}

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
    EXPECT_EQ(units[0].cells,
              (std::vector<std::pair<std::string, std::string>>{
                  {"dtuId", "DTU1"}, {"channels[0].address", "10.0.0.1"}, {"dtuIdHex", "1"}}));
    EXPECT_EQ(units[1].unit, "pump-2");
    EXPECT_EQ(units[1].cells,
              (std::vector<std::pair<std::string, std::string>>{{"dtuId", "D\"2"}, {"apn", "CM\"NET"}}));

    DtuParams params{};
    CopyText(params.apn, "CMNET");
    units[0].ApplyTo(params);
    EXPECT_EQ(FieldText(params.dtuId), "DTU1");
    EXPECT_EQ(FieldText(params.channels[0].address), "10.0.0.1");
    EXPECT_EQ(params.dtuIdHex, '1');
    EXPECT_EQ(FieldText(params.apn), "CMNET") << "an empty cell keeps the parameter set's value";
    EXPECT_TRUE(units[0].Sets("dtuIdHex"));
    EXPECT_FALSE(units[0].Sets("apn"));
}

TEST(Manifest, FaultsNameRowAndColumn) {
    const std::string longId(64, '7');  // dtuId holds 63 bytes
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
        {"open quote", "unit,dtuId\nu1,\"A\n", "a quoted value is not closed"},
        {"empty file", "", "no header row"},
    };
    for (const auto& c : cases) {
        std::vector<ManifestUnit> units;
        std::string error;
        EXPECT_FALSE(ParseManifest(c.csv, units, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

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

TEST(Manifest, LongestValuesThatFit) {
    std::vector<ManifestUnit> units;
    std::string error;
    EXPECT_TRUE(ParseManifest("unit,dtuPhone\nu1,\"138,00\"\n", units, error))
        << "a ',' where the command carries the one value: " << error;
    EXPECT_TRUE(ParseManifest("unit,dtuId\nu1," + std::string(63, '7') + "\n", units, error)) << error;
    // 31 characters of two bytes each in the device code page (93 bytes of UTF-8).
    EXPECT_TRUE(ParseManifest("unit,heartbeatContent\nu1," + Repeat("心", 31) + "\n", units, error)) << error;
}

TEST(AuditFile, HalfWrittenLastLineIsIgnoredAndTheNextRecordStartsItsOwnLine) {
    const TempFolder folder;
    const std::string path = folder.Path("audit.jsonl");
    std::string error;
    EXPECT_EQ(LatestResults(path, error), Results{}) << "no file yet: " << error;
    EXPECT_EQ(ReadBytes(path), "") << "made empty, so that it can take the records";
    WriteBytes(
        path,
        "{\"time\":\"2026-12-15T08:00:00Z\",\"unit\":\"u1\",\"port\":\"a\",\"result\":\"failed\",\"error\":"
        "\"x\"}\n"
        "{\"time\":\"2026-12-15T08:01:00Z\",\"unit\":\"u1\",\"port\":\"a\",\"result\":\"ok\",\"version\":"
        "\"\"}\n"
        "{\"time\":\"2026-12-15T08:01:00Z\",\"unit\":\"u\\\"3\",\"port\":\"b\",\"result\":\"mismatch\"}\n"
        "{\"time\":\"2026-12-15T08:02:00Z\",\"unit\":\"u2\",\"port\":\"b\",\"result\":\"o");
    EXPECT_EQ(LatestResults(path, error), (Results{{"u1", "ok"}, {"u\"3", "mismatch"}}));

    ASSERT_TRUE(AppendAuditRecord(path, "{\"unit\":\"u2\",\"result\":\"ok\"}", error)) << error;
    EXPECT_EQ(LatestResults(path, error), (Results{{"u1", "ok"}, {"u\"3", "mismatch"}, {"u2", "ok"}}));
    const std::string text = ReadBytes(path);
    EXPECT_TRUE(text.ends_with("\"result\":\"o\n{\"unit\":\"u2\",\"result\":\"ok\"}\n")) << text;
}

TEST(AuditFile, OneThatCannotTakeRecordsIsRefused) {
    const TempFolder folder;
    const struct {
        const char* name;
        std::string path;
        const char* why;
    } cases[] = {
        {"a folder", folder.Path(), "Is a directory"},
        {"a FIFO", folder.Path("fifo"), "not a regular file"},
        {"a missing folder", folder.Path("no/audit.jsonl"), "No such file or directory"},
    };
    ASSERT_EQ(mkfifo(cases[1].path.c_str(), 0600), 0);
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LatestResults(c.path, error), std::nullopt) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
}

TEST(AuditFile, UtcTimestampIsIso8601) {
    const std::string time = UtcTimestamp();
    ASSERT_EQ(time.size(), 20u) << time;
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time[19], 'Z');
}

}  // namespace

#include "cli/Manifest.h"

#include <set>

#include "params/DeviceComparison.h"
#include "params/DtuParams.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"

namespace {

constexpr std::string_view kUnitColumn = "unit";

using Record = std::vector<std::string>;

// RFC 4180 records: fields separated by ',', records by CRLF (a bare LF is
// taken too); a quoted field may hold ',', line breaks and "" for a quote.
// False for a quote left open. A last empty line adds no record.
bool SplitCsv(std::string_view csv, std::vector<Record>& records) {
    Record record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) return false;
    if (fieldStarted || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return true;
}

std::string At(size_t row, std::string_view column, std::string_view why) {
    return Text(TextId::kCliManifestAt, {std::to_string(row), column, why});
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A NUL would end the value early: the field would keep only what comes before it.
bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Why the device's set command could not carry the value; empty when it can.
std::string SyntaxProblem(const NamedField& field, std::string_view utf8) {
    switch (SyntaxFault(field, Utf8ToDevice(utf8))) {
        case ValueFault::Separator:
            return Text(TextId::kCliManifestSeparator);
        case ValueFault::CommandEnd:
            return Text(TextId::kCliManifestCommandEnd);
        default:
            return "";
    }
}

// The field's room in device bytes: one character for a flag.
bool Fits(const NamedField& field, std::string_view utf8) {
    return Utf8ToDevice(utf8).size() <= field.field.room;
}

}  // namespace

bool ManifestUnit::Sets(std::string_view name) const {
    for (const auto& [field, value] : cells)
        if (field == name) return true;
    return false;
}

DtuParams ManifestUnit::BlockOver(const DtuParams& parameterSet) const {
    DtuParams params = parameterSet;
    ApplyTo(params);
    if (!Sets("smsAuthEnabled")) TakeSmsFlagFromPassword(params);
    return params;
}

void ManifestUnit::ApplyTo(DtuParams& params) const {
    const std::vector<NamedField> fields = NamedFields(params);
    for (const auto& [name, value] : cells) {
        const FieldRef& field = FindNamedField(fields, name)->field;
        if (field.terminated) {
            StoreUtf8InField(value, field.area, field.Capacity());
        } else {
            field.area[0] = Utf8ToDevice(value)[0];
        }
    }
}

namespace {

// Each cell of `records` decoded from the device code page into UTF-8.
bool DecodeCells(std::vector<Record>& records, std::string& error) {
    for (size_t row = 0; row < records.size(); ++row) {
        for (size_t column = 0; column < records[row].size(); ++column) {
            std::string& cell = records[row][column];
            std::string utf8;
            if (DecodeDeviceText(cell, utf8)) {
                cell = std::move(utf8);
                continue;
            }
            const std::string& name =
                row == 0 || column >= records[0].size() ? std::to_string(column + 1) : records[0][column];
            error = At(row + 1, name, Text(TextId::kCliManifestUndecodable, {DeviceCodePage()}));
            return false;
        }
    }
    return true;
}

// The manifest's text as UTF-8 records. The CSV's own characters (',', '"',
// CR, LF) lie below 0x40, where no byte of a GBK or UTF-8 character but its
// first lies, so the bytes split before they are decoded, and a cell that
// cannot be decoded is named.
bool ReadRecords(std::string_view bytes, std::vector<Record>& records, std::string& error) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark some editors write
    if (!SplitCsv(bytes, records)) {
        error = Text(TextId::kCliManifestUnclosedQuote);
        return false;
    }
    if (records.empty()) {
        error = Text(TextId::kCliManifestNoHeader);
        return false;
    }
    // A spreadsheet on a Chinese desktop saves its CSV in the code page.
    return IsUtf8(bytes) || DecodeCells(records, error);
}

// Checks the header row: every column a field once, and the unit column there.
// Sets `unitColumn` to the unit column's position.
bool CheckHeader(const Record& header, const std::vector<NamedField>& fields, size_t& unitColumn,
                 std::string& error) {
    unitColumn = header.size();
    std::set<std::string> seenColumns;
    for (size_t column = 0; column < header.size(); ++column) {
        const std::string& name = header[column];
        if (!seenColumns.insert(name).second) {
            error = At(1, name, Text(TextId::kCliManifestColumnTwice));
            return false;
        }
        if (name == kUnitColumn) {
            unitColumn = column;
            continue;
        }
        const NamedField* field = FindNamedField(fields, name);
        if (field == nullptr || field->field.area == nullptr) {
            error = At(1, name.empty() ? "\"\"" : name, Text(TextId::kCliManifestNotAField));
            return false;
        }
    }
    if (unitColumn == header.size()) {
        error = At(1, kUnitColumn, Text(TextId::kCliManifestColumnMissing));
        return false;
    }
    return true;
}

// Why `label` cannot name a unit; empty when it can.
std::string UnitLabelProblem(const std::string& label) {
    if (label.empty()) return Text(TextId::kCliManifestNoLabel);
    if (HasLineBreak(label)) return Text(TextId::kCliManifestLabelLineBreak);
    if (HasNul(label)) return Text(TextId::kCliManifestLabelNul);
    return "";
}

// Why `value` cannot go into `field`; empty when it can.
std::string CellProblem(const NamedField& field, const std::string& value) {
    if (HasLineBreak(value)) return Text(TextId::kCliManifestValueLineBreak);
    if (HasNul(value)) return Text(TextId::kCliManifestValueNul);
    if (std::string problem = SyntaxProblem(field, value); !problem.empty()) return problem;
    if (!DeviceCanHold(value)) return Text(TextId::kCliManifestNotEncodable, {DeviceCodePage()});
    if (!Fits(field, value)) return Text(TextId::kCliManifestTooLong, {std::to_string(field.field.room)});
    return "";
}

// The rows after the header, checked against it one by one.
class UnitRows {
public:
    UnitRows(const Record& header, size_t unitColumn, const std::vector<NamedField>& fields)
        : header(header), unitColumn(unitColumn), fields(fields) {}

    // Row number `row` (the header is row 1) into `unit`.
    bool Parse(const Record& record, size_t row, ManifestUnit& unit, std::string& error) {
        if (record.size() != header.size()) {
            error = Text(TextId::kCliManifestRowSize,
                         {std::to_string(row), std::to_string(record.size()), std::to_string(header.size())});
            return false;
        }
        unit.unit = record[unitColumn];
        unit.row = row;
        std::string problem = UnitLabelProblem(unit.unit);
        if (problem.empty() && !seenUnits.insert(unit.unit).second)
            problem = Text(TextId::kCliManifestUnitTwice, {unit.unit});
        if (!problem.empty()) {
            error = At(row, kUnitColumn, problem);
            return false;
        }
        for (size_t column = 0; column < header.size(); ++column) {
            if (column == unitColumn || record[column].empty()) continue;
            const NamedField* field = FindNamedField(fields, header[column]);
            if (const std::string cellProblem = CellProblem(*field, record[column]); !cellProblem.empty()) {
                error = At(row, header[column], cellProblem);
                return false;
            }
            unit.cells.emplace_back(header[column], record[column]);
        }
        return true;
    }

private:
    const Record& header;
    const size_t unitColumn;
    const std::vector<NamedField>& fields;
    std::set<std::string> seenUnits;
};

}  // namespace

bool ParseManifest(std::string_view bytes, std::vector<ManifestUnit>& units, std::string& error) {
    std::vector<Record> records;
    if (!ReadRecords(bytes, records, error)) return false;
    DtuParams probe{};
    const std::vector<NamedField> fields = NamedFields(probe);
    size_t unitColumn = 0;
    if (!CheckHeader(records[0], fields, unitColumn, error)) return false;

    UnitRows rows(records[0], unitColumn, fields);
    units.clear();
    for (size_t index = 1; index < records.size(); ++index) {
        const Record& record = records[index];
        if (record.size() == 1 && record[0].empty()) continue;  // an empty line
        ManifestUnit unit;
        if (!rows.Parse(record, index + 1, unit, error)) return false;
        units.push_back(std::move(unit));
    }
    return true;
}

bool EveryCellIsSent(const std::vector<ManifestUnit>& units, const DtuParams& parameterSet,
                     std::string& error) {
    for (const ManifestUnit& unit : units) {
        DtuParams block = unit.BlockOver(parameterSet);
        const std::vector<NamedField> fields = NamedFields(block);
        for (const auto& [name, value] : unit.cells) {
            const NamedField& field = *FindNamedField(fields, name);
            if (const auto rule = RuleLeavingOut(*field.group, *field.spec, block, field.index)) {
                error = At(unit.row, name, Text(TextId::kCliManifestNotSent, {*rule}));
                return false;
            }
        }
    }
    return true;
}

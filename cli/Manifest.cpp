#include "cli/Manifest.h"

#include <set>

#include "params/DtuParams.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"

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

std::string At(size_t row, std::string_view column) {
    return "row " + std::to_string(row) + ", column " + std::string(column) + ": ";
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
            return "the value holds ',', which separates the fields of the device's command";
        case ValueFault::CommandEnd:
            return "the value holds '#', which ends the device's command";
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

bool ParseManifest(std::string_view bytes, std::vector<ManifestUnit>& units, std::string& error) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark some editors write
    // A spreadsheet on a Chinese desktop saves its CSV in the code page.
    const std::string csv = IsUtf8(bytes) ? std::string(bytes) : DeviceToUtf8(bytes);
    std::vector<Record> records;
    if (!SplitCsv(csv, records)) {
        error = "a quoted value is not closed";
        return false;
    }
    if (records.empty()) {
        error = "no header row";
        return false;
    }

    DtuParams probe{};
    const std::vector<NamedField> fields = NamedFields(probe);
    const Record& header = records[0];
    size_t unitColumn = header.size();
    std::set<std::string> seenColumns;
    for (size_t column = 0; column < header.size(); ++column) {
        const std::string& name = header[column];
        if (!seenColumns.insert(name).second) {
            error = At(1, name) + "the column is given twice";
            return false;
        }
        if (name == kUnitColumn) {
            unitColumn = column;
            continue;
        }
        const NamedField* field = FindNamedField(fields, name);
        if (field == nullptr || field->field.area == nullptr) {
            error = At(1, name.empty() ? "\"\"" : name) + "not a field of the parameter block";
            return false;
        }
    }
    if (unitColumn == header.size()) {
        error = At(1, kUnitColumn) + "the column is missing";
        return false;
    }

    std::set<std::string> seenUnits;
    units.clear();
    for (size_t index = 1; index < records.size(); ++index) {
        const Record& record = records[index];
        const size_t row = index + 1;
        if (record.size() == 1 && record[0].empty()) continue;  // an empty line
        if (record.size() != header.size()) {
            error = "row " + std::to_string(row) + ": " + std::to_string(record.size()) +
                    " values, the header has " + std::to_string(header.size());
            return false;
        }
        ManifestUnit unit;
        unit.unit = record[unitColumn];
        if (unit.unit.empty()) {
            error = At(row, kUnitColumn) + "the unit has no label";
            return false;
        }
        if (HasLineBreak(unit.unit)) {
            error = At(row, kUnitColumn) + "the label holds a line break";
            return false;
        }
        if (HasNul(unit.unit)) {
            error = At(row, kUnitColumn) + "the label holds a NUL byte";
            return false;
        }
        if (!seenUnits.insert(unit.unit).second) {
            error = At(row, kUnitColumn) + "unit " + unit.unit + " is given twice";
            return false;
        }
        for (size_t column = 0; column < header.size(); ++column) {
            if (column == unitColumn || record[column].empty()) continue;
            const NamedField* field = FindNamedField(fields, header[column]);
            if (HasLineBreak(record[column])) {
                error = At(row, header[column]) + "the value holds a line break";
                return false;
            }
            if (HasNul(record[column])) {
                error = At(row, header[column]) + "the value holds a NUL byte";
                return false;
            }
            if (const std::string problem = SyntaxProblem(*field, record[column]); !problem.empty()) {
                error = At(row, header[column]) + problem;
                return false;
            }
            if (!DeviceCanHold(record[column])) {
                error = At(row, header[column]) + "the device code page (" + DeviceCodePage() +
                        ") cannot hold a character of the value";
                return false;
            }
            if (!Fits(*field, record[column])) {
                error = At(row, header[column]) + "the value is longer than the field (" +
                        std::to_string(field->field.room) + " bytes)";
                return false;
            }
            unit.cells.emplace_back(header[column], record[column]);
        }
        units.push_back(std::move(unit));
    }
    return true;
}

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DtuParams;

// The provisioning manifest: CSV (RFC 4180), UTF-8 (a file that is not UTF-8
// is read in the device code page, as spreadsheets save it), a header row. Column
// "unit" is the unit's label; every other column names a field of the block by
// its JSON name ("dtuId", "channels[0].address"), and a cell that is not empty
// replaces that field for the unit.
//
//   unit,dtuId,dtuPhone
//   pump-01,DTU0001,13800000001
//   pump-02,DTU0002,13800000002

struct ManifestUnit {
    std::string unit;
    std::vector<std::pair<std::string, std::string>> cells;  // field name, UTF-8 value; empty cells left out
    size_t row = 0;                                          // in the file, the header being row 1

    // True when the unit sets the field `name`.
    bool Sets(std::string_view name) const;
    // Lays the unit's cells over `params`. The manifest was validated, so every name is a field and every
    // value fits.
    void ApplyTo(DtuParams& params) const;
    // What the unit's device is written with: its cells over `parameterSet`,
    // the SMS authorisation following the password unless the unit sets it.
    DtuParams BlockOver(const DtuParams& parameterSet) const;
};

// Parses and validates the whole manifest. On a fault returns false with
// `error` naming the row (the header is row 1) and the column: a column that
// is no field, a repeated column or unit, an empty unit, a row with another
// number of cells than the header, a line break in a value, a value longer
// than its field or with a character the device code page lacks, a cell that
// is neither UTF-8 nor text in the device code page, an unterminated quote.
bool ParseManifest(std::string_view bytes, std::vector<ManifestUnit>& units, std::string& error);

// True when the write of every unit's block (BlockOver) sends each field the
// unit sets. Else false, with `error` naming the row, the column and the rule
// that leaves its field out (the phone outside work mode SR, say): the device
// would keep its old value while the unit ended "ok".
bool EveryCellIsSent(const std::vector<ManifestUnit>& units, const DtuParams& parameterSet,
                     std::string& error);

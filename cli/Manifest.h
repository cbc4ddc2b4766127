#pragma once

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

    // True when the unit sets the field `name`.
    bool Sets(std::string_view name) const;
    // Lays the unit's cells over `params`. The manifest was validated, so every name is a field and every
    // value fits.
    void ApplyTo(DtuParams& params) const;
};

// Parses and validates the whole manifest. On a fault returns false with
// `error` naming the row (the header is row 1) and the column: a column that
// is no field, a repeated column or unit, an empty unit, a row with another
// number of cells than the header, a line break in a value, a value longer
// than its field or with a character the device code page lacks, an
// unterminated quote.
bool ParseManifest(std::string_view bytes, std::vector<ManifestUnit>& units, std::string& error);

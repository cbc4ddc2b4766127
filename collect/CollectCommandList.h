#pragma once

#include <string>
#include <vector>

#include "ui/Controls.h"

struct DtuParams;

// The data collection page's list of poll commands as rows of text: a view
// of the block's collectCmds, entry i in row i, numbered from 1. The block
// holds the commands; the list holds only what each row shows, since a row
// shows an entry's type by the rule of the moment it was filled (see Row).
// UI thread only.
class CollectCommandList {
public:
    // How a row's type cell reads preambleType: after an edit any type other
    // than '0' reads as hexadecimal (the editor writes only '0' or '1');
    // after a load from the block a type that is neither leaves it empty.
    enum class TypeCell { AfterEdit, AfterLoad };

    static constexpr int kTypeColumn = 6;
    static constexpr int kDeviceAddressColumn = 1;

    // `params` must outlive the list. The list starts empty, and so does the
    // block's table: collectCount becomes 0.
    explicit CollectCommandList(DtuParams& params);

    // The headings and widths of the list's columns.
    static std::vector<ListColumn> Columns();

    int Count() const { return static_cast<int>(rows.size()); }
    bool Full() const;
    const std::vector<ListRow>& Rows() const { return rows; }
    // The row showing entry `index`, filled by `rule`.
    ListRow Row(int index, TypeCell rule) const;
    // The device address shown in row `row`, "" past the end.
    std::string DeviceAddress(int row) const;

    // Every valid entry of the block, filled after a load.
    void LoadFromBlock();
    // Entry Count() was written by the editor: it becomes the last row and
    // the table's count grows by one.
    void Added();
    // Entry `row` was changed (or left alone by a cancelled editor): its row
    // is filled again.
    void Refill(int row);
    // Removes entry `row`: the entries after it move up one place, every
    // row is filled again (renumbered) and the count shrinks by one.
    void Delete(int row);

private:
    DtuParams& params;
    std::vector<ListRow> rows;
};

/*
 * Keeps the list's rows of text in step with the block's collectCmds table and its collectCount.
 * Each change to the table goes through one operation here, which refills the rows it touches and
 * writes the new row count back as collectCount. Every row is built by Row from the entry of the
 * same index, so the row count and collectCount stay equal.
 */
#include "collect/CollectCommandList.h"

#include <string>

#include "pages/FieldBinding.h"
#include "params/DtuParams.h"

namespace {

const char* const kStringType = "字符串";
const char* const kHexType = "十六进制";

}  // namespace

CollectCommandList::CollectCommandList(DtuParams& params) : params(params) {
    params.collectCount = 0;
}

std::vector<ListColumn> CollectCommandList::Columns() {
    return {
        {"编号", 40},        {"设备地址", 70}, {"功能码", 80},      {"起始地址", 100},
        {"寄存器数量", 100}, {"前导码", 90},   {"前导码类型", 100},
    };
}

bool CollectCommandList::Full() const {
    return Count() >= static_cast<int>(kCollectCmdSlots);
}

ListRow CollectCommandList::Row(int index, TypeCell rule) const {
    const CollectCmd& cmd = params.collectCmds[index];
    std::string type;
    // Only the type cell depends on the rule: a stored '2' shows as empty after a load but as
    // hexadecimal after an edit.
    if (cmd.preambleType[0] == '0') {
        type = kStringType;
    } else if (cmd.preambleType[0] == '1' || rule == TypeCell::AfterEdit) {
        type = kHexType;
    }
    return {
        " " + std::to_string(index + 1),
        ShownText(cmd.deviceAddress),
        ShownText(cmd.functionCode),
        ShownText(cmd.registerAddress),
        ShownText(cmd.registerCount),
        ShownText(cmd.preamble),
        type,
    };
}

std::string CollectCommandList::DeviceAddress(int row) const {
    if (row < 0 || row >= Count()) return {};
    return rows[static_cast<size_t>(row)][kDeviceAddressColumn];
}

void CollectCommandList::LoadFromBlock() {
    rows.clear();
    const int count = static_cast<int>(ValidCollectCount(params));
    for (int index = 0; index < count; ++index) rows.push_back(Row(index, TypeCell::AfterLoad));
}

void CollectCommandList::Added() {
    // A full list ignores the add: no row, and the count stays.
    if (Full()) return;
    rows.push_back(Row(Count(), TypeCell::AfterEdit));
    params.collectCount = static_cast<int8_t>(Count());
}

void CollectCommandList::Refill(int row) {
    if (row < 0 || row >= Count()) return;
    rows[static_cast<size_t>(row)] = Row(row, TypeCell::AfterEdit);
}

void CollectCommandList::Delete(int row) {
    if (row < 0 || row >= Count()) return;
    const int count = Count();
    // With 3 entries, deleting row 0 moves entries 1 and 2 to 0 and 1; the old entry 2 stays
    // beyond the new count of 2.
    for (int i = row; i + 1 < count; ++i) params.collectCmds[i] = params.collectCmds[i + 1];
    rows.clear();
    // Rebuilt by the edit rule, so a type that was empty after a load may now read as hexadecimal.
    for (int index = 0; index + 1 < count; ++index) rows.push_back(Row(index, TypeCell::AfterEdit));
    params.collectCount = static_cast<int8_t>(count - 1);
}

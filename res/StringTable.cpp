/*
 * Maps string resource ids to UTF-8 text by a linear search of one constant table, giving "" for
 * any id not in it.
 */
#include "res/StringTable.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {kIdsAboutBox, "&关于Quorvel"},
};

}  // namespace

const char* LoadResString(int id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) return entry.text;
    return "";
}

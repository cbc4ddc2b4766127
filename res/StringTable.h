#pragma once

// The string table, by resource id.
constexpr int kIdsAboutBox = 101;  // the about item's text

// The string with `id` (UTF-8), or "" when there is none.
const char* LoadResString(int id);

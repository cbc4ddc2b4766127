#pragma once

#include <string>
#include <string_view>
#include <vector>

// A strict JSON reader for checking what quorvel-cli prints: one value, valid
// UTF-8, no duplicate keys, and the members of each object in the order in
// which they were written.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               // String: the decoded text, UTF-8
    std::vector<std::string> keys;  // Object: member names, in order
    std::vector<JsonValue> items;   // Array: the items; Object: the member values, as keys

    // The member `key` of an object; nullptr when there is none.
    const JsonValue* Member(std::string_view key) const;
};

// Parses `text`, which must hold exactly one JSON value (blanks around it
// allowed). False, with `error` saying where and why, otherwise.
bool ParseJson(std::string_view text, JsonValue& value, std::string& error);

#pragma once

#include <cstddef>

// One field of the parameter block seen as a place for characters: a text field
// of capacity N holds N - 1 characters and its terminator; a flag field holds
// one character and no terminator. Used wherever outside text (a device reply,
// a parameter file value) is put into the block, so that no copy needs to know
// which kind of field it fills and none can run past it.
struct FieldRef {
    char* area;
    size_t room;      // characters the field can hold
    bool terminated;  // a terminator follows the characters (text fields)

    size_t Capacity() const { return room + (terminated ? 1 : 0); }
};

template <size_t N>
FieldRef TextField(char (&field)[N]) {
    static_assert(N >= 1);
    return FieldRef{field, N - 1, true};
}

inline FieldRef FlagField(char& flag) {
    return FieldRef{&flag, 1, false};
}

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text conversion between UTF-8 (the window, the log, the settings interface)
// and the device code page of the parameter block and the device's bytes: GBK
// unless section "PC" key "CODEPAGE" names another (for example "UTF-8").
// This converter is the single source of truth; the window never decodes
// device bytes itself.

// Sets the process's device code page (an iconv name). Returns false, leaving
// the current one, when iconv does not know the name. Call at start-up only.
bool SetDeviceCodePage(const std::string& name);
std::string DeviceCodePage();

// True when `name` is an encoding iconv knows that keeps the protocol's ASCII
// as it is (GBK, UTF-8, BIG5; not UTF-16).
bool IsAsciiCompatibleCodePage(const std::string& name);

// Bytes in the ASCII-compatible code page `codePage` to UTF-8, and back, as
// DeviceToUtf8 and Utf8ToDevice do for the device code page.
std::string CodePageToUtf8(const std::string& codePage, std::string_view bytes);
std::string Utf8ToCodePage(const std::string& codePage, std::string_view utf8);

// Device bytes to UTF-8; a byte sequence that is invalid in the code page
// becomes U+FFFD per offending byte, so nothing is silently lost.
std::string DeviceToUtf8(std::string_view bytes);

// Device bytes to UTF-8 into `utf8`; false when a byte sequence is invalid in
// the code page: text that must be taken whole or refused (a manifest).
bool DecodeDeviceText(std::string_view bytes, std::string& utf8);

// UTF-8 to device bytes; a character the code page cannot hold becomes '?'.
std::string Utf8ToDevice(std::string_view utf8);

// Converts `utf8` to the code page and stores it in the fixed area `field` of
// `capacity` bytes, cut so that the terminator fits and never in the middle of
// a character. Returns the bytes stored.
size_t StoreUtf8InField(std::string_view utf8, char* field, size_t capacity);

// Conversion between any two iconv encodings; false on an invalid sequence.
bool ConvertText(std::string_view from, std::string_view to, std::string_view in, std::string& out);

// `text` with every byte that starts no strict UTF-8 sequence replaced by
// U+FFFD: text from outside (a device's own name) made fit for UTF-8 output.
std::string ValidUtf8(std::string_view text);

// True when `text` is strict UTF-8 (RFC 3629) throughout: no overlong form,
// no surrogate, no code point above U+10FFFF.
bool IsUtf8(std::string_view text);

// True when every character of `utf8` exists in the device code page, so that
// nothing would become '?' on the way to the device.
bool DeviceCanHold(std::string_view utf8);

// The first `maxChars` characters of UTF-8 text.
std::string CutUtf8(std::string_view utf8, size_t maxChars);

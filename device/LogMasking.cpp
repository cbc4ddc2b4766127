/*
 * Holds the program-wide list of commands that carry a password, and masks that password in a log
 * line in place. MaskPassword finds the command's entry by a case-blind prefix, then walks
 * separators to the password's start.
 */
#include "device/LogMasking.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace {

// A function's own: the table's list is handed in during static initialisation.
std::vector<SecretValue>& Secrets() {
    static std::vector<SecretValue> secrets;
    return secrets;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is upper-cased, since the stored prefixes are upper case already:
        // "at$apn=" matches "AT$APN".
        if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

int PasswordValue(std::string_view command) {
    for (const SecretValue& secret : Secrets()) {
        if (StartsWithNoCase(command, secret.command)) return secret.value;
    }
    // 0 means no entry matched; value positions count from 1.
    return 0;
}

}  // namespace

void SetSecretValues(std::vector<SecretValue> values) {
    Secrets() = std::move(values);
}

const std::vector<SecretValue>& SecretValues() {
    return Secrets();
}

void MaskPassword(std::string_view command, char* line, LogLineKind kind) {
    const int passwordValue = PasswordValue(command);
    if (passwordValue == 0) return;

    char* value = std::strchr(line, kind == LogLineKind::Command ? '=' : ':');
    if (!value) return;
    ++value;
    // For value 3 in "CMD->AT$APN=cmnet,user,secret#": after '=' comes "cmnet", and two commas
    // later "secret".
    for (int skipped = 1; skipped < passwordValue; ++skipped) {
        value = std::strchr(value, ',');
        if (!value) return;
        ++value;
    }

    size_t length = std::strcspn(value, "\r\n");
    // Only a command keeps its closing '#': "secret#" becomes "******#".
    if (kind == LogLineKind::Command && length > 0 && value[length - 1] == '#') --length;
    std::memset(value, '*', length);
}

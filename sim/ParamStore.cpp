/*
 * Keeps the DTU parameters in a key-to-text map that starts from the factory table and can be tied
 * to a file. Attach loads the file over the defaults and remembers its path. From then on, each
 * Set, and each Erase that removes a key, makes Save write the whole map out again. Save writes to
 * a temporary file and renames it over the old one. A failure is passed to the sink only on the
 * first of a run of failed saves.
 */
#include "sim/ParamStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// One factory default: a key and the value text stored under it before any file is loaded.
struct FactoryValue {
    const char* key;
    const char* value;
};

// What a DTU leaves the factory with (the collection command list is empty).
constexpr FactoryValue kFactoryValues[] = {
    {"UART", "9600,8,0,1,0"}, {"DFI", "100"},
    {"APN", "CMNET,,"},       {"WKPH", "13812345678,,,,"},
    {"PSWDAUTH", "0,"},       {"DTUID", "00000000001,0"},
    {"DBGMODE", "0"},         {"HBTIME", "300"},
    {"HBHEAD", "@@,0"},       {"REDIALGAP", "8"},
    {"WKMODE", "0"},          {"PHNO", "13812345678"},
    {"MDBCOLL", "2,60"},      {"SERVER1", "TCP,192.168.1.1,6000"},
    {"SERVER2", "0,,"},       {"SERVER3", "0,,"},
    {"SERVER4", "0,,"},       {"SERVER5", "0,,"},
};

// The file holds one "key=value" line per key. Values are arbitrary bytes, so
// the four that would break the line structure are escaped.
std::string Escape(const std::string& raw) {
    // The backslash is escaped too, so Unescape can tell an escape from a stored backslash. For
    // example, a value "a\nb" with a real line feed is written as the five characters a, \, n and
    // b on one line.
    std::string out;
    for (char c : raw) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is. An unknown escape such as "\x" yields
        // just the character after the backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case '0':
                out += '\0';
                break;
            default:
                out += next;
        }
    }
    return out;
}

}  // namespace

// Every key in kFactoryValues has a value before Attach is called, so keys missing from a loaded
// file keep their factory value.
ParamStore::ParamStore() {
    for (const FactoryValue& entry : kFactoryValues) values[entry.key] = entry.value;
}

bool ParamStore::Attach(const std::string& file, std::string& error,
                        std::function<void(const std::string&)> saveErrorSink) {
    std::ifstream in(file, std::ios::binary);
    // A missing file (ENOENT, left by the failed open) is not an error: the store keeps its
    // defaults, and the first change creates the file.
    if (!in) {
        if (errno != ENOENT) {
            error = file + ": " + std::strerror(errno);
            return false;
        }
    } else {
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            // Lines without '=' or with an empty key are skipped. The split is at the first '=',
            // so a value that contains '=' stays whole. A later line for the same key replaces an
            // earlier one.
            if (eq == std::string::npos || eq == 0) continue;
            values[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
        }
        // Only bad() counts as failure; the failbit set when getline reaches the end of the file
        // is normal.
        if (in.bad()) {
            error = file + ": read error";
            return false;
        }
    }
    // The path is kept only after a successful load, so before that Save does nothing.
    path = file;
    onSaveError = std::move(saveErrorSink);
    return true;
}

const std::string* ParamStore::Find(const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void ParamStore::Set(const std::string& key, const std::string& value) {
    values[key] = value;
    Save();
}

void ParamStore::Erase(const std::string& key) {
    // Saves only when the key was actually present; erasing an absent key leaves the file
    // untouched.
    if (values.erase(key) > 0) Save();
}

void ParamStore::Save() {
    // With no file attached, changes live only in memory.
    if (path.empty()) return;
    std::ostringstream text;
    for (const auto& [key, value] : values) text << key << '=' << Escape(value) << '\n';
    // The temporary file sits next to the target, and rename replaces the target in one step, so a
    // reader sees either the old file or the new one.
    const std::string temporary = path + ".tmp";
    std::string failure;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.flush();
        // Checked after the flush so buffered write errors are caught; the block closes the stream
        // before the rename.
        if (!out) failure = temporary + ": cannot write";
    }
    if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
    }
    // The sink is called only when the previous save succeeded. saveError always ends up holding
    // this save's outcome, so one success resets it.
    if (!failure.empty() && saveError.empty() && onSaveError) onSaveError(failure);
    saveError = failure;
}

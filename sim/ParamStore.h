#pragma once

#include <functional>
#include <map>
#include <string>

// The simulated DTU's parameters: one raw value text per key, exactly as the
// last setting sent it (bytes in the device code page, never converted), so a
// write followed by a read gives the same bytes back.
//
// Keys are the command names ("UART", "SERVER3") and "MDBCMD1".."MDBCMD16" for
// the collection commands. With a file attached, every change is saved to it
// at once (written to a temporary file, then renamed over the old one).
class ParamStore {
public:
    // A factory-fresh device: the values a DTU leaves the factory with.
    ParamStore();

    // Loads `path` when it exists (its keys replace the defaults) and saves
    // every later change there. Returns false, with `error` set, when the file
    // exists but cannot be read. `onSaveError` hears of a save that failed
    // after the previous one succeeded (once per run of failures).
    bool Attach(const std::string& path, std::string& error,
                std::function<void(const std::string&)> onSaveError = {});

    // The stored value, or nullptr when the key has none.
    const std::string* Find(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    void Erase(const std::string& key);

    // False after a save failed; `SaveError` says why.
    bool Saved() const { return saveError.empty(); }
    const std::string& SaveError() const { return saveError; }

private:
    void Save();

    std::map<std::string, std::string> values;
    std::string path;
    std::string saveError;
    std::function<void(const std::string&)> onSaveError;
};

#pragma once
// The preferences store: values by key, each a text, a whole number or a
// float, kept in folder/prefs.json as
//   {"version": 1, "values": {"KEY": {"text": "..."} | {"whole": 3} | {"float": 0.25}}}
// so that each value's kind survives a reload. Keys may hold any characters.
//
// The stored file is never damaged: a save writes a temporary file of its
// own, flushes it to disk and renames it over the old one, then flushes the
// folder. A corrupt file is reported and left as it is until something new
// is saved, and then kept beside the new one as prefs.json.bad.
//
// Several processes may share one folder without losing each other's values:
// a save holds a lock on the folder, reads what is on disk and writes it back
// with this store's own changes (sets and removals since it was opened) on
// top; the last save of a key wins.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

class Prefs {
public:
    enum class Kind { None, Text, Whole, Float };

    static Prefs& instance();

    // Forgets the current values and reads folder/prefs.json. A missing file is
    // an empty store. A corrupt or unreadable one gives one log error naming the
    // file and the fault, and the store starts empty; reopening the same
    // unchanged corrupt file (a restart) does not report it again.
    void open(const std::filesystem::path& folder);
    // $XDG_DATA_HOME/thicket, else $HOME/.local/share/thicket.
    static std::filesystem::path defaultFolder();

    // A key that is absent or stored with another kind gives the fallback.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;

    // A set replaces any value of the key, whatever its kind.
    void setString(const std::string& key, std::string v);
    void setInt(const std::string& key, int v);
    // JSON has no NaN or infinity: such a value is refused with a log error.
    void setFloat(const std::string& key, float v);

    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clearAll();
    Kind kind(const std::string& key) const;

    // Writes only when something changed since the last load or save. Creates
    // the folder if needed. A failed write is logged once (until a save
    // succeeds or the fault changes) and the values stay in memory, still dirty. A store that was
    // never opened has no file and keeps its values in memory only.
    void save();
    bool dirty() const;
    // Saves, then forgets the folder and the values (a restart reopens).
    void close();

private:
    using Stored = std::variant<std::string, int, float>;

    void store(const std::string& key, Stored value);
    void load(const std::filesystem::path& file);
    // What another process may have saved since, with this store's changes on top.
    void mergeWithDisk();
    bool writeFile(const std::string& text, std::string& fault) const;
    void reportCorrupt(const std::filesystem::path& file, const std::string& contents, const std::string& fault);
    void reportWriteFailure(const std::string& fault);
    std::filesystem::path file() const;

    std::filesystem::path folder_;
    std::map<std::string, Stored> values_;
    // Sets (a value) and removals (none) since the last load or save.
    std::map<std::string, std::optional<Stored>> changes_;
    bool cleared_ = false;
    bool dirty_ = false;
    bool writeFailureReported_ = false;
    std::string reportedWriteFault_;
    // The last corrupt file reported, so that a restart on it stays quiet.
    std::filesystem::path reportedCorruptFile_;
    std::string reportedCorruptSignature_;
};

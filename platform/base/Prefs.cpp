/*
 * Holds typed values in memory and carries them to and from one JSON file. open() resets the state
 * and loads the file; the setters and remove() then update values_ and changes_ together and raise
 * dirty_. save() creates and locks the folder, merges changes_ into what the disk holds now, and
 * replaces the file through writeFile(). The change tracking is reset only after that replacement,
 * so a failed save can be repeated. Load and save share checkJsonText() and decodeDocument(), and
 * the faults they find go to the Log or, for a merge, lead to a copy of the file.
 */
#include "platform/base/Prefs.h"

#include "platform/base/JsonTextCheck.h"

#include "platform/base/Log.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Prefs::Stored and its map, for the helpers below.
using Stored = std::variant<std::string, int, float>;
using Values = std::map<std::string, Stored>;

constexpr const char* fileName = "prefs.json";
constexpr const char* tempFilePrefix = "prefs.json.tmp";  // a save's own: prefs.json.tmp.XXXXXX
constexpr const char* badFileName = "prefs.json.bad";
constexpr const char* folderName = "thicket";
// decodeDocument() accepts this number alone, so raising it turns every file already stored into a
// fault unless the older number is handled too.
constexpr int fileVersion = 1;
constexpr int indent = 2;

// These names are the stored format: changing one makes existing files unreadable to
// decodeDocument().
constexpr const char* versionKey = "version";
constexpr const char* valuesKey = "values";
constexpr const char* textKey = "text";
constexpr const char* wholeKey = "whole";
constexpr const char* floatKey = "float";

constexpr const char* expectedEntry =
    "expected an object with one member: \"text\" (a string), \"whole\" (a whole number) or \"float\" (a number)";

// Null means either an absent key or a value of another kind. The pointer leads into the map, so
// it is good only until that entry is replaced or erased; the getters copy from it at once.
template <class T>
const T* storedAs(const Values& values, const std::string& key)
{
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
std::string withoutExceptionTag(const std::string& message)
{
    // The tag is cut only when it opens the message, so a "] " further inside some other text does
    // not shorten it.
    auto close = message.find("] ");
    return message.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? message.substr(close + 2)
                                                                                     : message;
}

// The shortest text that reads back as v, carried as the double nearest that
// text so the file shows "0.1" rather than 0.10000000149011612. Falls back to
// v's exact value if that double would not narrow back to v.
double jsonNumberFor(float v)
{
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
    double nearest = 0.0;
    auto read = std::from_chars(buffer, written.ptr, nearest);
    // For 0.1f the text is "0.1", whose double narrows to the same bits, so 0.1 is written.
    // Comparing bits rather than values also keeps the sign of a negative zero.
    bool exact = read.ec == std::errc() && std::bit_cast<std::uint32_t>(float(nearest)) == std::bit_cast<std::uint32_t>(v);
    return exact ? nearest : double(v);
}

// Gives the one-member object that decodeEntry() requires, the member's name carrying the kind:
// the int 3 becomes {"whole": 3}. The final get<float> cannot throw, as the other two kinds have
// returned by then.
json entryFor(const Stored& value)
{
    if (auto text = std::get_if<std::string>(&value))
        return {{textKey, *text}};
    if (auto whole = std::get_if<int>(&value))
        return {{wholeKey, *whole}};
    return {{floatKey, jsonNumberFor(std::get<float>(value))}};
}

// Expects an integer. The library keeps large positive integers as unsigned, and reading those as
// signed would wrap: 18446744073709551615 would become -1 and pass the range test. Hence the
// separate branch.
bool fitsInt(const json& number)
{
    if (number.is_number_unsigned())
        return number.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
    const auto whole = number.get<std::int64_t>();
    return whole >= INT_MIN && whole <= INT_MAX;
}

// The member's name decides the kind, not the look of the number: {"float": 2} gives 2.0f, while
// {"whole": 2.0} is refused because the library holds 2.0 as floating point. Integers outside
// int's range are refused rather than wrapped.
std::optional<Stored> decodeEntry(const json& entry)
{
    if (!entry.is_object() || entry.size() != 1)
        return std::nullopt;
    const auto only = entry.begin();
    const std::string& kind = only.key();
    const json& value = only.value();
    if (kind == textKey && value.is_string())
        return value.get<std::string>();
    if (kind == wholeKey && value.is_number_integer()) {
        if (!fitsInt(value))
            return std::nullopt;
        return value.get<int>();
    }
    if (kind == floatKey && value.is_number()) {
        // Beyond float's range the narrowing itself is undefined: refuse it first.
        const float narrowed = narrowToFloat(value.get<double>());
        if (!std::isfinite(narrowed))
            return std::nullopt;
        return narrowed;
    }
    return std::nullopt;
}

// Fills `values` from the parsed document; returns what was wrong, or "" when nothing was.
std::string decodeDocument(const json& document, Values& values)
{
    if (!document.is_object())
        return "expected a JSON object at the top level";
    auto version = document.find(versionKey);
    if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != fileVersion)
        return quoted(versionKey) + ": expected " + std::to_string(fileVersion);
    auto entries = document.find(valuesKey);
    if (entries == document.end() || !entries->is_object())
        return quoted(valuesKey) + ": expected an object";
    // The first bad entry ends the loop with the earlier ones already in values. Callers therefore
    // pass a scratch map and drop it when a fault comes back.
    for (const auto& [key, entry] : entries->items()) {
        auto value = decodeEntry(entry);
        if (!value)
            return quoted(valuesKey) + "." + quoted(key) + ": " + expectedEntry;
        values.emplace(key, std::move(*value));
    }
    return "";
}

// Kinds are compared first, so the int 1 and the float 1 count as different and storing one over
// the other is a change. That test also guarantees that b holds a float when a does.
bool sameValue(const Stored& a, const Stored& b)
{
    if (a.index() != b.index())
        return false;
    if (auto fa = std::get_if<float>(&a)) // bitwise, so 0 and -0 differ
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// Held while a save reads, merges and replaces the file, so that two
// processes on one folder take turns. The folder itself is locked: no lock
// file is left beside the store.
class FolderLock {
public:
    // The folder must already exist. flock() waits until any other holder lets go, and a failure
    // at either step leaves fd_ at -1 for held() to report. O_CLOEXEC matters because a program
    // started meanwhile would inherit the descriptor and keep the lock alive.
    explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    // A copy would share the descriptor, and the first destructor to run would drop the lock while
    // the other object still counted on it.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// write() may take only part of the text, so data and left advance by what was accepted until
// nothing remains. A signal before any byte is written just repeats the call; a result of zero
// counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

// Under the lock no other save is under way: any temporary file is left by a crash.
void removeStaleTemporaries(const fs::path& folder)
{
    std::error_code ec;
    // With ec passed in, a folder that cannot be listed gives an empty loop instead of an
    // exception from the constructor.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix matches "prefs.json.tmp" and whatever follows it, but neither prefs.json nor
        // prefs.json.bad.
        if (name.rfind(tempFilePrefix, 0) == 0) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

} // namespace

Prefs& Prefs::instance()
{
    static Prefs prefs;
    return prefs;
}

fs::path Prefs::defaultFolder()
{
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / folderName;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".local" / "share" / folderName;
    // With neither variable usable, the result is relative to the working directory.
    return fs::path(folderName);
}

void Prefs::open(const fs::path& folder)
{
    // Changes not yet saved are dropped here. folder_ has to be set before file() is called below.
    // The record of the last corrupt file is deliberately not reset, because load() compares
    // against it.
    folder_ = folder;
    values_.clear();
    changes_.clear();
    cleared_ = false;
    dirty_ = false;
    writeFailureReported_ = false;
    reportedWriteFault_.clear();
    load(file());
}

fs::path Prefs::file() const
{
    return folder_ / fileName;
}

void Prefs::load(const fs::path& path)
{
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // Tested ahead of ec, since the status call may set ec for a missing file as well, and that
    // case is an empty store rather than a fault.
    if (status.type() == fs::file_type::not_found)
        return;
    if (ec) {
        reportCorrupt(path, "", "cannot be read: " + ec.message());
        return;
    }
    // Opening something like a named pipe could block waiting for a writer.
    if (status.type() != fs::file_type::regular) {
        reportCorrupt(path, "", "is not a regular file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    if (!in || in.bad()) {
        reportCorrupt(path, "", "cannot be read");
        return;
    }
    std::string text = contents.str();
    // Decoding goes into a local map, so a fault halfway through leaves values_ untouched.
    Values loaded;
    std::string fault;
    try {
        const auto textFault = checkJsonText(text);
        // The parser runs only on text that passed the raw check; malformed JSON then arrives as
        // an exception and becomes a fault like the others.
        fault = textFault ? textFault->fault : decodeDocument(json::parse(text), loaded);
    } catch (const json::exception& e) {
        fault = withoutExceptionTag(e.what());
    }
    if (!fault.empty()) {
        reportCorrupt(path, text, fault);
        return;
    }
    values_ = std::move(loaded);
    // After a good load the old report is forgotten, so the same corruption coming back later is
    // logged again.
    reportedCorruptFile_.clear();
    reportedCorruptSignature_.clear();
}

void Prefs::reportCorrupt(const fs::path& path, const std::string& contents, const std::string& fault)
{
    // The signature includes the whole text, so a file that was edited but is still broken is
    // reported anew. When the contents could not be read they are empty, and the fault alone tells
    // cases apart.
    std::string signature = fault + '\n' + contents;
    if (path == reportedCorruptFile_ && signature == reportedCorruptSignature_)
        return;
    reportedCorruptFile_ = path;
    reportedCorruptSignature_ = std::move(signature);
    Log::instance().error("preferences file \"" + path.string() + "\": " + fault +
                          "; starting with an empty store and leaving the file as it is until the next save, which keeps it as " + std::string(badFileName));
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const
{
    auto text = storedAs<std::string>(values_, key);
    return text ? *text : fallback;
}

int Prefs::getInt(const std::string& key, int fallback) const
{
    auto whole = storedAs<int>(values_, key);
    return whole ? *whole : fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) const
{
    auto real = storedAs<float>(values_, key);
    return real ? *real : fallback;
}

void Prefs::setString(const std::string& key, std::string v)
{
    store(key, std::move(v));
}

void Prefs::setInt(const std::string& key, int v)
{
    store(key, v);
}

void Prefs::setFloat(const std::string& key, float v)
{
    // The JSON library writes a non-finite number as null, which decodeEntry() refuses, so one
    // such value would make the entire file a fault at the next load.
    if (!std::isfinite(v)) {
        Log::instance().error("preferences: float for \"" + key + "\" is not a finite number; not stored");
        return;
    }
    store(key, v);
}

void Prefs::store(const std::string& key, Stored value)
{
    auto it = values_.find(key);
    // Setting an equal value records no change. The store stays clean, and at the next merge a
    // newer value from another process is kept for that key.
    if (it != values_.end() && sameValue(it->second, value))
        return;
    // changes_ takes a copy before the value is moved into values_; the other order would record
    // an emptied value.
    changes_.insert_or_assign(key, value);
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
}

bool Prefs::has(const std::string& key) const
{
    return values_.count(key) != 0;
}

void Prefs::remove(const std::string& key)
{
    if (values_.erase(key) != 0) {
        // The empty optional is what makes mergeWithDisk() erase the key from the disk's copy.
        // Without it the merge would bring the value back.
        changes_.insert_or_assign(key, std::nullopt);
        dirty_ = true;
    }
}

void Prefs::clearAll()
{
    if (values_.empty())
        return;
    values_.clear();
    // Earlier changes lose their meaning once cleared_ is set, since the merge then ignores the
    // disk's values. Later sets still land in values_, which is written as it stands.
    changes_.clear();
    cleared_ = true;
    dirty_ = true;
}

Prefs::Kind Prefs::kind(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return Kind::None;
    if (std::holds_alternative<std::string>(it->second))
        return Kind::Text;
    return std::holds_alternative<int>(it->second) ? Kind::Whole : Kind::Float;
}

void Prefs::save()
{
    if (!dirty_ || folder_.empty())
        return;
    std::error_code ec;
    // Comes before the lock, which opens the folder itself.
    fs::create_directories(folder_, ec);
    if (ec) {
        reportWriteFailure("cannot create the folder: " + ec.message());
        return;
    }
    // Held until save() returns, covering both the merge and the rename. Otherwise another process
    // could replace the file between the two, and its values would be lost.
    FolderLock lock(folder_);
    if (!lock.held()) {
        reportWriteFailure("cannot lock the folder: " + std::string(std::strerror(errno)));
        return;
    }
    // Has to run before writeFile(), whose own temporary file carries the same prefix.
    removeStaleTemporaries(folder_);
    mergeWithDisk();

    json entries = json::object();
    for (const auto& [key, value] : values_)
        entries[key] = entryFor(value);
    json document = {{versionKey, fileVersion}, {valuesKey, entries}};
    // Keys and texts that are not valid UTF-8 are written with replacement characters rather than not at all.
    std::string text = document.dump(indent, ' ', false, json::error_handler_t::replace) + "\n";
    std::string fault;
    if (!writeFile(text, fault)) {
        reportWriteFailure(fault);
        return;
    }
    // The early returns above skip these resets, so after a failure the same changes are merged
    // and written again by the next save.
    changes_.clear();
    cleared_ = false;
    dirty_ = false;
    writeFailureReported_ = false;
    reportedWriteFault_.clear();
}

void Prefs::mergeWithDisk()
{
    std::error_code ec;
    // With no regular file to merge, values_ is written unchanged.
    if (fs::status(file(), ec).type() != fs::file_type::regular)
        return;
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    Values onDisk;
    std::string fault;
    try {
        const std::string text = contents.str();
        const auto textFault = checkJsonText(text);
        // The order matters: a read failure is named before the text is examined, and the text is
        // parsed only when both earlier tests pass.
        fault = in.bad()      ? "cannot be read"
                : textFault ? textFault->fault
                            : decodeDocument(json::parse(text), onDisk);
    } catch (const json::exception& e) {
        fault = withoutExceptionTag(e.what());
    }
    if (!fault.empty()) {
        // What cannot be read is kept, not overwritten: the player may still want it.
        fs::copy_file(file(), folder_ / badFileName, fs::copy_options::overwrite_existing, ec);
        return;
    }
    // This follows the fault test so that an unreadable file is still copied aside even when a
    // clear is about to replace it.
    if (cleared_)
        return;
    // If the disk holds A=0, B=2 and C=3, and this store set A to 1 and removed B, the result is
    // A=1 and C=3.
    for (const auto& [key, change] : changes_) {
        if (change)
            onDisk.insert_or_assign(key, *change);
        else
            onDisk.erase(key);
    }
    // The getters may now return values another process saved, even for keys this store did not
    // touch.
    values_ = std::move(onDisk);
}

// A temporary file of this save's own, on disk before it replaces the store,
// and the folder's new entry on disk after.
bool Prefs::writeFile(const std::string& text, std::string& fault) const
{
    // mkostemp() needs the six X characters at the end and overwrites them in place, so temp holds
    // the real name afterwards. Staying in the same folder keeps the rename within one file
    // system.
    std::string temp = (folder_ / (std::string(tempFilePrefix) + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        fault = "cannot make a temporary file: " + std::string(std::strerror(errno));
        return false;
    }
    // Without the fsync the rename could reach the disk before the contents, leaving an incomplete
    // store after a power cut.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Runs even when writing failed, so the descriptor is not leaked, and its result counts
    // because some file systems report write errors only on close.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        fault = "cannot write \"" + temp + "\": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file().c_str()) != 0) {
        fault = "cannot replace it with \"" + temp + "\": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is already in place, so failing to open the folder does not fail the save.
    int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void Prefs::reportWriteFailure(const std::string& fault)
{
    if (writeFailureReported_ && fault == reportedWriteFault_)
        return;
    writeFailureReported_ = true;
    reportedWriteFault_ = fault;
    Log::instance().error("preferences file \"" + file().string() + "\" not saved: " + fault +
                          "; the values are kept in memory");
}

bool Prefs::dirty() const
{
    return dirty_;
}

void Prefs::close()
{
    // save() needs folder_ and values_, so it precedes their clearing. With folder_ empty, further
    // saves return at once.
    save();
    folder_.clear();
    values_.clear();
    dirty_ = false;
    writeFailureReported_ = false;
}

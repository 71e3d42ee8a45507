// The persistent key-value settings store (ints, floats and strings). The game saves its player
// data, rating counters and options here. JsonFileSettingsStore keeps one JSON file written
// atomically; MemorySettingsStore is for tests.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    [[nodiscard]] virtual bool HasKey(const std::string& key) const = 0;
    [[nodiscard]] virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    [[nodiscard]] virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    [[nodiscard]] virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes the values durable. Returns false (and logs) when that failed.
    virtual bool Save() = 0;
    // The stored value as JSON text and what kind of value it is ("a string", "a number", ...),
    // for messages about a value of the wrong kind. Empty texts when the key is absent.
    struct ValueText {
        std::string json;
        std::string kind;
    };
    [[nodiscard]] virtual ValueText DescribeValue(const std::string& key) const = 0;
};

// Values kept as JSON: numbers and strings under their keys. Safe to use from several threads
// (the player's record is written from a thread of its own). Typed reads are range-checked: a
// number that does not fit the asked type (1e20 for an int, 1e300 for a float) reads as the
// default, as a value of the wrong kind does.
class MemorySettingsStore : public SettingsStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Save() override {
        ++saveCount_;
        return true;
    }
    [[nodiscard]] ValueText DescribeValue(const std::string& key) const override;
    [[nodiscard]] int saveCount() const { return saveCount_; }
    // For tests, with no other thread writing.
    [[nodiscard]] const nlohmann::json& values() const { return values_; }
    // Any JSON value under `key`, as a hand-edited settings file may hold it (tests).
    void SetValue(const std::string& key, nlohmann::json value) {
        const std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
    }

protected:
    mutable std::mutex mutex_;  // guards values_
    nlohmann::json values_ = nlohmann::json::object();
    std::atomic<int> saveCount_ = 0;
};

// One JSON file, written through engine::WriteFileAtomically (a crash leaves the old or the new
// file whole). Loading:
//  - no file: start empty;
//  - a regular file read whole that is not a JSON object, or nests deeper than kMaxDepth, or is
//    larger than kMaxBytes: logged, started empty, and the file is kept aside as
//    "<name>.corrupt" ("<name>.corrupt.2", ... when that is taken; an earlier copy is never
//    replaced);
//  - a file that cannot be opened or read (permission, a link to nothing, a link loop, a FIFO,
//    a device, a folder), or an unreadable file that cannot be moved aside: logged, started
//    empty in memory, and the store never writes (Save() returns false), so the file is never
//    written over.
class JsonFileSettingsStore : public MemorySettingsStore {
public:
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr int kMaxDepth = 64;

    explicit JsonFileSettingsStore(std::filesystem::path file);
    bool Save() override;
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // Why this store will not write (empty when it will).
    [[nodiscard]] const std::string& saveRefusal() const { return saveRefusal_; }
    // Where an unreadable file was kept aside at load (empty when none was).
    [[nodiscard]] const std::filesystem::path& keptAside() const { return keptAside_; }

    // How deeply `text` nests arrays and objects (strings skipped); stops counting above `limit`.
    [[nodiscard]] static int NestingDepth(std::string_view text, int limit);
    // The values of a settings file's text; nothing, with `why` set, when the text is beyond the
    // bounds or not a JSON object.
    [[nodiscard]] static std::optional<nlohmann::json> ParseText(std::string_view text, std::string& why);
    // The text a save writes for these values (never throws on broken UTF-8 in a string).
    [[nodiscard]] static std::string WriteText(const nlohmann::json& values);

private:
    void Load();
    void KeepAside(const std::string& why);
    std::mutex saveMutex_;
    std::filesystem::path file_;
    std::filesystem::path keptAside_;
    std::string saveRefusal_;
    bool refusalLogged_ = false;
    // What the last save wrote (or the values as loaded, in the text a save writes) and the file
    // as it stood then: a save of the same text to a file nobody touched since is not written
    // again (each write syncs the file and its folder, and the game saves on every pause as well
    // as at quit).
    std::string written_;
    std::filesystem::file_time_type writtenTime_{};
    std::uintmax_t writtenSize_ = 0;
};

// The user's data directory: $KESTRUNE_DATA_DIR, else $XDG_DATA_HOME/kestrune, else
// ~/.local/share/kestrune.
[[nodiscard]] std::filesystem::path DefaultDataDirectory();
// Where the game keeps what it can fetch again (the remote values) for the data directory
// `dataDir`: $XDG_CACHE_HOME/kestrune, else ~/.cache/kestrune. A data directory of the run's
// own choosing (--data-dir, $KESTRUNE_DATA_DIR: a test, a copy on a stick) keeps its cache in
// its "cache" folder instead, so such a run leaves nothing in the user's folders.
[[nodiscard]] std::filesystem::path CacheDirectoryFor(const std::filesystem::path& dataDir);

}  // namespace engine

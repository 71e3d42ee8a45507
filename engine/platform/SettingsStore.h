// The persistent key-value settings store (ints, floats and strings). The game saves its player
// data, rating counters and options here. JsonFileSettingsStore keeps one JSON file written
// atomically; MemorySettingsStore is for tests.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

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
};

// Values kept as JSON: numbers and strings under their keys.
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
    bool Save() override { ++saveCount_; return true; }
    [[nodiscard]] int saveCount() const { return saveCount_; }
    [[nodiscard]] const nlohmann::json& values() const { return values_; }

protected:
    nlohmann::json values_ = nlohmann::json::object();
    int saveCount_ = 0;
};

// One JSON file. Loading an unreadable file logs an error, starts empty and keeps the file
// beside it as "<name>.corrupt"; saving writes "<name>.tmp", flushes it and renames it over the
// old file, so a crash leaves either the old or the new file whole.
class JsonFileSettingsStore : public MemorySettingsStore {
public:
    explicit JsonFileSettingsStore(std::filesystem::path file);
    bool Save() override;
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // Writes `text` to `target` atomically (temporary file, flush, rename). Returns false and
    // logs on failure; the previous file is then untouched.
    static bool WriteFileAtomically(const std::filesystem::path& target, const std::string& text);

private:
    void Load();
    std::filesystem::path file_;
};

// The user's data directory: $KESTRUNE_DATA_DIR, else $XDG_DATA_HOME/kestrune, else
// ~/.local/share/kestrune.
[[nodiscard]] std::filesystem::path DefaultDataDirectory();

}  // namespace engine

/*
 * Keeps the settings as one JSON object in memory and, for the file-backed store, loads it once at
 * construction and writes it back on Save. Reads and changes go through values_ under mutex_. Save
 * takes saveMutex_ first and mutex_ only while it turns the values into text, so other threads
 * wait for the dump but not for the disk. Loading ends with the file's values, with an empty
 * store, or with saveRefusal_ set, after which Save writes nothing for the rest of the run. The
 * functions at the end choose the data and cache folders from the environment.
 */
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <stdio.h>

#include <fmt/format.h>

#include "engine/core/Compat.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

// True for a value of any kind, null included, so a key can be present while GetInt still returns
// its default.
bool MemorySettingsStore::HasKey(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    return values_.contains(key);
}

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return defaultValue;
    // Tested before the signed case because is_number_integer() is true for unsigned values too:
    // 18446744073709551615 read as int64 would become -1 and pass the range check.
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(it->get<std::uint64_t>())
                   : defaultValue;
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v)
                                                                                            : defaultValue;
    }
    // A decimal number: whole part, when it fits (converting one that does not is undefined).
    const double d = it->get<double>();
    // The bounds lie one beyond int's because the cast drops the fraction: 2147483647.9 gives
    // 2147483647, while 2147483648.0 gives the default. The test is negated so that NaN, which
    // fails both comparisons, is turned away.
    if (!(d > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          d < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        return defaultValue;  // NaN and infinities too
    return static_cast<int>(d);
}

float MemorySettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return defaultValue;
    const double d = it->get<double>();
    // Checked as a double, before narrowing: converting a value beyond float's range is undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(d);
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void MemorySettingsStore::SetInt(const std::string& key, int value) {
    const std::lock_guard lock(mutex_);
    // Replaces whatever the key held, of any kind, and creates it when absent. Like every change
    // here it stays in memory until Save.
    values_[key] = value;
}
void MemorySettingsStore::SetFloat(const std::string& key, float value) {
    const std::lock_guard lock(mutex_);
    // Stored as a double, so 0.1f is saved as 0.10000000149011612 and GetFloat narrows it back to
    // the same float.
    values_[key] = value;
}
void MemorySettingsStore::SetString(const std::string& key, const std::string& value) {
    const std::lock_guard lock(mutex_);
    values_[key] = value;
}
void MemorySettingsStore::DeleteKey(const std::string& key) {
    const std::lock_guard lock(mutex_);
    values_.erase(key);
}
void MemorySettingsStore::DeleteAll() {
    const std::lock_guard lock(mutex_);
    // An empty object, not a default-constructed json: that would be null, which erase() throws on
    // and ParseText rejects when the saved file is loaded again.
    values_ = nlohmann::json::object();
}

SettingsStore::ValueText MemorySettingsStore::DescribeValue(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const char* kind = it->is_string()    ? "a string"
                       : it->is_number()  ? "a number"
                       : it->is_boolean() ? "true or false"
                       : it->is_null()    ? "null"
                       : it->is_array()   ? "a list"
                                          : "an object";
    return {it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kind};
}

JsonFileSettingsStore::JsonFileSettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// A single pass without recursion, so it can run on hostile depths before the parser does.
// {"a":[1,"]"]} gives 2, as the bracket in the string is skipped. Unbalanced brackets are not
// reported here; the parser rejects them.
int JsonFileSettingsStore::NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escape covers exactly one character: in "\\" the second backslash is used up, so
            // the quote after it does end the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, meaning only "too deep"; the rest of the text is not
            // scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Runs from the constructor, before another thread can hold the store, so it sets values_ without
// mutex_. Unusable content is moved aside and saving goes on; a file that could not be read stays
// in place and saving is refused.
void JsonFileSettingsStore::Load() {
    std::string text;
    const FileReadResult read = ReadRegularFile(file_, text, kMaxBytes);
    switch (read.status) {
        case FileReadStatus::Ok: break;
        // saveRefusal_ stays empty, so the first Save writes the file.
        case FileReadStatus::Missing: return;
        case FileReadStatus::TooLarge: KeepAside(read.error); return;
        case FileReadStatus::NotRegular:
        case FileReadStatus::Failed:
            saveRefusal_ = fmt::format("settings file {} {}", file_.string(), read.error);
            Log::Error(
                "Settings file {} {}. The game runs with fresh settings and will not save them, so the file "
                "is left as it is.",
                file_.string(), read.error);
            return;
    }
    std::string why;
    std::optional<nlohmann::json> parsed = ParseText(text, why);
    if (!parsed) {
        KeepAside(why);
        return;
    }
    values_ = std::move(*parsed);
    // The values as loaded count as written: a run that changes nothing (a returning player
    // who looks and quits) does not write and sync the file again at its end.
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file_, ec);
    // Skipped after an error: a successful file_size would clear ec and hide the failed time
    // lookup.
    const auto size = ec ? 0 : std::filesystem::file_size(file_, ec);
    if (ec) return;
    try {
        // The text a save would produce, not the text read, so a file formatted differently by
        // hand still compares as unchanged.
        written_ = WriteText(values_);
    } catch (const std::exception&) {
        written_.clear();  // broken UTF-8 in a value: the first save writes and says why
        return;
    }
    writtenTime_ = time;
    writtenSize_ = size;
}

std::optional<nlohmann::json> JsonFileSettingsStore::ParseText(std::string_view text, std::string& why) {
    if (text.size() > kMaxBytes) {
        why = fmt::format("it is larger than {} bytes", kMaxBytes);
        return std::nullopt;
    }
    // The writer of the first save recurses once per level, so a value nested 100,000 deep would
    // overflow the stack on every start: such a file is unreadable like any other.
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        why = fmt::format("it nests deeper than {} levels", kMaxDepth);
        return std::nullopt;
    }
    // With exceptions off, bad input comes back as a discarded value. Empty text is bad input too.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        why = "it is not valid JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        why = "it is not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

// Object keys are kept sorted, so equal values give equal text whatever order they were set in;
// Save's comparison relies on that.
std::string JsonFileSettingsStore::WriteText(const nlohmann::json& values) {
    // Strings come from outside (a language code, a player's name); broken UTF-8 in one must not
    // make the whole save throw.
    return values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Ends with either keptAside_ or saveRefusal_ set. After a successful move the original name is
// free for the next Save.
void JsonFileSettingsStore::KeepAside(const std::string& why) {
    // Numbered copies: an earlier unreadable file may still wait for someone to look at it.
    std::filesystem::path kept;
    int error = 0;
    for (int n = 1; n < 1000; ++n) {
        kept = file_;
        kept += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        // Never replaces an existing copy, also when another process makes one meanwhile.
        if (engine::RenameNoReplace(file_.c_str(), kept.c_str()) == 0) {
            keptAside_ = kept;
            Log::Error(
                "Settings file {} cannot be read ({}); starting with fresh settings. The unreadable file is "
                "kept as {}",
                file_.string(), why, kept.string());
            return;
        }
        // Read at once, before another call can change errno.
        error = errno;
        // EEXIST only means this number is taken. Another error, or 999 taken names, leads to the
        // refusal below.
        if (error != EEXIST) break;
    }
    saveRefusal_ = fmt::format("settings file {} could not be moved aside: {}", file_.string(), std::strerror(error));
    Log::Error(
        "Settings file {} cannot be read ({}), and moving it aside failed ({}). The game runs with fresh "
        "settings and will not save them, so the file is left as it is.",
        file_.string(), why, std::strerror(error));
}

bool JsonFileSettingsStore::Save() {
    // One save at a time (the player's record may be written from its own thread): each takes
    // the values as they stand when it starts, so the last to write holds the latest.
    const std::lock_guard saving(saveMutex_);
    // Counts calls, including those refused or skipped as unchanged.
    ++saveCount_;
    if (!saveRefusal_.empty()) {
        if (!refusalLogged_) Log::Error("Cannot save the settings: the {}; they are kept in memory only", saveRefusal_);
        refusalLogged_ = true;
        return false;
    }
    std::string text;
    try {
        const std::lock_guard lock(mutex_);
        text = WriteText(values_);
    } catch (const std::exception& e) {
        Log::Error("Cannot save the settings: {}", e.what());
        return false;
    }
    std::error_code ec;
    // Skipping needs the same text, time and size. If the file was deleted, the time lookup fails
    // and the save writes it again.
    if (!written_.empty() && text == written_) {
        const auto time = std::filesystem::last_write_time(file_, ec);
        if (!ec && time == writtenTime_) {
            const auto size = std::filesystem::file_size(file_, ec);
            if (!ec && size == writtenSize_) return true;
        }
    }
    std::string error;
    // Forgotten before writing, so after a failure the next Save tries again even with the same
    // text.
    written_.clear();
    if (!WriteFileAtomically(file_, text, &error)) {
        Log::Error("Cannot save the settings: {}", error);
        return false;
    }
    const auto time = std::filesystem::last_write_time(file_, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file_, ec);
    // The save has succeeded even if this lookup fails; written_ then stays empty and the next
    // Save simply writes again.
    if (!ec) {
        written_ = std::move(text);
        writtenTime_ = time;
        writtenSize_ = size;
    }
    return true;
}

namespace {

// $XDG_<kind>_HOME/kestrune, else ~/<fallback>/kestrune; empty without either.
std::filesystem::path XdgDirectory(const char* variable, const char* fallback) {
    // A variable set to an empty string counts as unset.
    if (const char* x = std::getenv(variable); x && *x) return std::filesystem::path(x) / "kestrune";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / fallback / "kestrune";
    return {};
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    // Used exactly as given, with no "kestrune" folder added.
    if (const char* d = std::getenv("KESTRUNE_DATA_DIR"); d && *d) return d;
    const std::filesystem::path xdg = XdgDirectory("XDG_DATA_HOME", ".local/share");
    // Without XDG_DATA_HOME and HOME this is relative to the working directory.
    return xdg.empty() ? std::filesystem::path(".kestrune") : xdg;
}

std::filesystem::path CacheDirectoryFor(const std::filesystem::path& dataDir) {
    // Paths are compared as text only, without resolving links. It is the folder that counts, not
    // how it was chosen: KESTRUNE_DATA_DIR naming the usual folder still gets the usual cache.
    const std::filesystem::path usual = XdgDirectory("XDG_DATA_HOME", ".local/share");
    std::filesystem::path cache = XdgDirectory("XDG_CACHE_HOME", ".cache");
    // Compared with a trailing separator on both: ".../kestrune/" is the same folder.
    if (!usual.empty() && !cache.empty() && (dataDir / "").lexically_normal() == (usual / "").lexically_normal())
        return cache;
    return dataDir / "cache";
}

}  // namespace engine

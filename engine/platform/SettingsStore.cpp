#include "engine/platform/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

bool MemorySettingsStore::HasKey(const std::string& key) const { return values_.contains(key); }

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return defaultValue;
    return it->get<int>();
}

float MemorySettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return defaultValue;
    return it->get<float>();
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void MemorySettingsStore::SetInt(const std::string& key, int value) { values_[key] = value; }
void MemorySettingsStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void MemorySettingsStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
void MemorySettingsStore::DeleteKey(const std::string& key) { values_.erase(key); }
void MemorySettingsStore::DeleteAll() { values_ = nlohmann::json::object(); }

JsonFileSettingsStore::JsonFileSettingsStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void JsonFileSettingsStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(ss.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        std::filesystem::path kept = file_;
        kept += ".corrupt";
        std::filesystem::rename(file_, kept, ec);
        Log::Error("Settings file {} is not a JSON object; starting empty, the unreadable file is kept as {}",
                   file_.string(), kept.string());
        return;
    }
    values_ = std::move(parsed);
}

bool JsonFileSettingsStore::WriteFileAtomically(const std::filesystem::path& target, const std::string& text) {
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("Cannot write {}: {}", tmp.string(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Log::Error("Writing {} failed; {} is unchanged", tmp.string(), target.string());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        Log::Error("Cannot replace {}: {}", target.string(), ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool JsonFileSettingsStore::Save() {
    ++saveCount_;
    return WriteFileAtomically(file_, values_.dump(2));
}

std::filesystem::path DefaultDataDirectory() {
    if (const char* d = std::getenv("KESTRUNE_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "kestrune";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/kestrune";
    return std::filesystem::path(".kestrune");
}

}  // namespace engine

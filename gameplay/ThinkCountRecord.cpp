/*
 * Converts the per-level count lists to JSON and CSV text and reads the JSON back. Load reads the
 * file and passes its text to FromJson, which checks each entry through ReadCounts and hands over
 * the result only when the whole document is good. Save and Export build their complete text in
 * memory first and then write it in one atomic step. CountsProblem holds the list-length rule that
 * reading and exporting share. A list that is absent stays distinct from a list of zeroes in JSON,
 * as null.
 */
#include "gameplay/ThinkCountRecord.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

// Counts {3, 0, 1} become "3,0,1", and an absent list becomes a single 0. A list that is present
// but empty adds nothing; Export refuses such a list before it gets here, while a direct ExportCsv
// call does not check.
void Join(std::string& out, const std::optional<std::vector<int>>& counts) {
    if (!counts) {
        out += '0';
        return;
    }
    for (size_t i = 0; i < counts->size(); ++i) {
        if (i) out += ',';
        out += std::to_string((*counts)[i]);
    }
}

// Empty when `counts` is none or holds one count per bucket; otherwise what is wrong with it.
std::string CountsProblem(const std::optional<std::vector<int>>& counts, size_t index, const char* key) {
    if (!counts || counts->size() == ThinkCountRecord::kCounts) return {};
    return "levelRecords[" + std::to_string(index) + "]." + key + " holds " + std::to_string(counts->size()) +
           " counts, not " + std::to_string(ThinkCountRecord::kCounts);
}

nlohmann::json CountsJson(const std::optional<std::vector<int>>& counts) {
    return counts ? nlohmann::json(*counts) : nlohmann::json(nullptr);
}

// A missing key and a null both succeed and leave `out` as it was, which is empty because FromJson
// passes a fresh LevelThinkRecord for each entry.
bool ReadCounts(const nlohmann::json& entry, const char* key, size_t index, std::optional<std::vector<int>>& out,
                std::string* error) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return true;
    if (!it->is_array()) {
        if (error)
            *error = "levelRecords[" + std::to_string(index) + "]." + key + " must be an array of counts or null";
        return false;
    }
    std::vector<int> counts;
    for (const auto& c : *it) {
        // The type test must come first, because get throws on a value that is not a number. The
        // range is tested in 64 bits before the narrowing below, so 2147483648 is refused instead
        // of wrapping to a negative int. A value such as 3.0 is refused too, since it parses as a
        // float.
        if (!c.is_number_integer() || c.get<long long>() < 0 || c.get<long long>() > INT32_MAX) {
            if (error)
                *error = "levelRecords[" + std::to_string(index) + "]." + key + " holds " + c.dump() + ", not a count";
            return false;
        }
        counts.push_back(c.get<int>());
    }
    // The length is checked on the local list, so `out` never receives a partial or wrongly sized
    // one.
    if (std::string problem = CountsProblem(counts, index, key); !problem.empty()) {
        if (error) *error = std::move(problem);
        return false;
    }
    out = std::move(counts);
    return true;
}

}  // namespace

// There is no header row, and entries follow in index order, so line k + 1 belongs to entry k. A
// record without levelRecords gives empty text.
std::string ThinkCountRecord::ExportCsv() const {
    std::string out;
    if (!levelRecords) return out;
    for (const LevelThinkRecord& r : *levelRecords) {
        Join(out, r.pickTileThinkCounts);
        out += ',';
        Join(out, r.match3ThinkCounts);
        out += '\n';
    }
    return out;
}

// All entries are checked before the file is touched, and the first problem found is the one
// reported, the pick list before the match-three list. Without levelRecords there is nothing to
// check and an empty file is written.
bool ThinkCountRecord::Export(const fs::path& projectRoot, std::string* error) const {
    if (levelRecords)
        for (size_t i = 0; i < levelRecords->size(); ++i) {
            const LevelThinkRecord& r = (*levelRecords)[i];
            std::string problem = CountsProblem(r.pickTileThinkCounts, i, "pickTileThinkCounts");
            if (problem.empty()) problem = CountsProblem(r.match3ThinkCounts, i, "match3ThinkCounts");
            if (!problem.empty()) {
                if (error) *error = std::string(kExportFile) + " not written: " + problem;
                return false;
            }
        }
    return engine::WriteFileAtomically(projectRoot / kExportFile, ExportCsv(), error);
}

std::string ThinkCountRecord::ToJson() const {
    // Starts as null, so a record without levelRecords is written as null and not as an empty
    // array. The ordered type keeps the keys in the order they are added.
    nlohmann::ordered_json records = nullptr;
    if (levelRecords) {
        records = nlohmann::ordered_json::array();
        for (const LevelThinkRecord& r : *levelRecords)
            records.push_back({{"pickTileThinkCounts", CountsJson(r.pickTileThinkCounts)},
                               {"match3ThinkCounts", CountsJson(r.match3ThinkCounts)}});
    }
    nlohmann::ordered_json doc;
    doc["levelRecords"] = std::move(records);
    return doc.dump();
}

bool ThinkCountRecord::FromJson(const std::string& text, ThinkCountRecord& into, std::string* error) {
    // The false turns off parser exceptions: malformed text comes back as a discarded value, which
    // the next test catches together with valid JSON that is not an object.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    ThinkCountRecord read;
    const auto it = doc.find("levelRecords");
    // A document without levelRecords, or with null there, is accepted and yields a record that
    // has no list at all; an empty array yields a list with no entries.
    if (it != doc.end() && !it->is_null()) {
        if (!it->is_array()) {
            if (error) *error = "levelRecords must be an array";
            return false;
        }
        read.levelRecords.emplace();
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            if (!entry.is_object()) {
                if (error) *error = "levelRecords[" + std::to_string(i) + "] must be an object";
                return false;
            }
            LevelThinkRecord r;
            if (!ReadCounts(entry, "pickTileThinkCounts", i, r.pickTileThinkCounts, error)) return false;
            if (!ReadCounts(entry, "match3ThinkCounts", i, r.match3ThinkCounts, error)) return false;
            read.levelRecords->push_back(std::move(r));
        }
    }
    into = std::move(read);
    return true;
}

bool ThinkCountRecord::Load(const fs::path& file, ThinkCountRecord& into, std::string* error) {
    std::string text, why;
    const engine::FileReadResult read = engine::ReadRegularFile(file, text, kMaxRecordBytes);
    // Success here also clears whatever `into` held before.
    if (read.status == engine::FileReadStatus::Missing) {
        into = ThinkCountRecord();
        return true;
    }
    // FromJson runs only after a good read, so `why` is filled exactly when the read was fine and
    // the parse failed; otherwise the message comes from the read.
    if (!read.ok() || !FromJson(text, into, &why)) {
        if (error) *error = file.string() + ": " + (read.ok() ? why : read.error);
        return false;
    }
    return true;
}

bool ThinkCountRecord::Save(const fs::path& file, std::string* error) const {
    return engine::WriteFileAtomically(file, ToJson(), error);
}

}  // namespace kestrune

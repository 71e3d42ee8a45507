/*
 * Parses a CSV term table into texts by term and language code, and answers lookups from it.
 * Loading from a file reads the text and hands it to the text parser, which settles the code of
 * each column before it stores any row. A lookup tries the current language, then the table's
 * first, then gives back the term itself. The free function does the same through the service of
 * the running engine.
 */
#include "engine/platform/Localization.h"

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A listed name gives its code; another gives its first two bytes in lower case, so "Dutch" gives
// "du". A code row in the table overrides either.
std::string CodeForName(const std::string& name) {
    static const std::map<std::string, std::string> known = {
        {"English", "en"},    {"French", "fr"},  {"German", "de"},     {"Spanish", "es"},  {"Italian", "it"},
        {"Portuguese", "pt"}, {"Russian", "ru"}, {"Vietnamese", "vi"}, {"Japanese", "ja"}, {"Korean", "ko"},
        {"Chinese", "zh"},    {"Turkish", "tr"}, {"Indonesian", "id"}, {"Thai", "th"},     {"Polish", "pl"}};
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    std::string code;
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
    // UTF-8 text can be where char is signed.
    for (char c : name.substr(0, 2)) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

// Drops line ends only, so spaces in a text survive. Without it the "\r" of a Windows line would
// stick to the last column.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

std::string TranslateTerm(const std::string& term) {
    const Engine* e = Engine::CurrentOrNull();
    const Localization* l = e ? e->GetService<Localization>() : nullptr;
    return l ? l->Translate(term) : term;
}

std::vector<std::string> CsvLocalization::SplitCsvLine(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    // Commas inside quotes are text: a,"b,c", gives the three fields a, b,c and an empty one.
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no comma after it, so it is added here. An empty line thus gives one
    // empty field, never an empty list.
    out.push_back(cur);
    return out;
}

bool CsvLocalization::LoadFromText(const std::string& csv, const std::string& sourceName) {
    std::istringstream in(csv);
    std::string line;
    if (!std::getline(in, line)) {
        Log::Error("Term table {} is empty", sourceName);
        return false;
    }
    auto header = SplitCsvLine(Trim(line));
    if (header.size() < 2) {
        Log::Error("Term table {} has no language columns", sourceName);
        return false;
    }
    std::vector<std::string> codes;
    for (size_t i = 1; i < header.size(); ++i) codes.push_back(CodeForName(header[i]));
    // Remembers where the second line starts, as only reading it tells whether it holds codes or
    // the first term.
    std::streampos afterHeader = in.tellg();
    if (std::getline(in, line)) {
        auto row = SplitCsvLine(Trim(line));
        if (!row.empty() && row[0].empty()) {  // a row of explicit codes
            // Column 0 is the key, so cell i belongs to codes[i - 1]. An empty cell keeps the code
            // derived from the name, and cells beyond the header are ignored.
            for (size_t i = 1; i < row.size() && i - 1 < codes.size(); ++i)
                if (!row[i].empty()) codes[i - 1] = row[i];
        } else {
            in.clear();
            in.seekg(afterHeader);
        }
    }
    // A further load replaces the list of codes but adds to the names and terms; for the same term
    // and code the later text wins.
    codes_ = codes;
    for (size_t i = 0; i < codes.size(); ++i) names_[codes[i]] = header[i + 1];
    while (std::getline(in, line)) {
        auto row = SplitCsvLine(Trim(line));
        if (row.empty() || row[0].empty()) continue;
        for (size_t i = 1; i < row.size() && i - 1 < codes.size(); ++i) terms_[row[0]][codes[i - 1]] = row[i];
    }
    // The language starts as "en"; if no known column has the current code, the table's first
    // language takes over.
    if (!codes_.empty() && names_.find(current_) == names_.end()) current_ = codes_.front();
    return true;
}

bool CsvLocalization::LoadFromFile(const std::string& path) {
    // Regular files only, size-limited: a term table that is a FIFO must not block the start.
    std::string text;
    const FileReadResult read = ReadRegularFile(path, text, kMaxTermTableBytes);
    if (!read.ok()) {
        Log::Error("Cannot read term table {}: {}", path, read.error);
        return false;
    }
    return LoadFromText(text, path);
}

std::string CsvLocalization::Translate(const std::string& term) const {
    auto it = terms_.find(term);
    if (it != terms_.end()) {
        auto jt = it->second.find(current_);
        // An empty cell counts as untranslated and goes on to the fallback.
        if (jt != it->second.end() && !jt->second.empty()) return jt->second;
        if (!codes_.empty()) {  // fall back to the first language of the table
            auto kt = it->second.find(codes_.front());
            if (kt != it->second.end() && !kt->second.empty()) return kt->second;
        }
    }
    // The insert succeeds only the first time, so a term looked up on every frame is logged once.
    if (reportedMissing_.insert(term).second) Log::Warning("No translation for term '{}'", term);
    return term;
}

std::string CsvLocalization::DisplayName(const std::string& code) const {
    auto it = names_.find(code);
    return it == names_.end() ? code : it->second;
}

bool CsvLocalization::SetLanguage(const std::string& code) {
    if (names_.find(code) == names_.end()) return false;
    current_ = code;
    return true;
}

void CsvLocalization::AddTerm(const std::string& term, const std::string& code, const std::string& text) {
    // A new code gets itself as display name, which also makes SetLanguage accept it.
    if (names_.find(code) == names_.end()) {
        codes_.push_back(code);
        names_[code] = code;
    }
    terms_[term][code] = text;
}

}  // namespace engine

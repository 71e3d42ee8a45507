// Translation of term keys into the current language, from a CSV term table:
//   Key,English,French,...          (header: "Key" then one column per language name)
//   ,en,fr,...                      (optional second row of language codes; else derived)
//   Menu/Play,Play,Jouer
// A missing term gives the key itself (and is logged once), so a gap is visible, never a crash.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Localization {
public:
    virtual ~Localization() = default;
    [[nodiscard]] virtual std::string Translate(const std::string& term) const = 0;
    [[nodiscard]] virtual std::string CurrentLanguageCode() const = 0;
    [[nodiscard]] virtual std::string DisplayName(const std::string& code) const = 0;
    [[nodiscard]] virtual std::vector<std::string> LanguageCodes() const = 0;
    // Returns false when the code is unknown; the language stays as it was.
    virtual bool SetLanguage(const std::string& code) = 0;
};

// The term in the current language of the running engine's Localization service (the term itself
// when no engine runs or none is registered). Screens and services both translate through it.
[[nodiscard]] std::string TranslateTerm(const std::string& term);

class CsvLocalization : public Localization {
public:
    CsvLocalization() = default;
    // Parses the table; returns false (and logs, naming `sourceName`) when it has no usable header.
    bool LoadFromText(const std::string& csv, const std::string& sourceName = "terms");
    static constexpr std::size_t kMaxTermTableBytes = 16u << 20;
    bool LoadFromFile(const std::string& path);

    std::string Translate(const std::string& term) const override;
    std::string CurrentLanguageCode() const override { return current_; }
    std::string DisplayName(const std::string& code) const override;
    std::vector<std::string> LanguageCodes() const override { return codes_; }
    bool SetLanguage(const std::string& code) override;
    // A term added at run time (tests, tools).
    void AddTerm(const std::string& term, const std::string& code, const std::string& text);

    // Splits one CSV line with quotes ("a ""b""" -> a "b").
    static std::vector<std::string> SplitCsvLine(const std::string& line);

private:
    std::vector<std::string> codes_;
    std::map<std::string, std::string> names_;                         // code -> display name
    std::map<std::string, std::map<std::string, std::string>> terms_;  // term -> code -> text
    std::string current_ = "en";
    mutable std::set<std::string> reportedMissing_;
};

}  // namespace engine

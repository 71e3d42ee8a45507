// The term table: every row translated into every language, the catalogue offering exactly the
// table's languages, and every term the game's code asks for present in the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "content/CatalogueLoader.h"
#include "engine/platform/Localization.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
// Holds Terms.csv against three sources: its own layout, the languages offered by the catalogue,
// and the terms found in the source code. ReadTable parses the file line by line into a Table,
// TermsUsedInCode scans the C++ files below kRoot with a regular expression, and the tests compare
// the results. The tests share just the two path constants and read the files anew, so their order
// does not matter. KESTRUNE_SOURCE_DIR must be defined by the build.
const fs::path kRoot = KESTRUNE_SOURCE_DIR;
const fs::path kTable = kRoot / "Assets" / "Localization" / "Terms.csv";

// A file that cannot be opened gives an empty string, not an error. For the table this shows up
// later, when ReadTable finds no languages.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// names[i], codes[i] and the i-th text of a row belong to the same language, because the key
// column is dropped from all three. ReadTable does not fail on a bad row but notes it in problems,
// and the caller has to report those.
struct Table {
    std::vector<std::string> names, codes;
    std::map<std::string, std::vector<std::string>> rows;  // key -> one text per language
    std::vector<std::string> problems;
};

Table ReadTable() {
    Table t;
    std::istringstream in(ReadFile(kTable));
    std::string line;
    // Counts blank lines too, so the number in a problem text is the line an editor shows. Lines
    // are cut before the cells are split, so a text cannot span two lines.
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // With a CRLF file the last column would otherwise keep the '\r': its language code would
        // not match the catalogue's, and an empty last text would pass as filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells = engine::CsvLocalization::SplitCsvLine(line);
        if (n == 1) {
            t.names.assign(cells.begin() + 1, cells.end());
            continue;
        }
        if (n == 2) {
            t.codes.assign(cells.begin() + 1, cells.end());
            continue;
        }
        // This check comes after the two header lines because the code line may have an empty
        // first cell.
        if (cells.empty() || cells[0].empty()) continue;
        // With 6 languages a row needs 7 cells; one with 6 is reported as having 5 texts. The row
        // is stored all the same, so its terms still count as present.
        if (cells.size() != t.names.size() + 1)
            t.problems.push_back("line " + std::to_string(n) + " (" + cells[0] + ") has " +
                                 std::to_string(cells.size() - 1) + " texts for " + std::to_string(t.names.size()) +
                                 " languages");
        // emplace leaves an existing key alone, so the first of two equal terms keeps its texts
        // and the second is only reported.
        if (!t.rows.emplace(cells[0], std::vector<std::string>(cells.begin() + 1, cells.end())).second)
            t.problems.push_back("term " + cells[0] + " is listed twice");
    }
    return t;
}

TEST(TermTable, EveryTermIsTranslatedIntoEveryLanguage) {
    const Table t = ReadTable();
    for (const std::string& p : t.problems) ADD_FAILURE() << p;
    ASSERT_GE(t.names.size(), 6u);
    ASSERT_EQ(t.codes.size(), t.names.size());
    EXPECT_EQ(std::set<std::string>(t.codes.begin(), t.codes.end()).size(), t.codes.size()) << "a language code twice";
    // The double bound keeps codes[i] valid for a row that is too long; a wrong width has already
    // been reported through problems.
    for (const auto& [key, texts] : t.rows)
        for (size_t i = 0; i < texts.size() && i < t.codes.size(); ++i)
            EXPECT_FALSE(texts[i].empty()) << key << " has no " << t.codes[i] << " text";
}

TEST(TermTable, TheSettingsOfferExactlyTheTableLanguages) {
    const Table t = ReadTable();
    GameInformation info;
    ASSERT_TRUE(CatalogueLoader::Load(kRoot, info).ok());
    // Compares two vectors, so the order of the languages has to agree as well, not just the set.
    EXPECT_EQ(info.allLanguageCodes, t.codes);
    engine::CsvLocalization words;
    ASSERT_TRUE(words.LoadFromFile(kTable.string()));
    std::set<std::string> shown;
    for (const std::string& code : info.allLanguageCodes) {
        EXPECT_TRUE(words.SetLanguage(code)) << code;
        shown.insert(words.DisplayName(code));
        EXPECT_NE(words.Translate("Level"), "") << code;
    }
    EXPECT_EQ(shown.size(), info.allLanguageCodes.size()) << "two languages show the same name";
}

// Terms named in code anywhere in the game's folders: Translate("term"), SetTerm("term"), the
// tutorial's Say("term"), the scene kit's AddTermLabel / AddTermButton(parent, "Name", "term", …);
// and the chapters' terms.
std::set<std::string> TermsUsedInCode() {
    std::set<std::string> used;
    // Group 1 takes the sole argument of a direct call, group 2 the third argument of AddTermLabel
    // or AddTermButton. SetTerm("Menu/Play") gives Menu/Play. A term held in a variable, a literal
    // with a backslash, or a first argument containing a comma is not matched.
    const std::regex call(
        R"re((?:Translate|SetTerm|Say)\(\s*"([^"\\]+)"\s*\)|AddTerm(?:Label|Button)\([^,;]+,\s*"[^"]*",\s*"([^"\\]+)")re");
    for (const char* dir : {"app", "ui", "gameplay", "tutorial", "services", "data", "content"}) {
        // Iterating over a folder that does not exist would throw.
        if (!fs::is_directory(kRoot / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            // Must be a named local: the regex matches hold iterators into this string.
            const std::string text = ReadFile(entry.path());
            for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m)
                used.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        }
    }
    // Chapter terms come from the catalogue's data, so the scan cannot see them. If the catalogue
    // fails to load they are left out here; the language test asserts that it loads.
    GameInformation info;
    if (CatalogueLoader::Load(kRoot, info).ok())
        for (const ChapterInfo& c : info.chapterInfos) {
            used.insert(c.chapterNameTerm);
            used.insert(c.chapterDescriptionTerm);
        }
    return used;
}

// Works in one direction: a term in the table that nothing asks for is not reported.
TEST(TermTable, EveryTermTheGameAsksForIsInTheTable) {
    const Table t = ReadTable();
    const std::set<std::string> used = TermsUsedInCode();
    EXPECT_GE(used.size(), 40u);  // the scan found the screens' terms at all
    for (const std::string& term : used)
        EXPECT_TRUE(t.rows.count(term)) << "term \"" << term << "\" is not in Terms.csv";
}

}  // namespace
}  // namespace kestrune::test

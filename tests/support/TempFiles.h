// Files for tests: a fresh temporary folder removed with everything in it, and whole-file
// write and read helpers that create folders as needed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
[[nodiscard]] std::string ReadFile(const std::filesystem::path& file);
// Names of the entries of `folder`, sorted.
[[nodiscard]] std::vector<std::string> ListFolder(const std::filesystem::path& folder);

}  // namespace kestrune::test

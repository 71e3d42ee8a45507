// Test level images and temporary folders.
#include "tests/content/TestImages.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrune::test {

engine::Picture LevelImage(int layers, const std::vector<Cell>& tiles, int width, int height) {
    engine::Picture p(width >= 0 ? width : 9 * layers, height, kWhite);
    for (const Cell& c : tiles) p.SetPixel(9 * c.layer + c.x, c.y, kBlack);
    return p;
}

std::vector<Cell> Full(int layer, engine::Vec2Int size) {
    std::vector<Cell> cells;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) cells.push_back({layer, x, y});
    return cells;
}

std::vector<Cell> Concat(std::vector<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

LevelInfo MakeLevel(const engine::Picture& image, AlternateType alternate) {
    LevelInfo level;
    level.levelImage = image;
    level.alternateType = alternate;
    level.MakeMatrixs();
    return level;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kestrune::test

/*
 * Writes a small content tree into a new temporary directory on the first call and hands later
 * calls the same path. That first call also limits console logging to errors, so targets that need
 * no files call it too.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <stdlib.h>

#include "content/LevelInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace kestrune::fuzz {

const std::filesystem::path& ContentRoot() {
    static const std::filesystem::path root = [] {
        // Problems are the point of a fuzz run; printing each would only slow it down.
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
        // afterwards it holds the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        std::filesystem::path dir = pattern;
        engine::Picture image(18, 9, engine::Rgba8{255, 255, 255, 255});
        // Black pixels run from (0, 0) to (8, 8), so columns 9 to 17 stay white.
        for (int i = 0; i < 9; ++i) image.SetPixel(i, i, engine::Rgba8{0, 0, 0, 255});
        if (!LevelInfo::SaveLevelImagePng(image, dir / "Images/L.png")) abort();
        // levelImage must match the path saved above, relative to the root.
        const char* record = R"({"index":1,"levelImage":"Images/L.png","displayIn3D":false,"alternateType":"Both",)"
                             R"("unknownTileCount":0,"usedTileTypeCount":1,"minNumberOfTileComboStayOn2Layer":0,)"
                             R"("minNumberOfTileComboStayOn3Layer":0})";
        if (!engine::WriteFileAtomically(dir / "Assets/_Kestrune/Levels/Infos/LevelInfo1.asset", record)) abort();
        if (!engine::WriteFileAtomically(dir / "Assets/config.json", R"({"links":{},"store":{}})")) abort();
        return dir;
    }();
    return root;
}

}  // namespace kestrune::fuzz

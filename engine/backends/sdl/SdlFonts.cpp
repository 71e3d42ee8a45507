/*
 * Text sizes and white text surfaces come from SDL_ttf faces, opened on first request and cached
 * by name, pixel size and boldness. A measuring call rounds its size to whole pixels and asks Get,
 * which starts SDL_ttf if needed, looks in the cache and otherwise lets Open read the file. When a
 * face fails, Open goes back through Get for a default one. If that gives null too, or SDL_ttf
 * cannot start, the built-in bitmap font does the measuring.
 */
#include "engine/backends/sdl/SdlFonts.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>

#include "engine/backends/sdl/SdlLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

// Every SDL_ttf function the fonts and the devices call; the table's members are the functions'
// names without "TTF_".
#define KESTRUNE_TTF_FUNCTIONS(X) \
    X(Init) X(Quit) X(OpenFontRW) X(CloseFont) X(FontLineSkip) X(SizeUTF8) X(RenderUTF8_Blended)

struct SdlFonts::TtfApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member; it is no expression.
#define KESTRUNE_TTF_MEMBER(name) decltype(&TTF_##name) name = nullptr;
    KESTRUNE_TTF_FUNCTIONS(KESTRUNE_TTF_MEMBER)
#undef KESTRUNE_TTF_MEMBER
    std::string error;  // why it is not there; empty when it is
};

namespace {

#ifdef __EMSCRIPTEN__
const SdlFonts::TtfApi& TheTtf(const std::string&) {
    static const SdlFonts::TtfApi api = [] {
        SdlFonts::TtfApi t;
#define KESTRUNE_TTF_TAKE(name) t.name = &TTF_##name;
        KESTRUNE_TTF_FUNCTIONS(KESTRUNE_TTF_TAKE)
#undef KESTRUNE_TTF_TAKE
        return t;
    }();
    return api;
}
#else
SdlFonts::TtfApi LoadTtf(const std::string& file) {
    // The function names come from the member names, so "Init" is looked up as "TTF_Init". One
    // missing name sets the table's error, and Start then refuses the whole table.
    return LoadFunctions<SdlFonts::TtfApi>(file, "text", [](void* lib, SdlFonts::TtfApi& t, std::string& missing) {
#define KESTRUNE_TTF_FIND(name) FindInLibrary(lib, "TTF_" #name, t.name, missing);
        KESTRUNE_TTF_FUNCTIONS(KESTRUNE_TTF_FIND)
#undef KESTRUNE_TTF_FIND
    });
}

// LoadOnce keeps the table until the process ends, so the pointer Start stores in ttf_ stays
// valid.
const SdlFonts::TtfApi& TheTtf(const std::string& file) { return LoadOnce(file, LoadTtf); }
#endif

}  // namespace

SdlFonts::SdlFonts(std::filesystem::path assetRoot, std::string ttfLibrary)
    : root_(std::move(assetRoot)), library_(std::move(ttfLibrary)) {}

SdlFonts::~SdlFonts() {
    for (auto& [key, f] : open_)
        if (f) ttf_->CloseFont(f);
    if (ttfReady_) ttf_->Quit();
}

bool SdlFonts::Start() const {
    if (tried_) return ttfReady_;
    // Set before the attempt, so a failed load or start is remembered, not repeated and logged
    // again for every text.
    tried_ = true;
    ttf_ = &TheTtf(library_);
    if (!ttf_->error.empty()) {
        Log::Error("Text is drawn with the built-in font: {}", ttf_->error);
        return false;
    }
    // SDL_ttf counts its users: every TTF_Init here is matched by the TTF_Quit above.
    if (ttf_->Init() == 0) ttfReady_ = true;
    else Log::Error("SDL_ttf could not start ({}): text is drawn with the built-in font", SDL_GetError());
    return ttfReady_;
}

SDL_Surface* SdlFonts::RenderWhite(TTF_Font* font, const char* utf8) const {
    return font && ttfReady_ ? ttf_->RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255}) : nullptr;
}

std::filesystem::path SdlFonts::DefaultFontFile(bool bold) {
    return bold ? "Assets/Fonts/DejaVuSans-Bold.ttf" : "Assets/Fonts/DejaVuSans.ttf";
}

std::filesystem::path SdlFonts::Resolve(std::string_view font, bool bold) const {
    if (font.empty()) return root_ / DefaultFontFile(bold);
    std::filesystem::path p(font);
    // Boldness does not change the file of a named font; it only chooses between the default
    // faces.
    return p.is_absolute() ? p : root_ / p;
}

TTF_Font* SdlFonts::Get(std::string_view font, int size, bool bold) const {
    // The size is tested first, so a size of 0 loads nothing. The null also keeps callers from
    // dividing by a zero pixel size.
    if (size <= 0 || !Start()) return nullptr;
    auto it = open_.find(Query{font, size, bold});
    if (it != open_.end()) return it->second;
    TTF_Font* f = Open(font, size, bold);
    // A null result is stored too, so a face that failed is not tried again at every lookup.
    open_.emplace(Key{std::string(font), size, bold}, f);
    return f;
}

TTF_Font* SdlFonts::Open(std::string_view font, int size, bool bold) const {
    std::string file = Resolve(font, bold).string();
    std::string why;
    auto bytes = files_.find(file);
    if (bytes == files_.end()) {
        std::string read;
        FileReadResult r = ReadRegularFile(file, read);
        if (r.ok()) bytes = files_.emplace(file, std::move(read)).first;
        else why = r.error;
    }
    // True for bytes cached earlier and for those just read. A failed read stores nothing and
    // leaves its reason in `why`.
    if (bytes != files_.end()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
        // The font owns (and closes) the memory stream, not the bytes.
        if (TTF_Font* f = rw ? ttf_->OpenFontRW(rw, 1, size) : nullptr) return f;
        why = SDL_GetError();
    }
    // Keyed by resolved path, so one bad file asked for at several sizes is logged once.
    if (!reported_[file]) {
        reported_[file] = true;
        Log::Error("Font '{}' could not be loaded ({}); using the default font", file, why);
    }
    // Fall back to the default face (and it, failing, to the bitmap font).
    if (!font.empty()) return Get("", size, bold);
    // Reached only when the default face itself failed. Each retry drops one thing, first the
    // name, then bold, so the recursion ends in null.
    if (bold) return Get("", size, false);
    return nullptr;
}

float SdlFonts::MeasureWidth(const std::string& font, std::string_view utf8, float size, bool bold) const {
    int px = static_cast<int>(std::lround(size));
    TTF_Font* f = Get(font, px, bold);
    if (!f) return bitmap_.MeasureWidth(font, utf8, size, bold);
    measureBuffer_.assign(utf8);
    int w = 0, h = 0;
    if (ttf_->SizeUTF8(f, measureBuffer_.c_str(), &w, &h) != 0) return bitmap_.MeasureWidth(font, utf8, size, bold);
    // Scales the whole-pixel measurement back to the size asked for: at size 12.4 the face is
    // opened at 12, and a width of 60 becomes 62.
    return static_cast<float>(w) * size / static_cast<float>(px);
}

void SdlFonts::OpenAhead(const std::vector<FontSize>& sizes) const {
    for (const FontSize& s : sizes) (void)Get(s.font, s.pixels, s.bold);
}

// Takes no boldness and asks for the regular face, scaling its line skip as MeasureWidth scales
// widths.
float SdlFonts::LineHeight(const std::string& font, float size) const {
    int px = static_cast<int>(std::lround(size));
    TTF_Font* f = Get(font, px, false);
    if (!f) return bitmap_.LineHeight(font, size);
    return static_cast<float>(ttf_->FontLineSkip(f)) * size / static_cast<float>(px);
}

}  // namespace engine

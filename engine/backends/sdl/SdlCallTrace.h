// Records the SDL calls of the game's renderer for `kestrune --benchmark --record-sdl FILE`, so
// a bare SDL2 program (bare_sdl_replay) can make exactly those calls with exactly those textures
// and be the benchmark's yardstick. Every texture the device makes is kept (pixels, format) from
// the start, since a recorded frame may draw one made long before; calls are kept only while
// recording. See SdlTraceFormat.h for the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/SdlTraceFormat.h"

struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Vertex;

namespace engine {

class SdlCallTrace {
public:
    // A texture made from these pixels (copied); `fromSurface`: by SDL_CreateTextureFromSurface.
    void Made(SDL_Texture* texture, const void* pixels, int pitch, std::uint32_t format, int width, int height,
              bool fromSurface);

    // The hints' values as they are now (set by the game or its environment), for the replay.
    void NoteHints(const char* const* names, std::size_t count);

    void SetRecording(bool on) { recording_ = on; }
    [[nodiscard]] bool recording() const { return recording_; }
    void BeginFrame(int width, int height);

    void Clip(const SDL_Rect* clip);
    void DrawBlend(int mode);
    void DrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void Clear();
    void ColorMod(SDL_Texture* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void AlphaMod(SDL_Texture* texture, std::uint8_t a);
    void FillRect(const SDL_FRect& dst);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip, bool ex);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* four);

    [[nodiscard]] std::size_t frames() const { return frames_.size(); }
    // Writes the file (whole, then renamed into place); false with `error` set when it cannot.
    bool Write(const std::filesystem::path& file, std::string* error) const;

private:
    struct Texture {
        sdltrace::TextureHeader header{};
        std::vector<std::uint8_t> pixels;
        bool drawn = false;  // in a recorded frame: written to the file
    };
    std::uint32_t IdOf(SDL_Texture* texture);
    sdltrace::Op& Add(sdltrace::Call call);

    std::vector<sdltrace::Hint> hints_;
    bool recording_ = false;
    int width_ = 0, height_ = 0;
    std::unordered_map<SDL_Texture*, std::uint32_t> ids_;  // the texture each pointer is now
    std::vector<Texture> textures_;                        // by id - 1
    struct Frame {
        std::vector<sdltrace::Op> ops;
        std::vector<std::uint8_t> vertices;  // four SDL_Vertex per Geometry op, in order
    };
    std::vector<Frame> frames_;
};

}  // namespace engine

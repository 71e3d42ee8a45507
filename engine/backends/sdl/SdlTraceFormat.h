// The file `kestrune --benchmark --record-sdl FILE` writes and `bare_sdl_replay FILE` plays: the
// SDL calls the game's renderer made in each counted frame, and every texture those frames
// draw, with its pixels, format, blend and scale mode. Plain structs, written as they are in
// memory (the file is read back on the machine that wrote it), so the bare program needs only
// this header and SDL.
//
//   Header, then `hints` times Hint, then `textures` times (TextureHeader, height * pitch bytes of pixels),
//   then `frames` times (FrameHeader, `ops` times (Op, and for Geometry four SDL_Vertex)).
#pragma once

#include <cstdint>

namespace engine::sdltrace {

inline constexpr char kMagic[8] = {'K', 'S', 'D', 'L', 'T', 'R', 'C', '1'};

struct Header {
    char magic[8];
    std::uint32_t width, height;  // the renderer's output, pixels
    std::uint32_t hints, textures, frames;
};

// A hint the game set that changes how SDL draws (the replay sets it too, before its window).
struct Hint {
    char name[64];
    char value[32];
};

struct TextureHeader {
    std::uint32_t id;           // 1, 2, ...: what Op::texture names
    std::uint32_t fromSurface;  // 1: made by SDL_CreateTextureFromSurface of these pixels
    std::uint32_t format;       // SDL_PixelFormatEnum of the pixels
    std::uint32_t width, height, pitch;
    std::uint32_t blendMode, scaleMode;  // SDL_BlendMode, SDL_ScaleMode
};

enum class Call : std::uint8_t {
    SetClip,    // SDL_RenderSetClipRect(src)
    NoClip,     // SDL_RenderSetClipRect(null)
    DrawBlend,  // SDL_SetRenderDrawBlendMode(mode)
    DrawColor,  // SDL_SetRenderDrawColor(r, g, b, a)
    Clear,      // SDL_RenderClear
    ColorMod,   // SDL_SetTextureColorMod(texture, r, g, b)
    AlphaMod,   // SDL_SetTextureAlphaMod(texture, a)
    FillRect,   // SDL_RenderFillRectF(dst)
    Copy,       // SDL_RenderCopyF(texture, hasSource ? src : null, dst)
    CopyEx,     // SDL_RenderCopyExF(texture, hasSource ? src : null, dst, 0, null, mode)
    Geometry,   // SDL_RenderGeometry(texture or null, four vertices, 0 1 2 0 2 3)
};

struct Op {
    Call call;
    std::uint8_t r, g, b, a;
    std::uint8_t hasSource;
    std::uint8_t pad[2];
    std::uint32_t mode;     // blend mode or flip
    std::uint32_t texture;  // 0: none
    std::int32_t src[4];    // x, y, w, h
    float dst[4];           // x, y, w, h
};

struct FrameHeader {
    std::uint32_t ops;
};

}  // namespace engine::sdltrace

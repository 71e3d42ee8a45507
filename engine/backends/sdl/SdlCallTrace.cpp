/*
 * Gathers textures, hints and renderer calls in memory and turns them into one binary trace. Made
 * gives each usable texture an id even while recording is off; while it is on, the draw methods
 * add ops to the newest frame and name textures by that id. Looking an id up also marks the
 * texture as drawn, and Write puts out only the marked ones. BeginFrame has to come before a
 * frame's calls, or they join the frame before.
 */
#include "engine/backends/sdl/SdlCallTrace.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Files.h"

namespace engine {

void SdlCallTrace::Made(SDL_Texture* texture, const void* pixels, int pitch, std::uint32_t format, int width,
                        int height, bool fromSurface) {
    if (!texture || !pixels || pitch <= 0 || width <= 0 || height <= 0) return;
    Texture t;
    // Ids count from 1, so 0 can stand for no texture: the first one made is id 1 at textures_[0].
    t.header.id = static_cast<std::uint32_t>(textures_.size() + 1);
    t.header.fromSurface = fromSurface ? 1 : 0;
    t.header.format = format;
    t.header.width = static_cast<std::uint32_t>(width);
    t.header.height = static_cast<std::uint32_t>(height);
    t.header.pitch = static_cast<std::uint32_t>(pitch);
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    // Whole rows are copied, padding included, so the caller's buffer must hold pitch * height
    // bytes: 256 * 64 is 16384.
    t.pixels.assign(bytes, bytes + static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
    // SDL may hand out a freed texture's address again. The pointer then moves to the new id,
    // while ops already recorded keep the old one, whose pixels stay in textures_.
    ids_[texture] = t.header.id;
    textures_.push_back(std::move(t));
}

void SdlCallTrace::NoteHints(const char* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const char* value = SDL_GetHint(names[i]);
        if (!value) continue;
        sdltrace::Hint h{};
        std::snprintf(h.name, sizeof h.name, "%s", names[i]);
        std::snprintf(h.value, sizeof h.value, "%s", value);
        hints_.push_back(h);
    }
}

// Returns 0 for null and for a texture Made did not keep. The first lookup freezes the modes and
// sets drawn, so callers test recording_ first: a lookup outside a recording would put an unused
// texture in the file.
std::uint32_t SdlCallTrace::IdOf(SDL_Texture* texture) {
    if (!texture) return 0;
    auto found = ids_.find(texture);
    if (found == ids_.end()) return 0;
    Texture& t = textures_[found->second - 1];
    if (!t.drawn) {
        // Its modes as they are when a recorded frame first draws it (set after it was made).
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_GetTextureScaleMode(texture, &scale);
        t.header.blendMode = static_cast<std::uint32_t>(blend);
        t.header.scaleMode = static_cast<std::uint32_t>(scale);
        t.drawn = true;
    }
    return found->second;
}

void SdlCallTrace::BeginFrame(int width, int height) {
    if (!recording_) return;
    // The file holds one size for all frames, so the last frame's wins.
    width_ = width;
    height_ = height;
    frames_.emplace_back();
}

sdltrace::Op& SdlCallTrace::Add(sdltrace::Call call) {
    if (frames_.empty()) frames_.emplace_back();
    sdltrace::Op& op = frames_.back().ops.emplace_back();
    // Zeroes the fields a call does not use, since Write copies the op byte for byte.
    std::memset(&op, 0, sizeof op);
    op.call = call;
    // The reference holds only until the next Add, which may move the ops.
    return op;
}

void SdlCallTrace::Clip(const SDL_Rect* clip) {
    if (!recording_) return;
    sdltrace::Op& op = Add(clip ? sdltrace::Call::SetClip : sdltrace::Call::NoClip);
    if (clip) op.src[0] = clip->x, op.src[1] = clip->y, op.src[2] = clip->w, op.src[3] = clip->h;
}

void SdlCallTrace::DrawBlend(int mode) {
    if (recording_) Add(sdltrace::Call::DrawBlend).mode = static_cast<std::uint32_t>(mode);
}

void SdlCallTrace::DrawColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (!recording_) return;
    sdltrace::Op& op = Add(sdltrace::Call::DrawColor);
    op.r = r, op.g = g, op.b = b, op.a = a;
}

void SdlCallTrace::Clear() {
    if (recording_) Add(sdltrace::Call::Clear);
}

void SdlCallTrace::ColorMod(SDL_Texture* texture, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!recording_) return;
    sdltrace::Op& op = Add(sdltrace::Call::ColorMod);
    op.texture = IdOf(texture);
    op.r = r, op.g = g, op.b = b;
}

void SdlCallTrace::AlphaMod(SDL_Texture* texture, std::uint8_t a) {
    if (!recording_) return;
    sdltrace::Op& op = Add(sdltrace::Call::AlphaMod);
    op.texture = IdOf(texture);
    op.a = a;
}

void SdlCallTrace::FillRect(const SDL_FRect& dst) {
    if (!recording_) return;
    sdltrace::Op& op = Add(sdltrace::Call::FillRect);
    op.dst[0] = dst.x, op.dst[1] = dst.y, op.dst[2] = dst.w, op.dst[3] = dst.h;
}

void SdlCallTrace::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, int flip, bool ex) {
    if (!recording_) return;
    sdltrace::Op& op = Add(ex ? sdltrace::Call::CopyEx : sdltrace::Call::Copy);
    op.texture = IdOf(texture);
    op.mode = static_cast<std::uint32_t>(flip);
    if (src) {
        // Tells a null source, the whole texture, from a rectangle of zeros.
        op.hasSource = 1;
        op.src[0] = src->x, op.src[1] = src->y, op.src[2] = src->w, op.src[3] = src->h;
    }
    op.dst[0] = dst.x, op.dst[1] = dst.y, op.dst[2] = dst.w, op.dst[3] = dst.h;
}

void SdlCallTrace::Geometry(SDL_Texture* texture, const SDL_Vertex* four) {
    if (!recording_) return;
    Add(sdltrace::Call::Geometry).texture = IdOf(texture);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(four);
    frames_.back().vertices.insert(frames_.back().vertices.end(), bytes, bytes + 4 * sizeof(SDL_Vertex));
}

bool SdlCallTrace::Write(const std::filesystem::path& file, std::string* error) const {
    std::string out;
    auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    sdltrace::Header header{};
    std::memcpy(header.magic, sdltrace::kMagic, sizeof header.magic);
    header.width = static_cast<std::uint32_t>(width_);
    header.height = static_cast<std::uint32_t>(height_);
    header.hints = static_cast<std::uint32_t>(hints_.size());
    // Must count by the same test as the loop below, or a reader would lose its place. Ids are not
    // renumbered: with only 1 and 3 drawn the count is 2 and the ids stay 1 and 3.
    for (const Texture& t : textures_) header.textures += t.drawn ? 1 : 0;
    header.frames = static_cast<std::uint32_t>(frames_.size());
    put(&header, sizeof header);
    for (const sdltrace::Hint& h : hints_) put(&h, sizeof h);
    for (const Texture& t : textures_) {
        if (!t.drawn) continue;
        put(&t.header, sizeof t.header);
        put(t.pixels.data(), t.pixels.size());
    }
    for (const Frame& f : frames_) {
        sdltrace::FrameHeader fh{static_cast<std::uint32_t>(f.ops.size())};
        put(&fh, sizeof fh);
        // Pairs vertices with Geometry ops by order alone: at 20 bytes a vertex, the first op
        // takes bytes 0 to 79 and the second starts at 80.
        std::size_t vertex = 0;
        for (const sdltrace::Op& op : f.ops) {
            put(&op, sizeof op);
            if (op.call != sdltrace::Call::Geometry) continue;
            put(f.vertices.data() + vertex, 4 * sizeof(SDL_Vertex));
            vertex += 4 * sizeof(SDL_Vertex);
        }
    }
    return WriteFileAtomically(file, out, error);
}

}  // namespace engine

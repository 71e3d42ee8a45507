// The yardstick of the frame benchmark: a bare SDL2 program that makes exactly the SDL calls the
// game's renderer made (`kestrune --benchmark --record-sdl FILE`), with the same textures (the
// same pixels, formats, blend and scale modes), in a window like the game's, uncapped: no
// engine, no scene, no recording in between. It runs as many frames as the game did, warm-up
// included, and prints the same line of figures (engine/core/FrameFigures.h).
//   bare_sdl_replay FILE [--screenshot OUT.png]   (the last frame drawn once more and read back)
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlTraceFormat.h"
#include "engine/core/FrameFigures.h"
#include "engine/picture/Picture.h"
#include "engine/testing/AllocationCounter.h"

namespace {

using namespace engine::sdltrace;

// The vertices of the Geometry ops lie end to end in op order, and an op holds no index into them.
// A reader has to walk both lists together: the third Geometry op of a frame owns vertices 8 to
// 11.
struct Frame {
    std::vector<Op> ops;
    std::vector<SDL_Vertex> vertices;  // four per Geometry op
};

// `textures[i]` describes the bytes in `pixels[i]`, so the two lists must grow together. The
// position i is not the texture's id, which is in the header.
struct Trace {
    Header header{};
    std::vector<Hint> hints;
    std::vector<TextureHeader> textures;
    std::vector<std::vector<char>> pixels;
    std::vector<Frame> frames;
};

// Loads the whole file, then walks it with one cursor. The sections carry no offsets, so they can
// only be read in the order they were written. A file that cannot be opened reads as empty and
// fails at the header. On false, `t` may be partly filled.
bool Read(const char* file, Trace& t) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    auto take = [&](void* out, std::size_t n) {
        // `at` never passes the size, so this subtraction cannot wrap, whereas `at + n` could. A
        // refused take moves nothing.
        if (bytes.size() - at < n) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    };
    if (!take(&t.header, sizeof t.header) || std::memcmp(t.header.magic, kMagic, sizeof kMagic) != 0) return false;
    for (std::uint32_t i = 0; i < t.header.hints; ++i) {
        Hint h{};
        if (!take(&h, sizeof h)) return false;
        // SDL_SetHint reads up to a zero byte, so both arrays are ended here whatever the file
        // held.
        h.name[sizeof h.name - 1] = h.value[sizeof h.value - 1] = 0;
        t.hints.push_back(h);
    }
    for (std::uint32_t i = 0; i < t.header.textures; ++i) {
        TextureHeader h{};
        // The limits are tested before the buffer is allocated: at most 65536 * 16384 bytes, 1
        // GiB, for one texture.
        if (!take(&h, sizeof h) || h.pitch > (1u << 16) || h.height > (1u << 14)) return false;
        std::vector<char> px(static_cast<std::size_t>(h.pitch) * h.height);
        if (!take(px.data(), px.size())) return false;
        t.textures.push_back(h);
        t.pixels.push_back(std::move(px));
    }
    for (std::uint32_t f = 0; f < t.header.frames; ++f) {
        FrameHeader fh{};
        if (!take(&fh, sizeof fh)) return false;
        Frame frame;
        for (std::uint32_t i = 0; i < fh.ops; ++i) {
            Op op{};
            if (!take(&op, sizeof op)) return false;
            frame.ops.push_back(op);
            // Only Geometry ops are followed by vertices; taking them after any other call would
            // shift every later read.
            if (op.call != Call::Geometry) continue;
            SDL_Vertex v[4];
            if (!take(v, sizeof v)) return false;
            frame.vertices.insert(frame.vertices.end(), v, v + 4);
        }
        t.frames.push_back(std::move(frame));
    }
    // Bytes left over mean the counts and the contents disagree, so that file is refused too.
    return at == bytes.size();
}

// CPU time of the whole process, all its threads together, in milliseconds: 2 s and 500,000,000 ns
// give 2500.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Issues one frame's calls in recorded order. Clip, draw colour, blend and texture mods stay set
// in SDL between ops and from one frame to the next; nothing is reset here.
void Replay(SDL_Renderer* r, const Frame& frame, const std::vector<SDL_Texture*>& textures) {
    // Two triangles sharing the diagonal from corner 0 to corner 2, which assumes the four
    // vertices go round the quad.
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::size_t vertex = 0;
    for (const Op& op : frame.ops) {
        SDL_Texture* tex = op.texture ? textures[op.texture] : nullptr;
        const SDL_Rect src{op.src[0], op.src[1], op.src[2], op.src[3]};
        const SDL_FRect dst{op.dst[0], op.dst[1], op.dst[2], op.dst[3]};
        switch (op.call) {
            case Call::SetClip: SDL_RenderSetClipRect(r, &src); break;
            case Call::NoClip: SDL_RenderSetClipRect(r, nullptr); break;
            case Call::DrawBlend: SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(op.mode)); break;
            case Call::DrawColor: SDL_SetRenderDrawColor(r, op.r, op.g, op.b, op.a); break;
            case Call::Clear: SDL_RenderClear(r); break;
            case Call::ColorMod: SDL_SetTextureColorMod(tex, op.r, op.g, op.b); break;
            case Call::AlphaMod: SDL_SetTextureAlphaMod(tex, op.a); break;
            case Call::FillRect: SDL_RenderFillRectF(r, &dst); break;
            case Call::Copy: SDL_RenderCopyF(r, tex, op.hasSource ? &src : nullptr, &dst); break;
            case Call::CopyEx:
                // `mode` is a flip here, while for DrawBlend it is a blend mode.
                SDL_RenderCopyExF(r, tex, op.hasSource ? &src : nullptr, &dst, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(op.mode));
                break;
            case Call::Geometry:
                SDL_RenderGeometry(r, tex, frame.vertices.data() + vertex, 4, kQuad, 6);
                vertex += 4;
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Trace trace;
    const bool shot = argc == 4 && std::strcmp(argv[2], "--screenshot") == 0;
    // Read runs only once the argument count is right. A trace without frames is refused because
    // the warm-up takes a remainder by the frame count and the screenshot needs a last frame.
    if ((argc != 2 && !shot) || !Read(argv[1], trace) || trace.frames.empty()) {
        std::fprintf(stderr,
                     "usage: bare_sdl_replay FILE [--screenshot OUT.png] (FILE written by kestrune --benchmark "
                     "--record-sdl FILE)\n");
        return 2;
    }
    // Set before SDL_Init and the renderer, since SDL looks at some hints only while those are
    // being created.
    for (const Hint& h : trace.hints) SDL_SetHint(h.name, h.value);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Bare SDL replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(trace.header.width), static_cast<int>(trace.header.height),
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    // Without the PRESENTVSYNC flag, so presents are not asked to wait for the display.
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    // Ids start at 1, so one extra slot lets an op's id index the table directly. Slot 0 stays
    // null, as does the slot of a texture that could not be made.
    std::vector<SDL_Texture*> textures(trace.textures.size() + 1, nullptr);
    for (std::size_t i = 0; i < trace.textures.size(); ++i) {
        const TextureHeader& h = trace.textures[i];
        SDL_Texture* t = nullptr;
        if (h.fromSurface) {
            // The surface borrows the trace's pixels instead of copying them; freeing it leaves
            // them alone.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(trace.pixels[i].data(), static_cast<int>(h.width),
                                                   static_cast<int>(h.height), 32, static_cast<int>(h.pitch), h.format);
            if (s) t = SDL_CreateTextureFromSurface(r, s);
            SDL_FreeSurface(s);
        } else {
            t = SDL_CreateTexture(r, h.format, SDL_TEXTUREACCESS_STATIC, static_cast<int>(h.width),
                                  static_cast<int>(h.height));
            if (t) SDL_UpdateTexture(t, nullptr, trace.pixels[i].data(), static_cast<int>(h.pitch));
        }
        if (!t || h.id >= textures.size()) continue;
        SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(h.blendMode));
        SDL_SetTextureScaleMode(t, static_cast<SDL_ScaleMode>(h.scaleMode));
        textures[h.id] = t;
    }

    using Clock = std::chrono::steady_clock;
    constexpr int kWarmUp = 30;  // as kestrune's (SdlRunner::kBenchmarkWarmUpFrames)
    engine::FrameFigures figures;
    figures.Reserve(trace.frames.size());
    double cpu0 = 0;
    // 120 recorded frames make 150 passes, of which the last 120 are counted.
    const int total = kWarmUp + static_cast<int>(trace.frames.size());
    for (int i = 0; i < total; ++i) {
        const bool counted = i >= kWarmUp;
        // Taken before the event polling, so a frame's time covers polling, drawing and
        // presenting.
        const auto t0 = Clock::now();
        const std::int64_t a0 = engine::test::ThreadAllocationCount();
        // Read once, at the first counted frame, to keep loading and warm-up out of the CPU
        // figure.
        if (counted && figures.frames() == 0) cpu0 = ProcessCpuMs();
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
        if (quit) break;
        // The warm-up cycles through the recorded frames: with 12 of them, pass 13 plays frame 1.
        // Counting then starts again from frame 0.
        Replay(r, trace.frames[counted ? i - kWarmUp : i % trace.frames.size()], textures);
        SDL_RenderPresent(r);
        if (counted)
            figures.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
                        engine::test::ThreadAllocationCount() - a0);
    }
    figures.SetCpuMs(ProcessCpuMs() - cpu0);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    std::string what = "renderer " + std::string(info.name ? info.name : "none") + ", window " + std::to_string(ow) +
                       "x" + std::to_string(oh) + ", bare replay of " + std::to_string(trace.frames.size()) + " frames";
    std::printf("%s\n", figures.Line(what).c_str());
    int code = 0;
    if (shot) {
        // As kestrune's --screenshot: drawn once more and read back before any present.
        Replay(r, trace.frames.back(), textures);
        engine::Picture pic(ow, oh);
        std::string error = "no pixels";
        // Four bytes a pixel with no padding between rows: a width of 540 gives a pitch of 2160.
        const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pic.pixels().data(), ow * 4) == 0;
        for (engine::Rgba8& p : pic.pixels()) p.a = 255;
        // When the read failed, SavePng is not called and `error` keeps its first text.
        if (!read || !pic.SavePng(argv[3], &error)) {
            std::fprintf(stderr, "bare_sdl_replay: the screenshot was not written: %s\n", error.c_str());
            code = 1;
        }
    }
    // Textures go before their renderer, because destroying the renderer frees them and would
    // leave these pointers dangling.
    for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return code;
}

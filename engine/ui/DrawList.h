// A frame's drawing, recorded instead of drawn: the window backend records each frame, and only
// when it differs from the frame on screen (a 64-bit digest of every draw, sprite revisions and
// text included) replays it into the real device and presents. A frame where nothing moved then
// costs the tree walk and no drawing. The lists are kept between frames, so recording allocates
// nothing once they have grown to the scene's size.
//
// Text runs are recorded as views into the labels' layouts: replay in the same frame, before
// the game runs again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/RenderDevice.h"

namespace engine {

class DrawList : public RenderDevice {
public:
    void BeginFrame(int width, int height, Color clear) override;
    void SetClip(const Rect* clip) override;
    void DrawSprite(const SpriteDraw& draw) override;
    void DrawText(const TextDraw& draw) override;
    void EndFrame() override {}

    // Draws the recorded frame into `device`.
    void Replay(RenderDevice& device) const;
    // The digest of the recorded frame; equal digests mean the same picture.
    [[nodiscard]] std::uint64_t digest() const { return hash_; }
    // Whether the recorded frame shows no picture of the game: only the clear colour and plain
    // fills of the whole drawing area (the screen, or the clip in force, as a letterboxed game
    // area is), such as the fade between scenes over an empty scene or at its darkest. An opaque
    // fill hides whatever it covers. The browser's page keeps its loading screen over such frames.
    [[nodiscard]] bool ShowsNoPicture() const;
    [[nodiscard]] size_t size() const { return commands_.size(); }

private:
    enum class Kind : std::uint8_t { Clip, NoClip, Sprite, Text };
    struct Command {
        Kind kind;
        std::uint32_t index;  // into clips_, sprites_ or texts_
    };
    void Mix(const void* data, size_t bytes);
    void MixValue(const auto& v) { Mix(&v, sizeof v); }

    int width_ = 0, height_ = 0;
    Color clear_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
    std::vector<SpriteDraw> sprites_;
    std::vector<TextDraw> texts_;
    std::uint64_t hash_ = 0;
};

}  // namespace engine

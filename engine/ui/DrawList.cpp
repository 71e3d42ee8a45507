/*
 * Records a frame as a list of commands, each holding a kind and an index into the array for that
 * kind, while folding the same values into a running hash. BeginFrame empties the arrays and
 * restarts the hash, so it must come before the frame's draws. Replay and ShowsNoPicture then walk
 * the commands in recorded order, since a clip governs the draws after it.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>

#include "engine/ui/Sprite.h"

namespace engine {

// FNV-1a over the bytes of each draw: cheap, and a frame has a few thousand values at most.
void DrawList::Mix(const void* data, size_t bytes) {
    auto* p = static_cast<const unsigned char*>(data);
    // Each byte is mixed in before the multiply, so the same draws in another order give another
    // digest.
    for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void DrawList::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    clear_ = clear;
    commands_.clear();
    clips_.clear();
    sprites_.clear();
    texts_.clear();
    hash_ = 14695981039346656037ull;
    MixValue(width);
    MixValue(height);
    MixValue(clear);
}

void DrawList::SetClip(const Rect* clip) {
    if (!clip) {
        commands_.push_back({Kind::NoClip, 0});
        MixValue(Kind::NoClip);
        return;
    }
    // The index is taken before the push, so it is the slot the new clip is about to fill.
    commands_.push_back({Kind::Clip, static_cast<std::uint32_t>(clips_.size())});
    clips_.push_back(*clip);
    MixValue(Kind::Clip);
    MixValue(*clip);
}

void DrawList::DrawSprite(const SpriteDraw& d) {
    commands_.push_back({Kind::Sprite, static_cast<std::uint32_t>(sprites_.size())});
    sprites_.push_back(d);
    MixValue(Kind::Sprite);
    // The sprite by identity and revision: a run-time picture that changed draws anew.
    std::uint64_t id = d.sprite ? d.sprite->id() : 0;
    std::uint32_t revision = d.sprite ? d.sprite->revision() : 0;
    MixValue(id);
    MixValue(revision);
    MixValue(d.quad);
    MixValue(d.uv);
    MixValue(d.color);
}

void DrawList::DrawText(const TextDraw& d) {
    commands_.push_back({Kind::Text, static_cast<std::uint32_t>(texts_.size())});
    texts_.push_back(d);
    MixValue(Kind::Text);
    Mix(d.text.data(), d.text.size());
    // The length goes in too, so bytes moving from the end of the text to the start of the font
    // name still change the digest.
    MixValue(d.text.size());
    Mix(d.font.data(), d.font.size());
    MixValue(d.font.size());
    MixValue(d.size);
    MixValue(d.bold);
    MixValue(d.color);
    MixValue(d.topLeft);
    MixValue(d.width);
}

// Works on bounding boxes and leans towards reporting a picture: one box stands for everything
// visible so far, and only an opaque fill covering that whole box clears it.
bool DrawList::ShowsNoPicture() const {
    // About 0.998, that is 254.5 / 255: any alpha from here up rounds to 255 in eight bits.
    constexpr float kOpaque = 1.f - 0.5f / 255;
    struct Box {
        float x0, y0, x1, y1;
        [[nodiscard]] bool Contains(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
        [[nodiscard]] Box Meet(const Box& o) const {
            return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        }
        [[nodiscard]] Box Join(const Box& o) const {
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
        [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };
    const Box screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    Box area = screen;
    // What the frame shows besides plain fills: the bounds of it, since the last opaque fill
    // that hid everything under it.
    bool picture = false;
    Box drawn{};
    auto show = [&](const Box& b) {
        if (b.Empty()) return;
        // Without a picture the old box is stale, so it is replaced rather than joined.
        drawn = picture ? drawn.Join(b) : b;
        picture = true;
    };
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clip: {
                const Rect& r = clips_[c.index];
                // Clips don't nest: each one replaces the last and is cut only to the screen.
                area = screen.Meet({r.x, r.y, r.x + r.width, r.y + r.height});
                break;
            }
            case Kind::NoClip: area = screen; break;
            case Kind::Sprite: {
                const SpriteDraw& d = sprites_[c.index];
                if (d.color.a <= 0) break;
                Vec2 p[4] = {d.quad.origin, d.quad.origin + d.quad.axisX, d.quad.origin + d.quad.axisX + d.quad.axisY,
                             d.quad.origin + d.quad.axisY};
                Box b{p[0].x, p[0].y, p[0].x, p[0].y};
                for (const Vec2& q : p) b = b.Join({q.x, q.y, q.x, q.y});
                // The quad must be axis-aligned because a rotated one can leave corners of the
                // area bare though its bounding box contains them.
                const bool fill = (!d.sprite || d.sprite->empty()) && d.quad.axisAligned() && b.Contains(area);
                // A fill of the whole area is one colour there, and an opaque one hides what it
                // covers; anything else is a picture.
                if (!fill) show(b.Meet(area));
                else if (d.color.a >= kOpaque && picture && area.Contains(drawn)) picture = false;
                break;
            }
            case Kind::Text:
                // Text isn't measured, so it counts as filling the whole clip area.
                if (texts_[c.index].color.a > 0 && !texts_[c.index].text.empty()) show(area);
                break;
        }
    }
    return !picture;
}

void DrawList::Replay(RenderDevice& device) const {
    device.BeginFrame(width_, height_, clear_);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clip: device.SetClip(&clips_[c.index]); break;
            case Kind::NoClip: device.SetClip(nullptr); break;
            case Kind::Sprite: device.DrawSprite(sprites_[c.index]); break;
            case Kind::Text: device.DrawText(texts_[c.index]); break;
        }
    }
    device.EndFrame();
}

}  // namespace engine

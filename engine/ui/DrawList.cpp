#include "engine/ui/DrawList.h"

#include <cstring>

#include "engine/ui/Sprite.h"

namespace engine {

// Eight bytes at a time, each word multiplied in and its high half folded down: a still frame
// digests every draw of the screen each tick (byte-wise FNV-1a was a sixth of an idle frame).
void DrawList::Mix(const void* data, size_t bytes) {
    auto* p = static_cast<const unsigned char*>(data);
    auto step = [this](std::uint64_t word) {
        hash_ = (hash_ ^ word) * 0x9e3779b97f4a7c15ull;
        hash_ ^= hash_ >> 29;
    };
    for (; bytes >= 8; p += 8, bytes -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        step(word);
    }
    if (bytes > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, bytes);
        step(word ^ (static_cast<std::uint64_t>(bytes) << 56));
    }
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
    MixValue(d.text.size());
    Mix(d.font.data(), d.font.size());
    MixValue(d.font.size());
    MixValue(d.size);
    MixValue(d.bold);
    MixValue(d.color);
    MixValue(d.topLeft);
    MixValue(d.width);
    MixValue(d.pixels);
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

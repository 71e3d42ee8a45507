// A sprite: a picture the renderer draws, either loaded from a PNG asset (cached by path) or made
// at run time from a Picture. Sprites are cheap shared handles; two copies are the same sprite.
//
//   image->sprite = Sprite::Load("Assets/Sprites/tile_01.png");
//   image->sprite = Sprite::FromPicture(std::make_shared<Picture>(std::move(pic)), "preview");
//
// A file that is missing or cannot be decoded gives a placeholder sprite (a magenta and black
// checker the size of nothing in particular) and one error line naming the file; the game goes on.
// A file sprite is decoded when its picture is first asked for (its first draw): loading reads
// only the PNG header for its size, so a scene that builds pages it does not show yet (the menu's
// chapters) does not decode them all at start. A file whose pixels turn out not to decode then
// draws the placeholder at the size its header gave, logged once.
// A run-time picture that is changed in place must be followed by NotifyPictureChanged() so the
// backends upload it again.
// A file that is still on its way (engine/platform/DeferredFiles.h: the browser fetches later
// chapters' art when first wanted) is a sprite of the size its package's table gives that draws
// nothing (a transparent pixel) and asks for its package at its first draw; once the file is
// there the sprite's revision moves on, so the frame that shows it is drawn anew, with the
// decoded picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

namespace engine {

class DeferredFiles;

class Sprite {
public:
    Sprite() = default;  // empty: an Image without a sprite draws a plain rectangle of its colour

    // Through the running UI system's sprite library (cached); without one, loads uncached.
    [[nodiscard]] static Sprite Load(const std::string& assetPath);
    [[nodiscard]] static Sprite FromPicture(std::shared_ptr<const Picture> picture, std::string name = "");
    // The magenta checker shown for pictures that could not be loaded.
    [[nodiscard]] static Sprite Placeholder(std::string name);
    // The checker for `file`, after the one error line that says why it could not be loaded.
    [[nodiscard]] static Sprite Unloadable(const std::filesystem::path& file, const std::string& error,
                                           std::string name);

    // A PNG file of the given pixel size (read from its header), decoded on first use; `name`
    // names it in the error line when it does not decode.
    [[nodiscard]] static Sprite FromFile(std::filesystem::path file, int width, int height, std::string name);
    // The same for a file that `deferred` holds as pending (it outlives the sprite).
    [[nodiscard]] static Sprite FromDeferredFile(std::filesystem::path file, int width, int height, std::string name,
                                                 DeferredFiles& deferred);

    [[nodiscard]] bool empty() const { return !data_ || (data_->file.empty() && !data_->picture); }
    // Decodes a file sprite on the first call (from any thread; one decodes, the others wait).
    [[nodiscard]] const Picture* picture() const { return data_ ? data_->Get() : nullptr; }
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] bool isPlaceholder() const { return data_ && (data_->Get(), data_->placeholder); }
    // Pixel size of the picture (0, 0 when empty).
    [[nodiscard]] Vec2 size() const;
    // Identity and revision, for the backends' texture caches.
    [[nodiscard]] std::uint64_t id() const { return data_ ? data_->id : 0; }
    [[nodiscard]] std::uint32_t revision() const { return data_ ? data_->Revision() : 0; }
    // A deferred file that has not arrived yet.
    [[nodiscard]] bool waiting() const { return data_ && !data_->Arrived(); }
    void NotifyPictureChanged() {
        if (data_) ++data_->revision;
    }

    bool operator==(const Sprite& o) const { return data_ == o.data_; }

private:
    struct Data {
        std::uint64_t id = 0;
        std::uint32_t revision = 0;
        std::shared_ptr<const Picture> picture;
        std::string name;
        bool placeholder = false;
        // A file sprite: the file, its header's size, and the one decode.
        std::filesystem::path file;
        int width = 0, height = 0;
        std::once_flag decoded;
        // Set while the file is pending; cleared (and the revision moved on) once it is there.
        DeferredFiles* deferred = nullptr;

        const Picture* Get();
        void Decode();
        std::uint32_t Revision();
        bool Arrived();
    };
    std::shared_ptr<Data> data_;
};

}  // namespace engine

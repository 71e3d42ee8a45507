/*
 * Builds sprites around a shared Data block that holds either a picture in memory or a file with a
 * size known beforehand. Get() and Revision() both pass through Arrived() first, so a pending file
 * is noticed by whichever is asked first. Get() then decodes the file once, and a failed decode
 * leaves the checker in place of the picture.
 */
#include "engine/ui/Sprite.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/platform/DeferredFiles.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Counting starts at 1 because id() answers 0 for an empty sprite.
std::uint64_t NextSpriteId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
// name() returns a reference, so an empty sprite needs a string that outlives the call.
const std::string kNoName;
}  // namespace

Sprite Sprite::Load(const std::string& assetPath) {
    if (UiSystem* ui = UiSystem::Current()) return ui->sprites().Load(assetPath);
    return SpriteLibrary::LoadFile(assetPath, assetPath);
}

Sprite Sprite::FromPicture(std::shared_ptr<const Picture> picture, std::string name) {
    Sprite s;
    // A null picture gives an empty sprite and uses up no id.
    if (!picture) return s;
    s.data_ = std::make_shared<Data>();
    s.data_->id = NextSpriteId();
    s.data_->picture = std::move(picture);
    s.data_->name = std::move(name);
    return s;
}

namespace {
void ReportUnloadable(const std::filesystem::path& file, const std::string& error) {
    Log::Error("Sprite '{}' could not be loaded, drawing a placeholder: {}", file.string(), error);
}

// 8 x 8 magenta and black squares of 2 px: plainly not art.
std::shared_ptr<const Picture> PlaceholderPicture() {
    auto pic = std::make_shared<Picture>(8, 8);
    // Pixel (0,0) sums to 0 and is magenta, (2,0) sums to 1 and is black, (2,2) sums to 2 and is
    // magenta again.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? Rgba8{0, 0, 0, 255} : Rgba8{255, 0, 255, 255});
    return pic;
}
}  // namespace

Sprite Sprite::Placeholder(std::string name) {
    Sprite s = FromPicture(PlaceholderPicture(), std::move(name));
    s.data_->placeholder = true;
    return s;
}

Sprite Sprite::Unloadable(const std::filesystem::path& file, const std::string& error, std::string name) {
    ReportUnloadable(file, error);
    return Placeholder(std::move(name));
}

Sprite Sprite::FromFile(std::filesystem::path file, int width, int height, std::string name) {
    Sprite s;
    s.data_ = std::make_shared<Data>();
    s.data_->id = NextSpriteId();
    s.data_->file = std::move(file);
    s.data_->width = width;
    s.data_->height = height;
    s.data_->name = std::move(name);
    return s;
}

Sprite Sprite::FromDeferredFile(std::filesystem::path file, int width, int height, std::string name,
                                DeferredFiles& deferred) {
    Sprite s = FromFile(std::move(file), width, height, std::move(name));
    s.data_->deferred = &deferred;
    return s;
}

namespace {
// What a sprite whose file is on its way draws: nothing.
const Picture* WaitingPicture() {
    static const Picture transparent(1, 1, Rgba8{0, 0, 0, 0});
    return &transparent;
}
}  // namespace

// Clearing `deferred` makes later calls return at the first test, so an arrival moves the revision
// on just once, say from 0 to 1.
bool Sprite::Data::Arrived() {
    if (!deferred) return true;
    if (deferred->Pending(file)) return false;
    deferred = nullptr;
    ++revision;  // the frame that draws it differs from the frames that drew nothing
    return true;
}

// Checks for arrival first, so a cache comparing revisions learns of the file without having to
// call Get().
std::uint32_t Sprite::Data::Revision() {
    (void)Arrived();
    return revision;
}

const Picture* Sprite::Data::Get() {
    // Returning here leaves `decoded` unused, so the one decode is still to come when the file is
    // there.
    if (!Arrived()) {
        deferred->Want(file);
        deferred->CountWait();
        return WaitingPicture();
    }
    if (!file.empty()) std::call_once(decoded, [this] { Decode(); });
    return picture.get();
}

// Runs under call_once, so a failure is not tried again.
void Sprite::Data::Decode() {
    auto result = Picture::LoadPng(file);
    if (result.ok()) {
        picture = std::make_shared<Picture>(std::move(result.picture));
        return;
    }
    ReportUnloadable(file, result.error);
    picture = PlaceholderPicture();
    placeholder = true;
}

const std::string& Sprite::name() const { return data_ ? data_->name : kNoName; }

Vec2 Sprite::size() const {
    if (empty()) return {0, 0};
    // Must come before the picture is read, which is null until the decode; a 200 x 100 file that
    // fails still reports 200 x 100, not the checker's 8 x 8.
    if (!data_->file.empty()) return {static_cast<float>(data_->width), static_cast<float>(data_->height)};
    return {static_cast<float>(data_->picture->width()), static_cast<float>(data_->picture->height())};
}

}  // namespace engine

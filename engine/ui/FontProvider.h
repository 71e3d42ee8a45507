// Font metrics the Text layout needs, in pixels at a given size. The UI system holds the provider
// of the running backend: the SDL backend measures with SDL_ttf (DejaVu), headless runs and the
// software renderer with the built-in bitmap font. An empty font name is the default font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontSizesInUse.h"

namespace engine {

class FontProvider {
public:
    virtual ~FontProvider() = default;
    [[nodiscard]] virtual float MeasureWidth(const std::string& font, std::string_view utf8, float size,
                                             bool bold) const = 0;
    [[nodiscard]] virtual float LineHeight(const std::string& font, float size) const = 0;
    // Opens, ahead of the frames that will use them, the faces at these sizes (FontSizesInUse);
    // a provider with nothing to open does nothing.
    virtual void OpenAhead(const std::vector<FontSize>& sizes) const { (void)sizes; }
};

}  // namespace engine

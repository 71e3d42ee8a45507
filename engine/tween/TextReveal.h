// The text shown part way through a text tween: the new text is typed over the old one.
//
// At progress p, the first round(p x n) characters of the new text (n = its visible length) are
// shown, followed by what is left of the old text from that position on; an old text longer than
// the new one shrinks in step, so p = 0 gives exactly the old text and p = 1 exactly the new one.
//
// Characters are UTF-8 code points, never bytes, so a translated text is never cut inside a
// letter. With rich text on, the tags <b>, <i>, <color=…>, <size=…> and their closing forms
// are markup: they take no room, are never cut in half, and every tag of a text that is partly
// shown is kept, so the markup stays balanced. Anything else in angle brackets is plain text, as
// the Text label shows it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class TextReveal {
public:
    // How many visible characters of each text show at a given progress.
    struct Counts {
        int shown = 0;   // visible characters of the new text, from its start
        int oldEnd = 0;  // the old text shows its visible characters [shown, oldEnd)
        bool operator==(const Counts&) const = default;
    };

    [[nodiscard]] static int VisibleLength(std::string_view text, bool richText);
    [[nodiscard]] static Counts CountsAt(int fromLength, int toLength, float progress);
    // Writes the text for `counts` into `out`, reusing its storage.
    static void Compose(std::string& out, std::string_view from, std::string_view to, Counts counts, bool richText);
    // The text at `progress` (0..1) of a change from `from` to `to`.
    [[nodiscard]] static std::string At(std::string_view from, std::string_view to, float progress, bool richText);

    // Length in bytes of the markup tag starting at `i`, or 0 when there is none.
    [[nodiscard]] static size_t TagLengthAt(std::string_view text, size_t i);
};

}  // namespace engine

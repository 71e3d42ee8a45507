#include "engine/tween/TextReveal.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bytes of the UTF-8 character starting at `i` (a stray continuation byte stays with its lead).
size_t CharLengthAt(std::string_view text, size_t i) {
    size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    return j - i;
}

bool IsTagName(std::string_view name) { return name == "b" || name == "i" || name == "color" || name == "size"; }

// Appends the visible characters [begin, end) of `text` and, with rich text, all of its tags.
void AppendWindow(std::string& out, std::string_view text, int begin, int end, bool richText) {
    int visible = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (richText) {
            if (size_t tag = TextReveal::TagLengthAt(text, i)) {
                out.append(text.substr(i, tag));
                i += tag;
                continue;
            }
        }
        size_t len = CharLengthAt(text, i);
        if (visible >= begin && visible < end) out.append(text.substr(i, len));
        ++visible;
        i += len;
        if (!richText && visible >= end) return;
    }
}

}  // namespace

size_t TextReveal::TagLengthAt(std::string_view text, size_t i) {
    if (i >= text.size() || text[i] != '<') return 0;
    size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(i + 1, close - i - 1);
    if (!inner.empty() && inner.front() == '/') {
        return IsTagName(inner.substr(1)) ? close - i + 1 : 0;
    }
    // An opening tag may carry a value: <color=#ff0000>, <size=40>.
    std::string_view name = inner.substr(0, inner.find('='));
    if (!IsTagName(name)) return 0;
    if (name.size() == inner.size() && (name == "color" || name == "size")) return 0;  // needs a value
    if (name.size() < inner.size() && (name == "b" || name == "i")) return 0;          // takes none
    return close - i + 1;
}

int TextReveal::VisibleLength(std::string_view text, bool richText) {
    int visible = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (richText) {
            if (size_t tag = TagLengthAt(text, i)) {
                i += tag;
                continue;
            }
        }
        i += CharLengthAt(text, i);
        ++visible;
    }
    return visible;
}

TextReveal::Counts TextReveal::CountsAt(int fromLength, int toLength, float progress) {
    const float p = progress > 0 ? std::min(progress, 1.f) : 0.f;  // NaN counts as 0
    Counts c;
    c.shown = std::clamp(static_cast<int>(std::lround(p * static_cast<float>(toLength))), 0, toLength);
    int surplus = std::max(0, fromLength - toLength);
    c.oldEnd = fromLength - static_cast<int>(std::lround(p * static_cast<float>(surplus)));
    c.oldEnd = std::max(c.oldEnd, c.shown);
    return c;
}

void TextReveal::Compose(std::string& out, std::string_view from, std::string_view to, Counts counts, bool richText) {
    out.clear();
    // A part that shows no character is left out entirely, tags and all: p = 0 is exactly the
    // old text and p = 1 exactly the new one.
    if (counts.shown > 0) AppendWindow(out, to, 0, counts.shown, richText);
    if (counts.oldEnd > counts.shown) AppendWindow(out, from, counts.shown, counts.oldEnd, richText);
}

std::string TextReveal::At(std::string_view from, std::string_view to, float progress, bool richText) {
    std::string out;
    Compose(out, from, to, CountsAt(VisibleLength(from, richText), VisibleLength(to, richText), progress), richText);
    return out;
}

}  // namespace engine

/*
 * Looks a key's name up by its numeric value in a fixed table. The names must therefore stand in
 * the order of the Key values: a key inserted in one place only shifts the names after it.
 */
#include "engine/ui/Key.h"

#include <array>

namespace engine {

std::string_view KeyName(Key key) {
    // Sized by Key::Count, so a surplus name fails to compile, but a missing one only leaves an
    // empty name at the end. The views point to literals, so callers may keep them.
    static constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
        "None",      "Escape",     "Return",     "Backspace",   "Delete",
        "Tab",       "Space",      "BackQuote",  "UpArrow",     "DownArrow",
        "LeftArrow", "RightArrow", "Home",       "End",         "PageUp",
        "PageDown",  "LeftShift",  "RightShift", "LeftControl", "RightControl",
        "LeftAlt",   "RightAlt",   "A",          "B",           "C",
        "D",         "E",          "F",          "G",           "H",
        "I",         "J",          "K",          "L",           "M",
        "N",         "O",          "P",          "Q",           "R",
        "S",         "T",          "U",          "V",           "W",
        "X",         "Y",          "Z",          "Alpha0",      "Alpha1",
        "Alpha2",    "Alpha3",     "Alpha4",     "Alpha5",      "Alpha6",
        "Alpha7",    "Alpha8",     "Alpha9",     "Minus",       "Equals",
        "Comma",     "Period",     "Slash",      "F1",          "F2",
        "F3",        "F4",         "F5",         "F6",          "F7",
        "F8",        "F9",         "F10",        "F11",         "F12",
    };
    auto i = static_cast<size_t>(key);
    // Key::Count and larger values fall back to "None".
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace engine

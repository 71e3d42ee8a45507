// Text tweens: the new text typed over the old one, whole UTF-8 characters only, and rich-text
// tags never cut in half and always balanced.
#include <regex>

#include "engine/tween/TextReveal.h"
#include "tests/support/TweenFixture.h"

namespace tweentest {
namespace {

using engine::TextReveal;
using engine::Tween;

// Tests how TextReveal::At mixes an old and a new text for a given progress, then the tween that
// uses it. ValidUtf8 steps through the bytes by lead byte and rejects a string that was cut inside
// a character. The sweeps try 101 progress values to meet the possible cuts, while small tables
// and exact strings fix the expected mix. Lengths are counted in visible characters, where known
// tags count as nothing if rich text is on.
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xE6 >> 4 is 0xE, so three bytes. 0
        // marks a byte that cannot start a character, such as a continuation byte left over from a
        // cut.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The second condition catches a character whose last bytes are missing at the end of the
        // string.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(TextReveal, TypesTheNewTextOverTheOldOne) {
    struct Case {
        const char* from;
        const char* to;
        float progress;
        const char* expected;
    };
    // The new text replaces the old from the left. Half of the 11 characters of "10200/10000"
    // comes to 6, "10200/", followed by the old text from its seventh character, "0000". For
    // "abcdef" to "xy" one character is typed and the total is 4, half way from 6 to 2.
    const Case cases[] = {
        {"", "abc", 0.f, ""},
        {"", "abc", 0.34f, "a"},
        {"", "abc", 1.f, "abc"},
        {"9500/10000", "10200/10000", 0.f, "9500/10000"},
        {"9500/10000", "10200/10000", 0.5f, "10200/0000"},
        {"9500/10000", "10200/10000", 1.f, "10200/10000"},
        {"abcdef", "xy", 0.5f, "xbcd"},  // a longer old text shrinks in step
        {"abcdef", "xy", 1.f, "xy"},
        {"abc", "", 0.5f, "a"},
        {"abc", "", 1.f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " at " + std::to_string(c.progress));
        EXPECT_EQ(TextReveal::At(c.from, c.to, c.progress, true), c.expected);
    }
}

TEST(TextReveal, NeverCutsAUtf8Character) {
    const std::string to = "Cấp độ 日本語 ✓";
    const int length = TextReveal::VisibleLength(to, true);
    // 3 + 1 + 2 + 1 + 3 + 1 + 1 characters with the spaces; the byte count is much higher.
    EXPECT_EQ(length, 12);
    for (int k = 0; k <= 100; ++k) {
        std::string s = TextReveal::At("Level", to, static_cast<float>(k) / 100, true);
        EXPECT_TRUE(ValidUtf8(s)) << s;
    }
    // 0.34 of 3 characters is one whole character, which takes three bytes.
    EXPECT_EQ(TextReveal::At("", "日本語", 0.34f, false), "日");
}

TEST(TextReveal, RichTextTagsAreNeverCutAndStayBalanced) {
    const std::string from = "<b>9500</b>/10000";
    const std::string to = "<color=#ff0000>10200</color>/<b>10000</b>";
    // Matches only complete tags of the two strings above. Neither text has a bare angle bracket,
    // so one that remains after the removal must come from a cut tag.
    const std::regex tag("<color=#[0-9a-f]+>|</color>|<b>|</b>");
    for (int k = 0; k <= 100; ++k) {
        std::string s = TextReveal::At(from, to, static_cast<float>(k) / 100, true);
        SCOPED_TRACE(s);
        std::string bare = std::regex_replace(s, tag, "");
        EXPECT_EQ(bare.find_first_of("<>"), std::string::npos);  // no piece of a tag is left over
        auto count = [&](const char* t) {
            size_t n = 0;
            for (size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("<color="), count("</color>"));
        EXPECT_EQ(count("<b>"), count("</b>"));
    }
    EXPECT_EQ(TextReveal::At(from, to, 0.f, true), from);
    EXPECT_EQ(TextReveal::At(from, to, 1.f, true), to);
    // 3 of 11 visible characters are typed. The bold part has not been reached, yet its tags are
    // already there as an empty pair.
    EXPECT_EQ(TextReveal::At("", to, 3.f / 11, true), "<color=#ff0000>102</color><b></b>");
}

TEST(TextReveal, WithoutRichTextTagsAreJustCharacters) {
    // The tags count as 3 + 1 + 4 characters, and a quarter of 8 cuts straight through the first
    // one.
    EXPECT_EQ(TextReveal::VisibleLength("<b>x</b>", false), 8);
    EXPECT_EQ(TextReveal::At("", "<b>x</b>", 0.25f, false), "<b");
}

TEST(TextReveal, OnlyKnownTagsAreMarkup) {
    EXPECT_EQ(TextReveal::VisibleLength("a < b > c", true), 9);
    // A tag that is not accepted counts in full: 7 characters and the x.
    EXPECT_EQ(TextReveal::VisibleLength("<color>x", true), 8);  // colour needs a value
    EXPECT_EQ(TextReveal::VisibleLength("<b=1>x", true), 6);    // bold takes none
    EXPECT_EQ(TextReveal::VisibleLength("<size=40>x</size>", true), 1);
    // The italic pair counts as nothing, which leaves the x and the 7 characters of the unknown
    // tag.
    EXPECT_EQ(TextReveal::VisibleLength("<i>x</i><blink>", true), 8);
}

TEST_F(TweenTest, TextTweenEndsOnExactlyTheNewTextAndSetsOnlyChanges) {
    std::string text = "9500/10000";
    int textSets = 0, completions = 0;
    Tween t = Tween::Text(
                  node, [&] { return text; },
                  [&](const std::string& s) {
                      text = s;
                      ++textSets;
                  },
                  "<color=#ff0000>10200</color>/10000", 1.f, true)
                  .OnComplete([&] { ++completions; });
    h.Step(30);
    EXPECT_NE(text, "<color=#ff0000>10200</color>/10000");
    // Frame 59 of 60: the tween must still be running one frame before its end.
    h.Step(29);
    EXPECT_TRUE(t.IsActive());
    h.Step();
    EXPECT_EQ(text, "<color=#ff0000>10200</color>/10000");
    EXPECT_EQ(completions, 1);
    // The new text has 11 visible characters, so there are at most 12 states, from 0 to 11 typed.
    EXPECT_LE(textSets, 12);  // one per visible step, not one per frame

    // No getter is needed here, since From supplies the start text.
    Tween::Text(
        node, nullptr, [&](const std::string& s) { text = s; }, "abc", 0.1f)
        .From(std::string("xyz"));
    EXPECT_EQ(text, "xyz");  // From shows the start at once
    h.Step(6);
    EXPECT_EQ(text, "abc");
}

}  // namespace
}  // namespace tweentest

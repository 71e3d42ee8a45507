#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Node.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/FontProvider.h"
#include "engine/ui/RenderContext.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A stretch of one look: a view of the label's own text, or of the rich text's letters with its
// tags taken out (kept in ParseRich's `letters`).
struct Span {
    std::string_view text;
    bool hasColor = false;
    Color color;
    bool bold = false;
    size_t from = 0, size = 0;  // while parsing rich text: where its letters are
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts #rrggbb, #rrggbbaa or one of the names below, optionally in matching quotes. On false,
// out is untouched and the caller leaves the tag in the text.
bool ParseColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 255, so six digits give an opaque colour: #ff8000 becomes 255, 128, 0,
        // 255, with 80 read as 8 * 16 + 0.
        int b[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < v.size() / 2; ++i) {
            int h = HexDigit(v[2 * i]), l = HexDigit(v[2 * i + 1]);
            if (h < 0 || l < 0) return false;
            b[i] = h * 16 + l;
        }
        out = Color::Rgba8(b[0], b[1], b[2], b[3]);
        return true;
    }
    static const struct {
        const char* name;
        Color c;
    } kNames[] = {{"white", Color::White()},    {"black", Color::Black()},      {"red", {1, 0, 0, 1}},
                  {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
                  {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (auto& n : kNames)
        if (v == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

// Splits rich text into spans of one look, into `spans` (whose room is kept from call to call, as
// is that of `letters`, which holds a rich text's letters). Tags that are not understood stay in
// the text.
void ParseRich(const std::string& s, bool rich, std::vector<Span>& spans, std::string& letters) {
    spans.clear();
    if (!rich) {
        spans.push_back({s});
        return;
    }
    letters.clear();
    std::vector<Color> colors;
    int boldDepth = 0;
    Span cur;
    auto flush = [&] {
        cur.size = letters.size() - cur.from;
        if (cur.size > 0) spans.push_back(cur);
        cur.from = letters.size();
        cur.hasColor = !colors.empty();
        if (cur.hasColor) cur.color = colors.back();
        cur.bold = boldDepth > 0;
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(s.data() + i + 1, close - i - 1);
                bool handled = true;
                Color c;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    if (boldDepth > 0) --boldDepth;
                } else if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    flush();
                    i = close + 1;
                    continue;
                }
            }
        }
        letters.push_back(s[i]);
        ++i;
    }
    flush();
    // The letters are all in place: the views can be made.
    for (Span& sp : spans) sp.text = std::string_view(letters).substr(sp.from, sp.size);
}

// Size queries have no RenderContext, so they take the metrics from the running UI system, or from
// the built-in font when there is none.
const FontProvider& FontsInUse() {
    if (UiSystem* ui = UiSystem::Current()) return ui->fonts();
    static const BitmapFont fallback;  // constant, stateless
    return fallback;
}

float TextScale() {
    const UiSystem* ui = UiSystem::Current();
    return ui ? ui->textScale() : 1.f;
}

}  // namespace

Text::Layout Text::BuildLayout(const FontProvider& fonts, float maxWidth) const {
    Layout out;
    FitLayoutInto(out, fonts, maxWidth, node() ? node()->RectSize() : Vec2{}, TextScale());
    return out;
}

void Text::FitLayoutInto(Layout& out, const FontProvider& fonts, float maxWidth, Vec2 box, float scale) const {
    // Few steps, so a larger text opens few more font sizes.
    constexpr float kStep = 0.1f;
    constexpr float kLeading = 1.15f;
    for (float s = scale;; s -= kStep) {
        const bool designed = s <= 1 + kStep / 2;
        BuildLayoutInto(out, fonts, maxWidth, designed ? fontSize : fontSize * s);
        if (designed) return;
        float widest = 0;
        for (float w : out.lineWidths) widest = std::max(widest, w);
        if ((box.x <= 0 || widest <= box.x + 1) && (box.y <= 0 || out.height() <= box.y * kLeading + 1)) return;
    }
}

// Into `out`, keeping the room its lists had: a label whose text changes every few frames (a
// score, a count) lays itself out again without allocating.
void Text::BuildLayoutInto(Layout& out, const FontProvider& fonts, float maxWidth, float size) const {
    out.runs.clear();
    out.lineWidths.clear();
    out.size = size;
    out.lineHeight = fonts.LineHeight(font, size) * lineSpacing;
    out.lineWidths.push_back(0);
    bool limit = wrap && maxWidth > 0;
    auto addPiece = [&](const Span& sp, std::string_view piece, float w) {
        int line = static_cast<int>(out.lineWidths.size()) - 1;
        float x = out.lineWidths.back();
        if (!out.runs.empty()) {
            Run& last = out.runs.back();
            bool sameLook = last.line == line && last.bold == sp.bold &&
                            (sp.hasColor ? last.color == sp.color : last.color == Color::Clear());
            if (sameLook && last.x + last.width == x) {
                last.text.append(piece);
                last.width += w;
                out.lineWidths.back() += w;
                return;
            }
        }
        // Colour Clear marks "the label's own colour"; a tag never yields exactly (0,0,0,0) visibly.
        out.runs.push_back({std::string(piece), sp.hasColor ? sp.color : Color::Clear(), sp.bold, x, w, line});
        out.lineWidths.back() += w;
    };
    thread_local std::vector<Span> spans;
    thread_local std::string letters;
    ParseRich(text, richText, spans, letters);
    for (Span sp : spans) {
        sp.bold = sp.bold || bold;
        std::string_view s = sp.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                out.lineWidths.push_back(0);
                ++i;
                continue;
            }
            bool space = s[i] == ' ';
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            std::string_view piece = s.substr(i, j - i);
            float w = fonts.MeasureWidth(font, piece, size, sp.bold);
            if (space) {
                // Spaces at the start of a wrapped line are dropped.
                if (!(limit && out.lineWidths.back() == 0 && out.lineWidths.size() > 1)) addPiece(sp, piece, w);
            } else {
                if (limit && out.lineWidths.back() > 0 && out.lineWidths.back() + w > maxWidth + 0.01f) {
                    // Trailing spaces of the finished line do not count towards its width.
                    while (!out.runs.empty() && out.runs.back().line == static_cast<int>(out.lineWidths.size()) - 1) {
                        Run& r = out.runs.back();
                        size_t n = r.text.find_last_not_of(' ');
                        if (n == r.text.size() - 1) break;
                        std::string kept = n == std::string::npos ? "" : r.text.substr(0, n + 1);
                        float kw = fonts.MeasureWidth(font, kept, size, r.bold);
                        out.lineWidths.back() -= r.width - kw;
                        r.width = kw;
                        r.text = kept;
                        if (!kept.empty()) break;
                        out.runs.pop_back();
                    }
                    out.lineWidths.push_back(0);
                }
                addPiece(sp, piece, w);
            }
            i = j;
        }
    }
}

const Text::Layout& Text::LayoutFor(CachedLayout& c, const FontProvider& fonts, float maxWidth, Vec2 box) const {
    const float scale = TextScale();
    // At the designed size the box plays no part: a rect whose height changes lays nothing out.
    if (scale <= 1) box = {};
    if (c.valid && c.fonts == &fonts && c.maxWidth == maxWidth && c.box == box && c.scale == scale &&
        c.fontSize == fontSize && c.lineSpacing == lineSpacing && c.bold == bold && c.richText == richText &&
        c.wrap == wrap && c.text == text && c.font == font)
        return c.layout;
    FitLayoutInto(c.layout, fonts, maxWidth, box, scale);
    c.valid = true;
    c.fonts = &fonts;
    c.maxWidth = maxWidth;
    c.box = box;
    c.scale = scale;
    c.text = text;
    c.font = font;
    c.fontSize = fontSize;
    c.lineSpacing = lineSpacing;
    c.bold = bold;
    c.richText = richText;
    c.wrap = wrap;
    return c.layout;
}

float Text::preferredWidth() const {
    const Layout& l = LayoutFor(widthLayout_, FontsInUse(), 0, {});
    float w = 0;
    for (float lw : l.lineWidths) w = std::max(w, lw);
    return w;
}

float Text::preferredHeight() const {
    const float width = node()->RectSize().x;
    return LayoutFor(heightLayout_, FontsInUse(), width, {width, 0}).height();
}

void Text::Draw(RenderContext& ctx) const {
    if (text.empty()) return;
    float baseAlpha = color.a * tint.a * ctx.groupAlpha;
    if (baseAlpha <= 0) return;
    const Rect& r = ctx.localRect;
    const Layout& l = LayoutFor(drawLayout_, *ctx.fonts, r.width, {r.width, r.height});
    Vec2 frac = AnchorFraction(alignment);
    float blockTop = r.y + r.height - (r.height - l.height()) * (1 - frac.y);
    Vec2 ax = ctx.transform.ApplyVector({1, 0}), ay = ctx.transform.ApplyVector({0, 1});
    float scaleX = ax.Length(), scaleY = ay.Length();
    // While it grows or shrinks its runs come from a few sizes, scaled; at rest, its own size.
    const float screenSize = l.size * scaleY;
    // At rest after two draws at one size: a zoom at its turn (an overshoot's peak) holds one
    // size for a single draw, and drawing that one exactly would open a face at a size that is
    // neither a step nor the text's own.
    const bool changed = lastScreenSize_ > 0 && std::abs(screenSize - lastScreenSize_) > 0.01f;
    stillDraws_ = changed ? 0 : std::min(stillDraws_ + 1, 2);
    const bool resizing = stillDraws_ < 2;
    lastScreenSize_ = screenSize;
    const int pixels = resizing ? TextDraw::StepPixels(screenSize) : 0;
    for (const Run& run : l.runs) {
        Color c = run.color == Color::Clear() ? color : run.color;
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * baseAlpha};
        if (c.a <= 0) continue;
        float lineX = r.x + (r.width - l.lineWidths[static_cast<size_t>(run.line)]) * frac.x;
        Vec2 local{lineX + run.x, blockTop - l.lineHeight * static_cast<float>(run.line)};
        TextDraw d;
        d.text = run.text;
        d.font = font;
        d.size = screenSize;
        d.pixels = pixels;
        d.bold = run.bold || bold;
        d.color = c;
        d.topLeft = ctx.transform.Apply(local);
        d.width = run.width * scaleX;
        ctx.device->DrawText(d);
    }
}

}  // namespace engine

// The replay command's picks (see ReplayPicks.h).
#include "tools/ReplayPicks.h"

#include <fmt/format.h>

#include <map>
#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

namespace kestrune::tools {

namespace {

// Small enough for every accepted value to fit an int, so the narrowing cast that ends LayerOrCell
// cannot change a number.
constexpr std::int64_t kLargest = 1'000'000;

// Whole numbers 0 and up only, compared as written: 1e30 or 99999999999 must not wrap round into
// some tile's place, nor 18446744073709551615 read as -1.
int LayerOrCell(const nlohmann::json& v, size_t pick) {
    // The unsigned test has to come first, because nlohmann's is_number_integer is true for
    // unsigned numbers as well. A float such as 2.0 or a quoted "2" reaches the final false and is
    // refused.
    const bool fits = v.is_number_unsigned()  ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kLargest)
                      : v.is_number_integer() ? v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= kLargest
                                              : false;
    if (!fits)
        throw std::invalid_argument(fmt::format(
            "pick {}: {} is not a layer or cell number (a whole number from 0 to {})", pick, v.dump(), kLargest));
    return static_cast<int>(v.get<std::int64_t>());
}

}  // namespace

// `picks` is assigned only once the whole list has been read, so a failure at a later pick leaves
// the caller's vector as it was. An empty list succeeds and yields no picks.
bool ReadReplayPicks(const std::string& text, const BoardLayout& layout, std::vector<int>& picks, std::string& error) {
    // The last tile of a place wins, as a lookup over the board order would find it.
    std::map<std::tuple<int, int, int>, int> tileAt;
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        const BoardLayout::Tile& t = layout.tiles[i];
        tileAt[{t.layer, t.pos.x, t.pos.y}] = static_cast<int>(i);
    }
    std::vector<int> read;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // A bare array is the list itself. For anything else at() throws a JSON exception when
        // there is no "picks" member, and the first catch turns it into `error`.
        const nlohmann::json& list = j.is_array() ? j : j.at("picks");
        if (!list.is_array()) throw std::invalid_argument("\"picks\" is not a list");
        for (const nlohmann::json& pick : list) {
            // `read` grows by one per accepted pick, so messages count from 1: with two picks
            // stored, the current one is pick 3.
            const size_t n = read.size() + 1;
            const nlohmann::json& pos = pick.at("pos");
            if (!pos.is_array() || pos.size() != 2)
                throw std::invalid_argument(fmt::format("pick {}: \"pos\" must be [x, y], not {}", n, pos.dump()));
            const int layer = LayerOrCell(pick.at("layer"), n);
            const int x = LayerOrCell(pos[0], n), y = LayerOrCell(pos[1], n);
            const auto found = tileAt.find({layer, x, y});
            if (found == tileAt.end()) {
                error = fmt::format("pick {} (layer {} ({}, {})) is no tile of this level", n, layer, x, y);
                return false;
            }
            read.push_back(found->second);
        }
    } catch (const nlohmann::json::exception& e) {
        error = fmt::format("not a list of picks ({})", e.what());
        return false;
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    picks = std::move(read);
    return true;
}

}  // namespace kestrune::tools

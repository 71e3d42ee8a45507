// The analytics files as the design tools read them: any text is counted line by line (events or
// skipped lines, never more than there are) by both readers, and a line the game writes, whatever
// its name and parameters, is always read as an event, with its id, and becomes one row of the
// events server's table that reads back as JSON.
#include <chrono>
#include <cstdint>

#include "services/AnalyticsStream.h"
#include "services/AnalyticsSummary.h"
#include "services/ClickHouseClient.h"
#include "services/JsonLinesAnalytics.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/data/PlayerWinRates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();
    const std::string text = kestrune::fuzz::Text(data, size);
    std::vector<std::string> warnings;
    kestrune::AnalyticsSummary summary;
    std::int64_t lines = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        summary.AddLine(text.substr(start, end - start), "fuzz.jsonl", warnings);
        ++lines;
        start = end + 1;
    }
    if (summary.lines > lines || summary.skipped > summary.lines) __builtin_trap();
    for (const auto& [level, plays] : summary.levels)
        if (plays.starts < 0 || plays.wins < 0 || plays.losses() < 0) __builtin_trap();
    (void)summary.Table();
    (void)summary.Json();

    kestrune::datatools::PlayerWinRates rates;
    rates.ReadText(text, "fuzz.jsonl", warnings);
    if (rates.eventCount() > lines + 1 || rates.levelEvents() > rates.eventCount()) __builtin_trap();

    // The game's own line of this text: the first line the name, the rest one parameter.
    const size_t cut = text.find('\n');
    const std::string name = text.substr(0, cut);
    const kestrune::AnalyticsParameters params{{"p", cut == std::string::npos ? "" : text.substr(cut + 1)}};
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798094526123));
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string line = kestrune::JsonLinesAnalytics::FormatLine(time, name, &params, id);
    kestrune::AnalyticsSummary own;
    own.AddLine(line, "own.jsonl", warnings);
    if (own.skipped != 0 || own.lines != 1) __builtin_trap();
    const auto event = nlohmann::ordered_json::parse(line, nullptr, false);
    if (event.is_discarded() || kestrune::AnalyticsStream::IdOf(line, event) != id) __builtin_trap();
    const auto row = kestrune::ClickHouseClient::RowOf(event, id, "v", "i");
    if (!row || nlohmann::json::parse(*row, nullptr, false).is_discarded()) __builtin_trap();
    return 0;
}

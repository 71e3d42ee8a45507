// The players' events on a ClickHouse server (see ClickHouseClient.h).
#include "services/ClickHouseClient.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <set>

#include "services/HttpClient.h"

namespace kestrune {

namespace {

using Json = nlohmann::json;

constexpr const char* kStartPrefix = "gamestartchapter";
constexpr const char* kEndPrefix = "gameendchapter";

std::string Table() { return std::string(ClickHouseClient::kDatabase) + "." + ClickHouseClient::kTable; }

// The first line of the server's error text, short enough for a log line.
std::string Reason(const std::string& body) {
    std::string line = body.substr(0, body.find('\n'));
    if (line.size() > 300) line = line.substr(0, 300) + "...";
    return line.empty() ? std::string("no explanation") : line;
}

// A count or number of a result row: the server writes 64-bit ones as text unless asked not to.
bool Whole(const Json& row, const char* key, std::int64_t& out) {
    const auto it = row.find(key);
    if (it == row.end()) return false;
    if (it->is_number_integer()) {
        out = it->get<std::int64_t>();
        return true;
    }
    if (!it->is_string()) return false;
    const std::string& s = it->get_ref<const std::string&>();
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

ClickHouseClient::ClickHouseClient(std::string baseUrl, double timeoutSeconds)
    : baseUrl_(std::move(baseUrl)), timeoutSeconds_(timeoutSeconds) {}

std::string ClickHouseClient::host() const { return HttpClient::HostOf(baseUrl_); }

const std::vector<std::pair<std::string, std::string>>& ClickHouseClient::Columns() {
    static const std::vector<std::pair<std::string, std::string>> columns{
        {"time", "DateTime('UTC')"},
        {"millisecond", "UInt16"},
        {"name", "String"},
        {"param_names", "Array(String)"},
        {"param_values", "Array(String)"},
        {"chapter", "Nullable(Int32)"},
        {"level", "Nullable(Int32)"},
        {"id", "String"},
        {"version", "String"},
        {"install_id", "String"},
    };
    return columns;
}

std::vector<std::string> ClickHouseClient::SetupStatements() {
    std::string columns;
    for (const auto& [name, type] : Columns()) columns += (columns.empty() ? "" : ", ") + name + " " + type;
    return {
        fmt::format("CREATE DATABASE IF NOT EXISTS {}", kDatabase),
        fmt::format("CREATE TABLE IF NOT EXISTS {} ({}) ENGINE = ReplacingMergeTree() PARTITION BY toYYYYMM(time) "
                    "ORDER BY (name, time, id)",
                    Table(), columns),
    };
}

std::string ClickHouseClient::Endpoint(const std::string& parameters) const {
    std::string url = baseUrl_;
    if (url.find('?') != std::string::npos) return url + "&" + parameters;
    if (url.empty() || url.back() != '/') url += '/';
    return url + "?" + parameters;
}

bool ClickHouseClient::Post(const std::string& parameters, const std::string& body, bool gzip, double timeoutSeconds,
                            const std::atomic<bool>* cancel, std::string& answer, std::string& error) const {
    HttpRequest request;
    request.method = "POST";
    request.url = Endpoint(parameters);
    request.body = body;
    request.gzipBody = gzip;
    request.timeoutSeconds = timeoutSeconds;
    request.cancel = cancel;
    request.maxAnswerBytes = 64u << 20;
    request.headers.emplace_back("Content-Type", "text/plain; charset=UTF-8");
    const HttpResponse response = HttpClient::Send(request);
    if (!response.answered()) {
        error = fmt::format("{}: {}", host(), response.error);
        return false;
    }
    if (response.status != 200) {
        error = fmt::format("{} answered {}: {}", host(), response.status, Reason(response.body));
        return false;
    }
    answer = response.body;
    return true;
}

bool ClickHouseClient::Setup(std::string& error) const {
    std::string answer;
    for (const std::string& statement : SetupStatements())
        if (!Post("", statement, false, timeoutSeconds_, nullptr, answer, error)) return false;
    // A table made by an older game lacks the columns added since: they are added; a column of
    // another type is not changed, it is reported.
    std::vector<Json> rows;
    if (!Select(fmt::format("SELECT name, type FROM system.columns WHERE database = '{}' AND table = '{}'", kDatabase,
                            kTable),
                rows, error))
        return false;
    std::map<std::string, std::string> present;
    for (const Json& row : rows)
        if (row.contains("name") && row["name"].is_string() && row.contains("type") && row["type"].is_string())
            present[row["name"].get<std::string>()] = row["type"].get<std::string>();
    for (const auto& [name, type] : Columns()) {
        const auto it = present.find(name);
        if (it == present.end()) {
            if (!Post("", fmt::format("ALTER TABLE {} ADD COLUMN {} {}", Table(), name, type), false, timeoutSeconds_,
                      nullptr, answer, error))
                return false;
        } else if (it->second != type) {
            error = fmt::format("{}: the column {} of {} is {}, not {}; change it by hand (see docs/ANALYTICS.md)",
                                host(), name, Table(), it->second, type);
            return false;
        }
    }
    return true;
}

bool ClickHouseClient::Insert(const std::string& rows, double timeoutSeconds, const std::atomic<bool>* cancel,
                              std::string& error) const {
    std::string answer;
    return Post("query=" + HttpClient::Escape(fmt::format("INSERT INTO {} FORMAT JSONEachRow", Table())), rows, true,
                timeoutSeconds, cancel, answer, error);
}

bool ClickHouseClient::Select(const std::string& sql, std::vector<Json>& rows, std::string& error) const {
    std::string answer;
    if (!Post("output_format_json_quote_64bit_integers=0", sql + " FORMAT JSONEachRow", false, timeoutSeconds_, nullptr,
              answer, error))
        return false;
    rows.clear();
    size_t start = 0;
    while (start < answer.size()) {
        size_t end = answer.find('\n', start);
        if (end == std::string::npos) end = answer.size();
        const std::string line = answer.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json row = Json::parse(line, nullptr, false);
        if (row.is_discarded() || !row.is_object()) {
            error = host() + ": an answer that is not JSON rows";
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool ClickHouseClient::LevelFunnels(std::map<std::pair<int, int>, AnalyticsSummary::Level>& out,
                                    std::string& error) const {
    std::vector<Json> rows;
    if (!Select(fmt::format("SELECT chapter, level, uniqExactIf(id, startsWith(name, '{}')) AS starts, "
                            "uniqExactIf(id, startsWith(name, '{}')) AS wins FROM {} WHERE chapter IS NOT NULL "
                            "AND level IS NOT NULL GROUP BY chapter, level",
                            kStartPrefix, kEndPrefix, Table()),
                rows, error))
        return false;
    for (const Json& row : rows) {
        std::int64_t chapter = 0, level = 0, starts = 0, wins = 0;
        if (!Whole(row, "chapter", chapter) || !Whole(row, "level", level) || !Whole(row, "starts", starts) ||
            !Whole(row, "wins", wins)) {
            error = host() + ": an answer without the level columns";
            return false;
        }
        AnalyticsSummary::Level& l = out[{static_cast<int>(chapter), static_cast<int>(level)}];
        l.starts += starts;
        l.wins += wins;
    }
    return true;
}

bool ClickHouseClient::Summary(AnalyticsSummary& out, std::string& error) const {
    std::vector<Json> rows;
    if (!Select(fmt::format("SELECT name, uniqExact(id) AS events FROM {} GROUP BY name", Table()), rows, error))
        return false;
    AnalyticsSummary s;
    for (const Json& row : rows) {
        std::int64_t count = 0;
        if (!row.contains("name") || !row["name"].is_string() || !Whole(row, "events", count)) {
            error = host() + ": an answer without the event columns";
            return false;
        }
        s.events[row["name"].get<std::string>()] = count;
        s.lines += count;
    }
    if (!LevelFunnels(s.levels, error)) return false;
    out = std::move(s);
    return true;
}

std::optional<std::pair<std::string, int>> ClickHouseClient::ServerTime(const std::string& iso) {
    // YYYY-MM-DDTHH:MM:SS.mmmZ
    static constexpr const char* kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (iso.size() != 24) return std::nullopt;
    for (size_t i = 0; i < iso.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(iso[i])) != 0;
        if (kShape[i] == 'd' ? !digit : iso[i] != kShape[i]) return std::nullopt;
    }
    // The server's DateTime holds 1970 … 2105.
    const int year = std::stoi(iso.substr(0, 4));
    if (year < 1970 || year > 2105) return std::nullopt;
    return std::make_pair(iso.substr(0, 10) + " " + iso.substr(11, 8), std::stoi(iso.substr(20, 3)));
}

std::optional<std::string> ClickHouseClient::RowOf(const nlohmann::ordered_json& event, const std::string& id,
                                                   const std::string& version, const std::string& installId) {
    if (!event.is_object() || !event.contains("name") || !event["name"].is_string()) return std::nullopt;
    const std::string name = event["name"].get<std::string>();
    // An event whose time cannot be read is still an event: it keeps the epoch rather than being lost.
    std::pair<std::string, int> time{"1970-01-01 00:00:00", 0};
    if (event.contains("time") && event["time"].is_string())
        if (auto t = ServerTime(event["time"].get<std::string>())) time = *t;
    nlohmann::ordered_json names = nlohmann::ordered_json::array();  // in the order the event gave them
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    if (event.contains("params") && event["params"].is_object())
        for (const auto& [key, value] : event["params"].items()) {
            names.push_back(key);
            values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
        }
    std::optional<std::pair<int, int>> level = AnalyticsSummary::LevelOf(name, kStartPrefix);
    if (!level) level = AnalyticsSummary::LevelOf(name, kEndPrefix);
    nlohmann::ordered_json row;
    row["time"] = time.first;
    row["millisecond"] = time.second;
    row["name"] = name;
    row["param_names"] = std::move(names);
    row["param_values"] = std::move(values);
    row["chapter"] = level ? nlohmann::ordered_json(level->first) : nlohmann::ordered_json(nullptr);
    row["level"] = level ? nlohmann::ordered_json(level->second) : nlohmann::ordered_json(nullptr);
    row["id"] = id;
    row["version"] = version;
    row["install_id"] = installId;
    return row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kestrune

// The players' events on a ClickHouse server, through its HTTP interface: the table (database
// "kestrune", table "events"), one row per event, and the designers' queries.
//
// A row keeps the event's time (UTC, whole seconds and the millisecond apart: the server's
// DateTime has no fractions in the versions Debian ships), its name, its parameters as two
// arrays (names and values, in their order), the chapter and level parsed out of a level event's
// name (NULL for other events), its id, the game's version and the install's random id. The
// table is a ReplacingMergeTree ordered by (name, time, id), so a batch that reached the server
// twice (a kill between the server's yes and the cursor's save) folds into one row when the
// server merges; until then every query counts ids (uniqExact), never rows.
//
// Synchronous: the tools call it on their thread, the game on the upload's worker thread.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AnalyticsSummary.h"

namespace kestrune {

class ClickHouseClient {
public:
    static constexpr const char* kDatabase = "kestrune";
    static constexpr const char* kTable = "events";

    // `baseUrl`: the server's HTTP interface, e.g. "http://127.0.0.1:8123" (a user and password
    // may be given as "http://user:password@host:8123").
    explicit ClickHouseClient(std::string baseUrl, double timeoutSeconds = 30);

    // CREATE DATABASE and CREATE TABLE, both IF NOT EXISTS, then a check that an existing table
    // has the columns the game writes. Idempotent.
    bool Setup(std::string& error) const;
    // Sends rows (JSONEachRow, one a line) gzip-compressed; true once the server took them all.
    bool Insert(const std::string& rows, double timeoutSeconds, const std::atomic<bool>* cancel,
                std::string& error) const;
    // One JSON object per result row. `sql` without a FORMAT clause.
    bool Select(const std::string& sql, std::vector<nlohmann::json>& rows, std::string& error) const;

    // What AnalyticsSummary gives for the files, computed on the server, each id counted once:
    // counts per event, and per level starts, wins and losses.
    bool Summary(AnalyticsSummary& out, std::string& error) const;
    // Starts and wins per (chapter, level) as parsed from the events' names.
    bool LevelFunnels(std::map<std::pair<int, int>, AnalyticsSummary::Level>& out, std::string& error) const;

    // The table's row for an event line of the analytics files (the object JsonLinesAnalytics
    // writes); nothing when it is not an event (no name).
    [[nodiscard]] static std::optional<std::string> RowOf(const nlohmann::ordered_json& event, const std::string& id,
                                                          const std::string& version, const std::string& installId);
    // "2026-12-24T06:32:06.123Z" → {"2026-12-24 06:32:06", 123}; nothing for another form.
    [[nodiscard]] static std::optional<std::pair<std::string, int>> ServerTime(const std::string& isoUtc);
    [[nodiscard]] static std::vector<std::string> SetupStatements();
    // The columns of the table and their types, as the server names them.
    [[nodiscard]] static const std::vector<std::pair<std::string, std::string>>& Columns();

    [[nodiscard]] std::string host() const;

private:
    // The interface's address with these query parameters.
    [[nodiscard]] std::string Endpoint(const std::string& parameters) const;
    bool Post(const std::string& parameters, const std::string& body, bool gzip, double timeoutSeconds,
              const std::atomic<bool>* cancel, std::string& answer, std::string& error) const;

    std::string baseUrl_;
    double timeoutSeconds_;
};

}  // namespace kestrune

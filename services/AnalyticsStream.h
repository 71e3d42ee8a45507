// One JSON-lines analytics stream read from a position on: the newest file "x.jsonl" and its
// rotated older ones "x.1.jsonl" … "x.N.jsonl" (JsonLinesAnalytics writes them). The files are
// the upload's durable queue; a Cursor says how far the server has taken it and is stored beside
// them ("x.upload.json"), written atomically.
//
// A cursor names the last event taken by its id and by the offset where its line ends. Rotation
// renames whole files, so that line is looked for at the offset in every file of the stream,
// newest first; when it is not there (the files were changed another way) the stream is searched
// for the id; when the id is nowhere (rotated away after a long time offline, or the files
// removed) every event still in the stream comes after it. Only whole lines count: a line still
// being appended is read in a later round, and a line cut short by a crash is never an event.
// Lines that are not events are passed over.
//
// The writer may rotate while a round reads: all files are opened first and then checked to be
// the ones at their names, or opened again, so a round never stitches two rotations together.
// The rotated files are found by listing the folder, so one left out by a crash in the middle of
// a rotation does not hide the older ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrune {

class AnalyticsStream {
public:
    struct Cursor {
        std::string id;            // the last event taken; empty: none yet
        std::uint64_t offset = 0;  // where its line ends, its newline included
        bool operator==(const Cursor&) const = default;
    };
    struct Event {
        nlohmann::ordered_json json;
        std::string id;
        std::uint64_t end = 0;  // where its line ends: {id, end} is the cursor after it
    };
    struct Batch {
        std::vector<Event> events;
        Cursor end;         // after the last event of `events` (the start cursor when none)
        bool more = false;  // stopped at the limit: more may follow at once
    };

    explicit AnalyticsStream(std::filesystem::path newestFile);

    // Up to `maxEvents` events after `from`. False with `error` when a file cannot be read.
    bool ReadAfter(const Cursor& from, std::size_t maxEvents, Batch& out, std::string& error) const;
    // The cursor after the last event written so far, read on from `from`.
    bool End(const Cursor& from, Cursor& out, std::string& error) const;

    // The event's id; a line written before events had ids gets one from its text (its time to
    // the millisecond and its name make it unique in practice), the same at every reading.
    [[nodiscard]] static std::string IdOf(std::string_view line, const nlohmann::ordered_json& event);
    // A missing file is the empty cursor; an unreadable one too, with a warning in `warning`.
    [[nodiscard]] static Cursor LoadCursor(const std::filesystem::path& file, std::string& warning);
    static bool SaveCursor(const std::filesystem::path& file, const Cursor& cursor, std::string& error);
    // "x.jsonl" → "x.upload.json".
    [[nodiscard]] static std::filesystem::path CursorFileOf(const std::filesystem::path& newestFile);

private:
    struct File {
        std::filesystem::path path;
        int fd = -1;
        std::uint64_t size = 0;
    };
    class Snapshot;
    struct Position {
        size_t file = 0;
        std::uint64_t offset = 0;
    };
    [[nodiscard]] Position Locate(const Snapshot& files, const Cursor& cursor) const;

    std::filesystem::path file_;
};

}  // namespace kestrune

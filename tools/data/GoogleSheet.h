// The designers' spreadsheet reader: reads a rectangular range of cells, or a named range, from
// the online spreadsheet values service (version 4 of its REST interface) and hands the cells
// over as a JSON array (one inner array per row, or per column).
//
// Requests are plain GETs to the service's base address (a setting) followed by
//   /v4/spreadsheets/{id}/values/'{sheet}'!{from}:{to}?key={key}&majorDimension={ROWS|COLUMNS}
//     [&valueRenderOption=UNFORMATTED_VALUE]
//   /v4/spreadsheets/{id}/values/{named range}?key={key}&majorDimension={..}&valueRenderOption=UNFORMATTED_VALUE
// Sheet names, cells and range names go in as they are, except characters that would leave the
// path (space, '/', '?', '#', '%', quotes other than ', controls, non-ASCII), which are
// percent-encoded. The identifier and the access key must be letters, digits, '-' and '_'.
//
// The access key is never written to the log, to an error text or to an output: every text the
// reader produces has the key replaced by "***" before it leaves, whether the key stands in it
// as it is or percent-encoded (a server that echoes the request writes "key%3D<key>", or the
// key's own characters as %XX in either case, or twice encoded as %25XX).
//
// An answer that is JSON but not a table of values (not an object, or "values" not a list of
// rows of numbers, texts and booleans) is a failure, never an empty table; an answer without
// "values" is the service's way of saying the range is empty.
//
// A request runs on a worker thread; its completion is applied on the caller's thread by Poll()
// (call it once a frame) or Wait(). One reader keeps only the state of its last completion.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kestrune::datatools {

enum class GoogleSheetDimension : int { DIMENSION_UNSPECIFIED = 0, ROWS = 1, COLUMNS = 2 };
[[nodiscard]] std::string_view GoogleSheetDimensionName(GoogleSheetDimension dimension);

// The service's error object.
struct GoogleSheetError {
    int code = 0;
    std::string message;
    std::string status;
    // "Error {code} - {status}: {message}"
    [[nodiscard]] std::string ToString() const;
};

class GoogleSheetReader {
public:
    using Callback = std::function<void(const nlohmann::json& values)>;
    static constexpr const char* kDefaultBaseAddress = "https://sheets.googleapis.com";

    GoogleSheetReader(std::string apiKey, std::string spreadsheetId);
    ~GoogleSheetReader();  // waits for requests still running (bounded by the timeout)
    GoogleSheetReader(const GoogleSheetReader&) = delete;
    GoogleSheetReader& operator=(const GoogleSheetReader&) = delete;

    // ---- state of the last load ----
    bool isError = false;
    std::optional<GoogleSheetError> error;
    std::optional<std::string> rawResult;

    [[nodiscard]] const std::string& spreadsheetId() const { return spreadsheetId_; }
    void setSpreadsheetId(std::string id) { spreadsheetId_ = std::move(id); }
    [[nodiscard]] const std::string& apiKey() const { return apiKey_; }
    void setApiKey(std::string key) { apiKey_ = std::move(key); }

    // ---- settings ----
    std::string baseAddress = kDefaultBaseAddress;  // scheme and host (and port), no path
    double timeoutSeconds = 30;

    // ---- loads ----
    void LoadWithCallback(const std::string& fromCell, const std::string& toCell, const std::string& sheetId,
                          bool isColumnsDimension, Callback callbackOnFinish);
    void LoadWithNamedRange(const std::string& namedRange, bool isColumnsDimension, Callback callbackOnFinish);
    // A routine for the caller to run (a component's StartRoutine, or StepRoutine below); when
    // it ends the result is in isError, error and rawResult. It logs nothing and calls nothing.
    // The reader must outlive the routine.
    engine::Routine Load(std::string fromCell, std::string toCell, std::string sheetId,
                         bool isColumnsDimension = false);
    // The "values" array of rawResult; an empty array when there is none.
    [[nodiscard]] nlohmann::json GetValues() const;

    // Applies the callback loads that have completed; returns true while any is still running.
    // (A Load routine applies its own answer.)
    bool Poll();
    // Polls until no callback load runs.
    void Wait();
    [[nodiscard]] bool busy() const { return !pending_.empty(); }

    // ---- the request addresses (path and query after the base address) ----
    [[nodiscard]] std::string RangeRequest(const std::string& fromCell, const std::string& toCell,
                                           const std::string& sheetId, bool isColumnsDimension,
                                           bool unformattedValues) const;
    [[nodiscard]] std::string NamedRangeRequest(const std::string& namedRange, bool isColumnsDimension) const;
    // The identifier, the key and the base address are usable (see the file comment); false with
    // `problem` (which never holds the key) otherwise.
    [[nodiscard]] bool SettingsUsable(std::string* problem) const;
    // `text` with every occurrence of the access key replaced by "***".
    [[nodiscard]] std::string Redacted(std::string text) const;
    // `text` with every occurrence of `key`, raw or percent-encoded, replaced by "***".
    [[nodiscard]] static std::string Redact(std::string text, std::string_view key);

    struct Answer {
        bool networkError = false;
        bool timedOut = false;
        std::string errorText;
        long httpStatus = 0;
        std::string body;
    };
    // What an answer means: the state a load ends in (isError, error, rawResult), every text of
    // it redacted for `key`.
    struct Outcome {
        bool isError = false;
        std::optional<GoogleSheetError> error;
        std::optional<std::string> rawResult;
    };
    [[nodiscard]] static Outcome Interpret(const Answer& answer, std::string_view key);
    // Why a parsed answer is no table of values; empty when it is one (or holds no "values").
    [[nodiscard]] static std::string ShapeProblem(const nlohmann::json& body);

private:
    struct Pending {
        std::future<Answer> answer;
        Callback callback;
        bool logOutcome = true;
    };
    void Reset();
    Pending& Send(const std::string& pathAndQuery, Callback callback, bool logOutcome);
    // Steps 3 and 4 of a load: the state from the answer, then the log line and the callback.
    void Complete(Answer answer, const Callback& callback, bool logOutcome);

    std::string apiKey_;
    std::string spreadsheetId_;
    std::list<Pending> pending_;
};

// Runs a routine to its end outside an engine, sleeping a little between steps (tools).
void StepRoutine(engine::Routine routine);

// Names what to read: the receiving component, the access, the sheet and the cell range.
class GoogleSheetToObjectMapper : public engine::Component {
public:
    engine::Handle<engine::Component> target;
    std::string apiKey;
    std::string spreadSheetID;
    std::string sheetID = "Export";
    std::string fromCell = "A1";
    std::string toCell = "I100";
};

// Converters from a JSON array.
struct JsonArrayUtility {
    // Cut at the first element whose text is empty; numbers (or numeric text) converted.
    [[nodiscard]] static std::vector<float> CreateFloatArray(const nlohmann::json& jsonNode);
    [[nodiscard]] static std::vector<int> CreateIntArray(const nlohmann::json& jsonNode);
    // Every element as its compact JSON text (a string keeps its quotes).
    [[nodiscard]] static std::vector<std::string> CreateStringArray(const nlohmann::json& jsonNode);
};

}  // namespace kestrune::datatools

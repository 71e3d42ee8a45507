/*
 * Turns a cell range or a named range into a request URL, fetches it with libcurl on a worker
 * thread and judges the answer back on the caller's thread. Send queues a future in pending_;
 * Poll, or the Load routine for its own entry, takes the finished answer out and passes it to
 * Complete, which sets isError, error and rawResult. The worker gets copies of its inputs and
 * never touches the reader, so those members need no lock as long as one thread uses the reader.
 * The converters at the end turn JSON arrays into plain vectors.
 */
#include "tools/data/GoogleSheet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "services/HttpClient.h"

namespace kestrune::datatools {

namespace {

// An answer larger than this is refused rather than held in memory.
constexpr size_t kMaxBodyBytes = 32u << 20;

// Spelled out as ASCII ranges, so the result does not depend on the locale, as isalnum would.
bool IsTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The access key goes into the query without encoding, so this check is what keeps '&', '#' or a
// space in it from changing the request. An empty text is no token.
bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsTokenChar(c)) return false;
    return true;
}

// Characters a path segment may hold as they are: unreserved, sub-delimiters, ':' and '@'
// ("'Export'!A1:I100" stays byte for byte). Everything else is percent-encoded, so no part can
// start a new segment, the query or a fragment.
std::string PathPart(std::string_view s) {
    static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@";
    std::string out;
    for (char ch : s) {
        // Through unsigned char, because a plain char may be negative and byte 0xC3 must come out
        // as "%C3". A space becomes "%20" and '%' itself "%25", so text that is already encoded
        // gets encoded once more.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            kKept.find(ch) != std::string_view::npos)
            out += ch;
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

// The limit is tested before the append, so a refused chunk leaves the body as it was. Fetch
// relies on that to tell this refusal from other write errors.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() + n > kMaxBodyBytes) return 0;  // makes curl fail with a write error
    body->append(data, n);
    return n;
}

// Run from the constructor, so libcurl's global state is set up before a worker thread can call
// curl_easy_init. The once_flag covers several readers, also ones built on different threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs on the worker thread and reports every curl failure through the Answer, with networkError
// set. An HTTP error status is no failure here: curl returns CURLE_OK for it, and Interpret judges
// the status and the body.
GoogleSheetReader::Answer Fetch(const std::string& url, double timeoutSeconds) {
    GoogleSheetReader::Answer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.networkError = true;
        answer.errorText = "the HTTP client could not start";
        return answer;
    }
    // Zeroed, so an empty buffer afterwards means curl gave no details and the generic text for
    // the code is used instead. It must live until curl_easy_cleanup, because the handle keeps a
    // pointer to it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Clamped before the conversion: 1e300 or inf seconds wrapped round to a 1 ms timeout.
    const long timeoutMs = static_cast<long>(std::clamp(timeoutSeconds * 1000, 1.0, 1e9));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: its own answer comes back and goes through Interpret like any
    // other.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would not be sound in a process
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Limits the whole transfer, not just the silence between packets; 30 s becomes 30000 ms. This
    // is also what bounds the wait in the reader's destructor.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // As every HTTP client of ours: the game's name and version, the environment's CA file.
    const std::string userAgent = HttpClient::UserAgent();
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    const auto caFile = HttpClient::CaFileFromEnvironment();
    if (caFile) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile->first.c_str());
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        answer.networkError = true;
        answer.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        // The refused chunk is not in the body, so the size alone stays within the limit. Adding
        // the largest chunk curl delivers shows whether the limit was the cause: with 33,550,000
        // bytes held, a further 16,384 would pass 33,554,432, so the text names the size.
        if (code == CURLE_WRITE_ERROR && answer.body.size() + CURL_MAX_WRITE_SIZE > kMaxBodyBytes)
            answer.errorText = fmt::format("the answer is larger than {} MB", kMaxBodyBytes >> 20);
        else if (answer.timedOut)
            answer.errorText = fmt::format("no answer within {} s ({})", timeoutSeconds,
                                           errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        else answer.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        // Drops whatever arrived before the failure, so half an answer is never taken for a whole
        // one.
        answer.body.clear();
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.httpStatus);
    }
    curl_easy_cleanup(curl);
    return answer;
}

// Takes whatever can be used and leaves the rest at its defaults: {"code": 403, "message": 7}
// gives code 403 and an empty message, which Interpret then fills in. An error that is no object
// becomes the message itself, a string as it is and anything else as JSON text.
GoogleSheetError ReadError(const nlohmann::json& e) {
    GoogleSheetError error;
    if (!e.is_object()) {
        error.message = e.is_string() ? e.get<std::string>() : e.dump();
        return error;
    }
    if (auto it = e.find("code"); it != e.end() && it->is_number_integer()) error.code = it->get<int>();
    if (auto it = e.find("message"); it != e.end() && it->is_string()) error.message = it->get<std::string>();
    if (auto it = e.find("status"); it != e.end() && it->is_string()) error.status = it->get<std::string>();
    return error;
}

// "a list", "an object", ... for the shape errors.
const char* Kind(const nlohmann::json& v) {
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    if (v.is_string()) return "a text";
    if (v.is_number()) return "a number";
    if (v.is_boolean()) return "a boolean";
    return "null";
}

// Falls back to an empty array for a body without a "values" list, and also for the discarded
// value a failed parse gives, since that is no object either.
nlohmann::json ValuesOf(const nlohmann::json& body) {
    if (body.is_object())
        if (auto it = body.find("values"); it != body.end() && it->is_array()) return *it;
    return nlohmann::json::array();
}

}  // namespace

std::string_view GoogleSheetDimensionName(GoogleSheetDimension dimension) {
    switch (dimension) {
        case GoogleSheetDimension::ROWS: return "ROWS";
        case GoogleSheetDimension::COLUMNS: return "COLUMNS";
        default: return "DIMENSION_UNSPECIFIED";
    }
}

// Prints the status before the message, while the struct declares the message first. Brace
// initialisation such as {0, text, ""} therefore means code, message, status.
std::string GoogleSheetError::ToString() const { return fmt::format("Error {0} - {1}: {2}", code, status, message); }

GoogleSheetReader::GoogleSheetReader(std::string apiKey, std::string spreadsheetId)
    : apiKey_(std::move(apiKey)), spreadsheetId_(std::move(spreadsheetId)) {
    GlobalInit();
}

// Waits for the workers but applies nothing: callbacks still queued here are dropped without being
// called.
GoogleSheetReader::~GoogleSheetReader() {
    for (Pending& p : pending_)
        if (p.answer.valid()) p.answer.wait();
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of "%XX" at `at` (either case of hex digits), or -1.
int PercentDecoded(std::string_view text, size_t at) {
    // Three characters must remain: "%41" gives 4 * 16 + 1 = 65, 'A', while a cut-off "%4" gives
    // -1. As -1 equals no byte value, callers can compare the result directly.
    if (at + 2 >= text.size() || text[at] != '%') return -1;
    const int hi = HexDigit(text[at + 1]), lo = HexDigit(text[at + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The length of the key's text at `at`, each of its characters written as itself, as %XX or as
// %25XX (encoded twice); 0 when the key does not stand there.
size_t KeyLengthAt(std::string_view text, size_t at, std::string_view key) {
    // Walks the key and the text side by side, choosing the form anew for each character, so mixed
    // spellings match too. For the key "a-b", the text "a%2Db" matches with length 1 + 3 + 1 = 5
    // and "a%252Db" with 1 + 5 + 1 = 7.
    size_t p = at;
    for (const char k : key) {
        if (p < text.size() && text[p] == k) {
            ++p;
        } else if (PercentDecoded(text, p) == static_cast<unsigned char>(k)) {
            p += 3;
        } else if (PercentDecoded(text, p) == '%' && p + 4 < text.size() && HexDigit(text[p + 3]) >= 0 &&
                   HexDigit(text[p + 4]) >= 0 &&
                   HexDigit(text[p + 3]) * 16 + HexDigit(text[p + 4]) == static_cast<unsigned char>(k)) {
            p += 5;
        } else {
            return 0;
        }
    }
    return p - at;
}

}  // namespace

// Scans from left to right and jumps over each match, so its characters are not looked at again.
// With the key "ab", "key=%61b" becomes "key=***": the match at index 4 is four characters long.
std::string GoogleSheetReader::Redact(std::string text, std::string_view key) {
    if (key.empty()) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = KeyLengthAt(text, i, key)) {
            out += "***";
            i += n;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string GoogleSheetReader::Redacted(std::string text) const { return Redact(std::move(text), apiKey_); }

// Reports the first problem found, in the order key, identifier, base address; `problem` may be
// null. Send calls this before each request, so settings changed between loads are checked again.
bool GoogleSheetReader::SettingsUsable(std::string* problem) const {
    auto fail = [&](const std::string& what) {
        if (problem) *problem = what;
        return false;
    };
    if (apiKey_.empty()) return fail("no access key");
    if (!IsToken(apiKey_)) return fail("the access key holds characters other than letters, digits, '-' and '_'");
    if (spreadsheetId_.empty()) return fail("no spreadsheet identifier");
    if (!IsToken(spreadsheetId_))
        return fail("the spreadsheet identifier holds characters other than letters, digits, '-' and '_'");
    const std::string_view base = baseAddress;
    const bool http = base.starts_with("http://"), https = base.starts_with("https://");
    const std::string_view host = base.substr(http ? 7 : https ? 8 : 0);
    if ((!http && !https) || host.empty() || host.find_first_of("/?#@ \t\r\n") != std::string_view::npos)
        return fail(fmt::format("the base address \"{}\" is not http:// or https:// followed by a host (and port)",
                                Redacted(baseAddress)));
    return true;
}

// Adds the single quotes around the sheet name itself, so callers pass the bare name. It builds
// the text without checking the settings; Send does that. The result holds the access key in clear
// and must go through Redacted before it is shown.
std::string GoogleSheetReader::RangeRequest(const std::string& fromCell, const std::string& toCell,
                                            const std::string& sheetId, bool isColumnsDimension,
                                            bool unformattedValues) const {
    const auto dimension = isColumnsDimension ? GoogleSheetDimension::COLUMNS : GoogleSheetDimension::ROWS;
    std::string request = fmt::format("/v4/spreadsheets/{0}/values/'{1}'!{2}:{3}?key={4}&majorDimension={5}",
                                      PathPart(spreadsheetId_), PathPart(sheetId), PathPart(fromCell), PathPart(toCell),
                                      apiKey_, GoogleSheetDimensionName(dimension));
    // Without this parameter the service returns cells as they are displayed, so a number may
    // arrive as formatted text. Load asks for that form, LoadWithCallback for the plain values.
    if (unformattedValues) request += "&valueRenderOption=UNFORMATTED_VALUE";
    return request;
}

std::string GoogleSheetReader::NamedRangeRequest(const std::string& namedRange, bool isColumnsDimension) const {
    const auto dimension = isColumnsDimension ? GoogleSheetDimension::COLUMNS : GoogleSheetDimension::ROWS;
    return fmt::format("/v4/spreadsheets/{0}/values/{1}?key={2}&majorDimension={3}&valueRenderOption=UNFORMATTED_VALUE",
                       PathPart(spreadsheetId_), PathPart(namedRange), apiKey_, GoogleSheetDimensionName(dimension));
}

// Clears the last result but leaves queued requests alone. Until the next completion isError is
// false and rawResult is empty, which means "nothing yet" and not "loaded".
void GoogleSheetReader::Reset() {
    isError = false;
    error.reset();
    rawResult.reset();
}

GoogleSheetReader::Pending& GoogleSheetReader::Send(const std::string& pathAndQuery, Callback callback,
                                                    bool logOutcome) {
    // A list, because Load keeps a pointer to its entry across suspensions: adding or erasing
    // other entries does not move this one.
    Pending& p = pending_.emplace_back();
    p.callback = std::move(callback);
    p.logOutcome = logOutcome;
    std::string problem;
    if (!SettingsUsable(&problem)) {
        // Nothing is sent: the answer is a failure at once, applied by the next Poll.
        std::promise<Answer> refused;
        Answer a;
        a.networkError = true;
        a.errorText = problem;
        // The value stays in the shared state after the promise is gone, so the future is ready at
        // once and bad settings take the same path as a failed request.
        refused.set_value(std::move(a));
        p.answer = refused.get_future();
        return p;
    }
    std::string base = baseAddress;
    while (base.ends_with('/')) base.pop_back();
    // The launch policy matters: a deferred task would never report ready to the zero-second waits
    // in Poll and Load. The URL and the timeout are copied, so later changes to the settings
    // affect new requests only.
    p.answer = std::async(std::launch::async, Fetch, base + pathAndQuery, timeoutSeconds);
    return p;
}

// Returns at once. The callback runs later, from Poll or Wait, and only after a success; a failure
// is logged and left in isError and error.
void GoogleSheetReader::LoadWithCallback(const std::string& fromCell, const std::string& toCell,
                                         const std::string& sheetId, bool isColumnsDimension,
                                         Callback callbackOnFinish) {
    Reset();
    Send(RangeRequest(fromCell, toCell, sheetId, isColumnsDimension, true), std::move(callbackOnFinish), true);
    engine::Log::Info("Loading, please wait...");
}

void GoogleSheetReader::LoadWithNamedRange(const std::string& namedRange, bool isColumnsDimension,
                                           Callback callbackOnFinish) {
    Reset();
    Send(NamedRangeRequest(namedRange, isColumnsDimension), std::move(callbackOnFinish), true);
    engine::Log::Info("Loading, please wait...");
}

// The strings are taken by value because the coroutine outlives the call, and references to the
// caller's temporaries would dangle after the first suspension.
engine::Routine GoogleSheetReader::Load(std::string fromCell, std::string toCell, std::string sheetId,
                                        bool isColumnsDimension) {
    Reset();
    const std::string request = RangeRequest(fromCell, toCell, sheetId, isColumnsDimension, false);
    engine::Log::Info("URL");
    // False for logOutcome marks the entry as the routine's own: Poll passes over it, and Complete
    // neither logs nor calls back.
    Pending* p = &Send(request, {}, false);
    co_await engine::WaitUntil(
        [p] { return p->answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // Poll may have applied it meanwhile (a caller polling for other loads); then it is done.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (&*it == p) {
            Answer a = it->answer.get();
            pending_.erase(it);
            Complete(std::move(a), {}, false);
            break;
        }
}

// Returns the first problem found, counting rows and cells from 1: [[1, 2], [3, null]] gives "cell
// 2 of row 2 is null, ...". Rows may differ in length and may be empty.
std::string GoogleSheetReader::ShapeProblem(const nlohmann::json& body) {
    if (!body.is_object()) return fmt::format("the answer is {}, not an object", Kind(body));
    const auto values = body.find("values");
    if (values == body.end()) return {};
    if (!values->is_array()) return fmt::format("\"values\" is {}, not a list of rows", Kind(*values));
    for (size_t r = 0; r < values->size(); ++r) {
        const nlohmann::json& row = (*values)[r];
        if (!row.is_array()) return fmt::format("row {} of \"values\" is {}, not a list of cells", r + 1, Kind(row));
        for (size_t c = 0; c < row.size(); ++c)
            if (!row[c].is_string() && !row[c].is_number() && !row[c].is_boolean())
                return fmt::format("cell {} of row {} is {}, not a number, a text or a boolean", c + 1, r + 1,
                                   Kind(row[c]));
    }
    return {};
}

// The order of the checks decides the message. The error object comes before the HTTP status
// because it holds the service's own reason, and the status comes before the shape so that a 404
// with some other JSON is not reported as a malformed table.
GoogleSheetReader::Outcome GoogleSheetReader::Interpret(const Answer& answer, std::string_view key) {
    Outcome out;
    out.isError = answer.networkError;
    if (answer.networkError) {
        const std::string why = answer.errorText.empty() ? "the request failed without a reason" : answer.errorText;
        out.error = GoogleSheetError{0, Redact(why, key), ""};
        return out;
    }
    // Set for every answer that arrived, failures included, so a rawResult alone does not mean
    // success; check isError first.
    out.rawResult = answer.body;
    // The false turns exceptions off: broken JSON gives a discarded value, tested next, instead of
    // a throw.
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (body.is_discarded()) {
        // A proxy's error page, say: a failure, never values.
        out.isError = true;
        out.error = GoogleSheetError{static_cast<int>(answer.httpStatus),
                                     fmt::format("the answer (HTTP {}) is not JSON", answer.httpStatus), ""};
    } else if (body.is_object() && body.contains("error")) {
        out.isError = true;
        out.error = ReadError(body["error"]);
        // Not the service's own answer, which always says why: still a message for the designer.
        if (out.error->message.empty())
            out.error->message = fmt::format("an error answer (HTTP {}) without a message", answer.httpStatus);
        out.error->message = Redact(out.error->message, key);
        out.error->status = Redact(out.error->status, key);
    } else if (answer.httpStatus >= 400) {
        out.isError = true;
        out.error = GoogleSheetError{static_cast<int>(answer.httpStatus),
                                     fmt::format("the service answered HTTP {}", answer.httpStatus), ""};
    } else if (std::string problem = ShapeProblem(body); !problem.empty()) {
        out.isError = true;
        out.error = GoogleSheetError{0, "the answer is not a table of values: " + problem, ""};
    }
    return out;
}

// The state is set before the callback runs, so the callback can already read isError and
// rawResult.
void GoogleSheetReader::Complete(Answer answer, const Callback& callback, bool logOutcome) {
    Outcome outcome = Interpret(answer, apiKey_);
    isError = outcome.isError;
    error = std::move(outcome.error);
    rawResult = std::move(outcome.rawResult);
    // Gates the callback as well as the log lines.
    if (!logOutcome) return;
    if (isError) {
        engine::Log::Warning("Load error: {}", error ? error->message : std::string());
        return;
    }
    engine::Log::Info("Loaded successfully!");
    if (callback) callback(GetValues());
}

// Parses the stored text anew on each call, so keep the result rather than calling this in a loop.
nlohmann::json GoogleSheetReader::GetValues() const {
    if (!rawResult) return nlohmann::json::array();
    return ValuesOf(nlohmann::json::parse(*rawResult, nullptr, false));
}

// The result counts callback loads alone. With just a Load routine waiting, this returns false
// while busy() is still true.
bool GoogleSheetReader::Poll() {
    bool running = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->logOutcome) {
            ++it;  // the Load routine applies its own answer
            continue;
        }
        if (it->answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            running = true;
            ++it;
            continue;
        }
        Answer a = it->answer.get();
        Callback callback = std::move(it->callback);
        const bool log = it->logOutcome;
        // Erased before Complete, so a callback may start another load: the list can grow without
        // invalidating `it`, and the finished entry is not met a second time.
        it = pending_.erase(it);
        Complete(std::move(a), callback, log);
    }
    return running;
}

void GoogleSheetReader::Wait() {
    while (Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Release hands the coroutine frame to this function, which must then destroy it; an empty routine
// has no handle and returns at once. The calling thread is blocked until the routine ends.
void StepRoutine(engine::Routine routine) {
    engine::Routine::Handle h = routine.Release();
    if (!h) return;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (engine::Routine::Step(h, t, t)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Copied out before destroy, because the promise lives in the frame that is freed there. The
    // copy keeps the exception alive for the rethrow.
    const std::exception_ptr failure = h.promise().exception;
    h.destroy();
    if (failure) std::rethrow_exception(failure);
}

// ---- JsonArrayUtility ----

namespace {

// Text counts by its leading number: "12.5 s" gives 12.5, and "abc" gives 0 because strtod leaves
// `end` at the start. Null, lists and objects give 0 too.
double AsNumber(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        return end != s.c_str() ? d : 0;
    }
    return 0;
}

bool IsEmptyText(const nlohmann::json& v) { return v.is_string() && v.get_ref<const std::string&>().empty(); }

}  // namespace

// The cut drops the padding after a column's last entry: [1, "2.5", "", 4] gives {1, 2.5}. Only an
// empty string stops it; a null becomes 0 and the loop goes on. Anything but an array gives an
// empty vector.
std::vector<float> JsonArrayUtility::CreateFloatArray(const nlohmann::json& jsonNode) {
    std::vector<float> out;
    if (!jsonNode.is_array()) return out;
    for (const auto& v : jsonNode) {
        if (IsEmptyText(v)) break;
        out.push_back(static_cast<float>(AsNumber(v)));
    }
    return out;
}

std::vector<int> JsonArrayUtility::CreateIntArray(const nlohmann::json& jsonNode) {
    std::vector<int> out;
    if (!jsonNode.is_array()) return out;
    for (const auto& v : jsonNode) {
        if (IsEmptyText(v)) break;
        const double d = AsNumber(v);
        // Clamped before the cast, since converting a double outside the int range is undefined:
        // 3e9 becomes 2147483647. Values in range lose their fraction towards zero, so -1.9
        // becomes -1.
        out.push_back(d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : static_cast<int>(d));
    }
    return out;
}

// Unlike the number converters it does not stop at an empty text, so the result has as many
// elements as the array.
std::vector<std::string> JsonArrayUtility::CreateStringArray(const nlohmann::json& jsonNode) {
    std::vector<std::string> out;
    if (!jsonNode.is_array()) return out;
    for (const auto& v : jsonNode) out.push_back(v.dump());
    return out;
}

}  // namespace kestrune::datatools

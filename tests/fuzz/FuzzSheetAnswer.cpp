// The spreadsheet service's answer: any body, with any HTTP status, ends a load as a failure with
// a message or as a table of values the converters take; and no text the reader gives back holds
// the access key, raw or percent-encoded.
#include <cstdint>
#include <iterator>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/data/GoogleSheet.h"

using kestrune::datatools::GoogleSheetReader;
using kestrune::datatools::JsonArrayUtility;

namespace {

// Short, so the fuzzer finds it and its encodings.
constexpr std::string_view kKey = "Ab-9_";

void ExpectRedacted(const std::string& text) {
    if (GoogleSheetReader::Redact(text, kKey) != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrune::fuzz::ContentRoot();
    if (size < 1) return 0;
    GoogleSheetReader::Answer answer;
    const std::uint8_t kind = data[0];
    static constexpr long kStatuses[] = {200, 200, 200, 204, 301, 400, 403, 404, 429, 500, 502};
    answer.httpStatus = kStatuses[kind % std::size(kStatuses)];
    answer.networkError = kind >= 240;
    const std::string rest = kestrune::fuzz::Text(data + 1, size - 1);
    if (answer.networkError) answer.errorText = rest;
    else answer.body = rest;

    const GoogleSheetReader::Outcome out = GoogleSheetReader::Interpret(answer, kKey);
    if (out.isError) {
        if (!out.error || out.error->message.empty()) __builtin_trap();
        ExpectRedacted(out.error->message);
        ExpectRedacted(out.error->status);
        ExpectRedacted(out.error->ToString());
    } else {
        const nlohmann::json body = nlohmann::json::parse(*out.rawResult, nullptr, false);
        if (!GoogleSheetReader::ShapeProblem(body).empty()) __builtin_trap();
        const auto values = body.find("values");
        if (values != body.end())
            for (const nlohmann::json& row : *values) {
                (void)JsonArrayUtility::CreateFloatArray(row);
                (void)JsonArrayUtility::CreateIntArray(row);
                (void)JsonArrayUtility::CreateStringArray(row);
            }
    }
    // Redaction leaves nothing to redact, raw or encoded.
    const std::string once = GoogleSheetReader::Redact(rest, kKey);
    ExpectRedacted(once);
    if (once.find(kKey) != std::string::npos) __builtin_trap();
    return 0;
}

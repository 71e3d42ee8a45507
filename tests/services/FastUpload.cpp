/*
 * Builds the options of an upload that waits milliseconds between its tries, and tells whether the
 * upload's stored cursor has reached the end of what the analytics files hold.
 */
#include "tests/services/FastUpload.h"

#include <chrono>

#include "services/AnalyticsStream.h"

namespace kestrune::test {

AnalyticsUpload::Options FastUpload(const std::string& url, const std::filesystem::path& file,
                                    const std::string& installId, int batchEvents) {
    AnalyticsUpload::Options o;
    o.url = url;
    o.file = file;
    o.version = "0.1.0-test";
    o.installId = installId;
    o.batchEvents = batchEvents;
    o.interval = std::chrono::milliseconds(10);
    o.firstDelay = std::chrono::milliseconds(0);
    o.retryFirst = std::chrono::milliseconds(20);
    o.retryMax = std::chrono::milliseconds(100);
    o.requestTimeoutSeconds = 5;
    return o;
}

bool UploadCursorAtEnd(const std::filesystem::path& file, std::string& error) {
    AnalyticsStream::Cursor end;
    std::string warning;
    if (!AnalyticsStream(file).End({}, end, error)) return false;
    // The warning about the cursor file is dropped: only whether the two cursors are equal counts
    // here.
    return AnalyticsStream::LoadCursor(AnalyticsStream::CursorFileOf(file), warning) == end;
}

}  // namespace kestrune::test

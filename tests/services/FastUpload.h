// What the upload tests and the child process they kill share: an upload that tries often, so a
// test waits for the server and not for back-off, and the check that it has sent all there is.
#pragma once

#include <filesystem>
#include <string>

#include "services/AnalyticsUpload.h"

namespace kestrune::test {

AnalyticsUpload::Options FastUpload(const std::string& url, const std::filesystem::path& file,
                                    const std::string& installId, int batchEvents);

// The stored cursor is at the end of what the files hold; false with `error` set when they
// cannot be read.
bool UploadCursorAtEnd(const std::filesystem::path& file, std::string& error);

}  // namespace kestrune::test

// The child the upload tests kill -9: the game's own analytics writer and upload (the classes
// the services' bootstrap builds), logging level events with parameters while it uploads.
//
//   upload_child DIR URL FIRST COUNT [--hang-after N]
//
// logs COUNT events numbered from FIRST into DIR's "analytics-mobile.jsonl" (small files, so
// they rotate), then uploads them in batches of 25 and exits 0 once the stored cursor has
// reached the end of the stream. (The events are on disk before the upload starts: a kill then
// hits the upload, not a line being written.) With --hang-after N it stops for good right
// after the server took its N-th batch and before the cursor is stored, having written the file
// DIR/accepted: the parent kills it there, the worst moment for an upload to die.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "services/AnalyticsUpload.h"
#include "services/JsonLinesAnalytics.h"
#include "tests/services/FastUpload.h"

int main(int argc, char** argv) {
    using namespace kestrune;
    if (argc < 5) {
        std::fprintf(stderr, "usage: upload_child DIR URL FIRST COUNT [--hang-after N]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int first = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    const int hangAfter = argc >= 7 && std::string(argv[5]) == "--hang-after" ? std::atoi(argv[6]) : 0;
    const std::filesystem::path file = dir / "analytics-mobile.jsonl";

    AnalyticsUpload::Options o = test::FastUpload(argv[2], file, "child", 25);
    int accepted = 0;
    if (hangAfter > 0)
        o.afterAccepted = [&accepted, hangAfter, dir] {
            if (++accepted < hangAfter) return;
            std::ofstream(dir / "accepted") << accepted << "\n";
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        };
    AnalyticsUpload upload(o);
    JsonLinesAnalytics::Options files;
    files.fileLimitBytes = 4096;
    files.filesKept = 100;
    files.onWritten = [&upload](std::size_t n) { upload.NotifyWritten(n); };
    JsonLinesAnalytics log(file, files);
    for (int i = first; i < first + count; ++i) {
        const std::string level = std::to_string(i % 7 + 1);
        const AnalyticsParameters params{{"seq", std::to_string(i)}, {"note", "a \"quoted\" word"}};
        log.LogEvent((i % 3 == 0 ? "gameendchapter1_level" : "gamestartchapter1_level") + level, &params);
    }
    log.Flush();
    upload.Start();

    // Done when the stored cursor is at the end of what is written.
    for (;;) {
        std::string error;
        if (test::UploadCursorAtEnd(file, error)) return 0;
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

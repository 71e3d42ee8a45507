// Analytics on the main thread: what logging an event costs the frame that logs it, through the
// application's queue while the mobile service is not ready, straight to both services once it
// is, and the file service's own hand-over to its writer thread. No file write ever happens on
// the calling thread; the writer drains in the background.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "app/ApplicationController.h"
#include "engine/testing/Harness.h"
#include "services/AnalyticsStream.h"
#include "services/ClickHouseClient.h"
#include "services/FirebaseInit.h"
#include "services/JsonLinesAnalytics.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() { return fs::temp_directory_path() / ("kestrune-bench-analytics-" + std::to_string(::getpid())); }

void BM_JsonLinesLogEvent(benchmark::State& state) {
    fs::remove_all(BenchDir());
    kestrune::JsonLinesAnalytics::Options options;
    options.queueCapacity = 1u << 20;  // never full: the figure is the hand-over, not dropping
    options.fileLimitBytes = 64u << 20;
    kestrune::JsonLinesAnalytics log(BenchDir() / "analytics-mobile.jsonl", options);
    const std::string name = "gamestartchapter1_level5";
    for (auto _ : state) log.LogEvent(name, nullptr);
    log.Flush();
    fs::remove_all(BenchDir());
}
BENCHMARK(BM_JsonLinesLogEvent);

void BM_JsonLinesLogEventWithParameters(benchmark::State& state) {
    fs::remove_all(BenchDir());
    kestrune::JsonLinesAnalytics::Options options;
    options.queueCapacity = 1u << 20;
    options.fileLimitBytes = 64u << 20;
    kestrune::JsonLinesAnalytics log(BenchDir() / "analytics-mobile.jsonl", options);
    const kestrune::AnalyticsParameters params{{"ad_platform", "ironSource"},
                                               {"ad_source", "house"},
                                               {"ad_unit_name", "rewarded_video"},
                                               {"ad_format", "Rewarded"},
                                               {"currency", "USD"},
                                               {"value", "0"},
                                               {"country", ""}};
    for (auto _ : state) log.LogEvent("ad_impression", &params);
    log.Flush();
    fs::remove_all(BenchDir());
}
BENCHMARK(BM_JsonLinesLogEventWithParameters);

// ApplicationController::LogEvent with both file services installed, as in the game.
void BM_ApplicationLogEvent(benchmark::State& state) {
    const bool ready = state.range(0) != 0;
    fs::remove_all(BenchDir());
    engine::test::Harness h;
    kestrune::FirebaseInit::ResetRunState();
    kestrune::ApplicationController* app = nullptr;
    h.BuildScene("Bench", [&](engine::Scene& s) {
        app = s.root()->AddChild("App")->AddComponent<kestrune::ApplicationController>();
        auto* f = s.root()->AddChild("Firebase")->AddComponent<kestrune::FirebaseInit>();
        kestrune::JsonLinesAnalytics::Options options;
        options.queueCapacity = 1u << 20;
        options.fileLimitBytes = 64u << 20;
        f->engineAnalytics = std::make_shared<kestrune::JsonLinesAnalytics>(BenchDir() / "engine.jsonl", options);
        f->mobileAnalytics = std::make_shared<kestrune::JsonLinesAnalytics>(BenchDir() / "mobile.jsonl", options);
        f->checkDependencies = [] { return kestrune::DependencyStatus::UnavailableOther; };
    });
    app->analytics.engineAnalytics = [](const std::string& n, const kestrune::AnalyticsParameters* p) {
        kestrune::FirebaseInit::LogEngineAnalyticsEvent(n, p);
    };
    app->analytics.isMobileAnalyticsReady = [ready] { return ready; };
    app->analytics.mobileAnalytics = [](const kestrune::ApplicationController::FirebaseEvent& e) {
        kestrune::FirebaseInit::LogMobileAnalyticsEvent(e.eventName, e.parameters ? &*e.parameters : nullptr);
    };
    const std::string name = "gameendchapter1_level5";
    for (auto _ : state) app->LogEvent(name);
    state.SetLabel(ready ? "services ready" : "mobile service not ready (queued)");
    h.engine().Destroy(app->node());
    fs::remove_all(BenchDir());
}
BENCHMARK(BM_ApplicationLogEvent)->Arg(1)->Arg(0);

}  // namespace

// The upload's worker, per batch: 500 events read after a cursor from a full 1 MiB file (one of
// four of the stream) and turned into the server's rows. Off the main thread; the figure says
// what a round costs a core besides the network.
void BM_UploadBatchFromTheFiles(benchmark::State& state) {
    fs::remove_all(BenchDir());
    const fs::path file = BenchDir() / "analytics-mobile.jsonl";
    {
        kestrune::JsonLinesAnalytics::Options options;
        options.queueCapacity = 1u << 20;
        kestrune::JsonLinesAnalytics log(file, options);
        const kestrune::AnalyticsParameters params{
            {"ad_platform", "ironSource"}, {"ad_source", "house"}, {"ad_unit_name", "banner"}, {"ad_format", "Banner"},
            {"currency", "USD"},           {"value", "0.002"},     {"country", "DE"}};
        for (int i = 0; i < 20000; ++i)
            log.LogEvent("gamestartchapter1_level" + std::to_string(i % 300 + 1), i % 4 == 0 ? &params : nullptr);
        log.Flush();
    }
    const kestrune::AnalyticsStream stream(file);
    kestrune::AnalyticsStream::Batch first;
    std::string error;
    (void)stream.ReadAfter({}, 2000, first, error);  // a cursor in the middle of the newest file
    std::size_t bytes = 0;
    for (auto _ : state) {
        kestrune::AnalyticsStream::Batch batch;
        if (!stream.ReadAfter(first.end, 500, batch, error)) state.SkipWithError(error.c_str());
        std::string rows;
        for (const auto& e : batch.events)
            if (auto row = kestrune::ClickHouseClient::RowOf(e.json, e.id, "0.1.0", "0123456789abcdef")) rows += *row;
        bytes = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["row_bytes"] = static_cast<double>(bytes);
    fs::remove_all(BenchDir());
}
BENCHMARK(BM_UploadBatchFromTheFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

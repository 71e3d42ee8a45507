// The upload of the players' events against a real ClickHouse server: the table's set-up, a
// server that is down and comes back, kill -9 in the middle of an upload, a 500, a slow answer,
// and the sharing switch. Every test ends with every event of the files on the server, each id
// once in the queries, and the server's summary equal to the files'.
#include <gtest/gtest.h>

#include <cstdint>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <condition_variable>
#include <mutex>

#include "engine/core/Log.h"
#include "services/AnalyticsStream.h"
#include "services/AnalyticsUpload.h"
#include "services/JsonLinesAnalytics.h"
#include "tests/services/ClickHouseFixture.h"
#include "tests/services/FastUpload.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

AnalyticsUpload::Options Fast(const std::string& url, const fs::path& file) {
    return FastUpload(url, file, "test-install", 20);
}

void LogEvents(JsonLinesAnalytics& log, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        const AnalyticsParameters p{{"seq", std::to_string(i)}};
        log.LogEvent((i % 2 ? "gameendchapter2_level" : "gamestartchapter2_level") + std::to_string(i % 5 + 1), &p);
    }
    log.Flush();
}

class ClickHouseUpload : public ClickHouseTest {
protected:
    fs::path file = dir / "analytics-mobile.jsonl";

    // Every event of the files is on the server, each id once in the queries, and the summary
    // computed there is the files' summary.
    void ExpectServerHoldsTheFiles() {
        size_t events = 0;
        const std::set<std::string> ids = FileIds(file, &events);
        EXPECT_EQ(ServerIdSet(), ids);
        EXPECT_EQ(ServerIds(), static_cast<long long>(events));
        std::string files;
        for (const fs::path& f : StreamFiles(file)) files += " '" + f.string() + "'";
        for (const char* format : {"", " --json"}) {
            const ToolRun fromFiles = Tool(std::string("analytics summary") + format + files);
            const ToolRun fromServer =
                Tool(std::string("analytics summary") + format + " --clickhouse " + server.url());
            ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;
            ASSERT_EQ(fromServer.status, 0) << fromServer.err;
            EXPECT_EQ(fromServer.out, fromFiles.out);
        }
    }
};

TEST_F(ClickHouseUpload, SetupMakesTheTableOnceAndBringsAnOlderOneUpToDate) {
    for (int i = 0; i < 2; ++i) {
        const ToolRun r = Tool("analytics setup --clickhouse " + server.url());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "kestrune.events is ready on 127.0.0.1\n");
    }
    const std::string columns =
        "SELECT name, type FROM system.columns WHERE database = 'kestrune' AND table = 'events' FORMAT TabSeparated";
    const std::string made = server.Query(columns);
    EXPECT_NE(made.find("chapter\tNullable(Int32)\n"), std::string::npos) << made;
    EXPECT_NE(made.find("install_id\tString\n"), std::string::npos) << made;
    // A table of an older game, without the version and install columns: they are added.
    server.Query("DROP TABLE kestrune.events");
    server.Query(
        "CREATE TABLE kestrune.events (time DateTime('UTC'), millisecond UInt16, name String, "
        "param_names Array(String), param_values Array(String), chapter Nullable(Int32), "
        "level Nullable(Int32), id String) ENGINE = ReplacingMergeTree() ORDER BY (name, time, id)");
    ASSERT_EQ(Tool("analytics setup --clickhouse " + server.url()).status, 0);
    EXPECT_EQ(server.Query(columns), made);
    // A column of another type is not changed behind the designer's back.
    server.Query("DROP TABLE kestrune.events");
    server.Query("CREATE TABLE kestrune.events (time DateTime, id UInt64) ENGINE = MergeTree() ORDER BY id");
    ToolRun r = Tool("analytics setup --clickhouse " + server.url());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the column time of kestrune.events is DateTime, not DateTime('UTC')"), std::string::npos)
        << r.err;
    server.Kill();
    r = Tool("analytics setup --clickhouse " + server.url());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("127.0.0.1: Couldn't connect to server"), std::string::npos) << r.err;
    r = Tool("analytics summary --clickhouse " + server.url());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Tool("analytics summary").status, 2) << "files or a server";
    EXPECT_EQ(Tool("analytics summary x.jsonl --clickhouse " + server.url()).status, 2) << "not both";
}

TEST_F(ClickHouseUpload, AServerThatIsDownThenBackGetsEveryEventOnce) {
    SetUpTable();
    server.Kill();
    engine::ScopedLogCapture capture;
    AnalyticsUpload upload(Fast(server.url(), file));
    upload.Start();
    // Small files: the writer rotates them while the upload reads.
    JsonLinesAnalytics::Options small;
    small.fileLimitBytes = 1500;
    small.filesKept = 50;
    small.writeInterval = std::chrono::milliseconds(1);
    JsonLinesAnalytics log(file, small);
    LogEvents(log, 0, 50);
    ASSERT_TRUE(WaitFor([&] { return upload.stats().failures >= 3; }));
    EXPECT_NE(upload.stats().lastError.find("Couldn't connect to server"), std::string::npos)
        << upload.stats().lastError;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    ASSERT_TRUE(WaitFor([&] { return ServerIds() == 50; })) << ServerIds();
    for (int i = 50; i < 250; i += 10) LogEvents(log, i, 10);
    ASSERT_TRUE(WaitFor([&] { return ServerIds() == 250; })) << ServerIds();
    upload.Finish();
    EXPECT_EQ(upload.stats().events, 250u) << "nothing was sent twice";
    EXPECT_GT(StreamFiles(file).size(), 10u) << "the files rotated";
    ExpectServerHoldsTheFiles();
    // Said when the server went and when it came back, not at every retry. A server that is
    // starting may refuse one more request after its port opens: that is a second going.
    const int went = capture.sink().Count("the events wait in the files", engine::LogLevel::Warning);
    EXPECT_GE(went, 1);
    EXPECT_LE(went, 2);
    EXPECT_LT(static_cast<std::uint64_t>(went), upload.stats().failures) << "said at every retry";
    EXPECT_EQ(capture.sink().Count("takes the events again", engine::LogLevel::Info), went);
}

// kill -9 of the uploading process twice: once between the server's yes and the cursor's save
// (that batch reaches the server twice), once at a moment of the poll's choosing. Nothing in the
// files is lost and the queries count every id once.
TEST_F(ClickHouseUpload, KillNineInTheMiddleOfAnUploadLosesNothingAndCountsEachIdOnce) {
    SetUpTable();
    auto spawn = [&](int first, int count, int hangAfter) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string a = std::to_string(first), b = std::to_string(count), c = std::to_string(hangAfter);
            ::execl(KESTRUNE_UPLOAD_CHILD, KESTRUNE_UPLOAD_CHILD, dir.path().c_str(), server.url().c_str(), a.c_str(),
                    b.c_str(), "--hang-after", c.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    auto killNine = [](pid_t pid) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    // 1: dies with its third batch taken and its cursor not stored.
    pid_t child = spawn(0, 300, 3);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "accepted"); }));
    ASSERT_TRUE(killNine(child));
    // The server holds events the stored cursor has not passed: the next run sends them again.
    const std::set<std::string> onServer = ServerIdSet();
    std::string warning, error;
    AnalyticsStream::Batch unsent;
    ASSERT_TRUE(AnalyticsStream(file).ReadAfter(
        AnalyticsStream::LoadCursor(AnalyticsStream::CursorFileOf(file), warning), 1, unsent, error))
        << error;
    ASSERT_EQ(unsent.events.size(), 1u);
    EXPECT_TRUE(onServer.count(unsent.events[0].id)) << "the third batch reached the server";
    // 2: logs more, sends the third batch again, and dies while it is still uploading.
    child = spawn(300, 300, 0);
    ASSERT_TRUE(WaitFor([&] { return ServerIds() >= 200; }));
    ASSERT_TRUE(killNine(child));
    EXPECT_LT(ServerIds(), 600) << "killed before the end";
    // 3: logs a last few and finishes the queue.
    child = spawn(600, 40, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    size_t events = 0;
    (void)FileIds(file, &events);
    EXPECT_EQ(events, 640u);
    ExpectServerHoldsTheFiles();
}

// A proxy in front of the server that holds every request until the test lets it go, then
// passes it on: an answer slower than the upload waits for, which the server still takes.
class HoldingProxy {
public:
    explicit HoldingProxy(int serverPort) {
        proxy_.Post("/", [this, serverPort](const httplib::Request& req, httplib::Response& res) {
            {
                std::unique_lock lock(mutex_);
                ++held_;
                changed_.notify_all();
                open_.wait(lock, [&] { return !holding_; });
            }
            // cpp-httplib has taken the gzip off the body already: it goes on plain.
            httplib::Client server("127.0.0.1", serverPort);
            std::string path = "/?";
            for (const auto& [k, v] : req.params) path += k + "=" + httplib::detail::encode_query_param(v) + "&";
            auto r = server.Post(path, req.body, "application/octet-stream");
            res.status = r ? r->status : 502;
            res.body = r ? r->body : "";
        });
        port_ = proxy_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { proxy_.listen_after_bind(); });
    }
    ~HoldingProxy() {
        Release();
        proxy_.stop();
        thread_.join();
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        open_.notify_all();
    }
    bool WaitHeld(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_ >= n; });
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server proxy_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable open_, changed_;
    bool holding_ = true;
    int held_ = 0;
};

TEST_F(ClickHouseUpload, A500AndASlowAnswerLoseNothing) {
    // The server's 500: the table of an older game lacks a column the rows have.
    server.Query("CREATE DATABASE kestrune");
    server.Query(
        "CREATE TABLE kestrune.events (time DateTime('UTC'), millisecond UInt16, name String, "
        "param_names Array(String), param_values Array(String), chapter Nullable(Int32), "
        "level Nullable(Int32), id String, version String) ENGINE = ReplacingMergeTree() "
        "ORDER BY (name, time, id)");
    JsonLinesAnalytics log(file, {});
    LogEvents(log, 0, 30);
    {
        AnalyticsUpload upload(Fast(server.url(), file));
        upload.Start();
        ASSERT_TRUE(WaitFor([&] { return upload.stats().failures >= 2; }));
        EXPECT_NE(upload.stats().lastError.find("answered 500: Code: 117"), std::string::npos)
            << upload.stats().lastError;
        EXPECT_EQ(ServerRows(), 0);
        SetUpTable();  // adds the column
        ASSERT_TRUE(WaitFor([&] { return ServerIds() == 30; })) << ServerIds();
    }
    // The slow answer: the upload gives up on it (and tries again), the game goes on logging,
    // and the quit does not wait for it.
    HoldingProxy proxy(server.port());
    LogEvents(log, 30, 30);
    auto slow = Fast(proxy.url(), file);
    slow.requestTimeoutSeconds = 0.3;
    {
        AnalyticsUpload upload(slow);
        upload.Start();
        ASSERT_TRUE(proxy.WaitHeld(2)) << "tried again after the first timed out";
        EXPECT_GE(upload.stats().failures, 1u);
        EXPECT_NE(upload.stats().lastError.find("Timeout was reached"), std::string::npos) << upload.stats().lastError;
        LogEvents(log, 60, 10);  // the writer is not held up by the upload
        upload.Finish();         // nor is the quit
        EXPECT_EQ(ServerIds(), 30);
    }
    // Let go, the held batches reach the server after all; the next run sends them again.
    proxy.Release();
    ASSERT_TRUE(WaitFor([&] { return ServerIds() > 30; }));
    AnalyticsUpload upload(Fast(proxy.url(), file));
    upload.Start();
    ASSERT_TRUE(WaitFor([&] { return ServerIds() == 70; })) << ServerIds();
    upload.Finish();
    EXPECT_EQ(upload.stats().events, 40u) << "sent again what the server had taken from the held requests";
    ExpectServerHoldsTheFiles();
}

TEST_F(ClickHouseUpload, SharingOffSendsNothingAndDropsTheQueue) {
    SetUpTable();
    JsonLinesAnalytics log(file, {});
    LogEvents(log, 0, 15);
    AnalyticsUpload upload(Fast(server.url(), file));
    upload.SetSharing(false);
    upload.Start();
    auto cursorAtEnd = [&] {
        std::string error;
        return UploadCursorAtEnd(file, error);
    };
    ASSERT_TRUE(WaitFor(cursorAtEnd));
    LogEvents(log, 15, 5);
    ASSERT_TRUE(WaitFor(cursorAtEnd)) << "logged while off: dropped too";
    upload.SetSharing(true);
    LogEvents(log, 20, 5);
    ASSERT_TRUE(WaitFor([&] { return ServerIds() == 5; })) << ServerIds();
    upload.Finish();
    EXPECT_EQ(server.Query("SELECT min(toInt32(param_values[1])), max(toInt32(param_values[1])) FROM kestrune.events "
                           "FORMAT TabSeparated"),
              "20\t24\n");
    EXPECT_EQ(server.Query("SELECT DISTINCT version, install_id FROM kestrune.events FORMAT TabSeparated"),
              "0.1.0-test\ttest-install\n");
}

}  // namespace
}  // namespace kestrune::test

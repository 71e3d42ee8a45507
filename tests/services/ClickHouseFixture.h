// What the tests against the real ClickHouse server share: the server (started for each test,
// a fraction of a second), the tools binary, the ids of a stream's files and of the server's
// table, and a poll with a generous deadline.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/JsonLinesAnalytics.h"
#include "tests/services/ClickHouseServer.h"
#include "tests/support/TempFiles.h"

namespace kestrune::test {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class ClickHouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
    }

    ToolRun Tool(const std::string& args) {
        const std::filesystem::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
        const std::string command = std::string("'") + KESTRUNE_TOOLS_BINARY + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }
    void SetUpTable() {
        const ToolRun r = Tool("analytics setup --clickhouse " + server.url());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    [[nodiscard]] long long ServerIds() const { return server.Number("SELECT uniqExact(id) FROM kestrune.events"); }
    [[nodiscard]] long long ServerRows() const { return server.Number("SELECT count() FROM kestrune.events"); }
    [[nodiscard]] std::set<std::string> ServerIdSet() const {
        std::set<std::string> ids;
        const std::string text = server.Query("SELECT DISTINCT id FROM kestrune.events FORMAT TabSeparated");
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            ids.insert(text.substr(start, end - start));
        return ids;
    }
    // The stream's files oldest first: "x.<n>.jsonl" by falling n (a number may be missing), then
    // "x.jsonl".
    static std::vector<std::filesystem::path> StreamFiles(const std::filesystem::path& newest) {
        std::vector<std::pair<int, std::filesystem::path>> rotated;
        const std::string prefix = newest.stem().string() + ".";
        for (const auto& entry : std::filesystem::directory_iterator(newest.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && name.ends_with(".jsonl") && name != newest.filename().string())
                rotated.emplace_back(std::stoi(name.substr(prefix.size())), entry.path());
        }
        std::sort(rotated.begin(), rotated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::filesystem::path> files;
        for (const auto& [n, path] : rotated) files.push_back(path);
        if (std::filesystem::exists(newest)) files.push_back(newest);
        return files;
    }
    // Every event id of the stream, checked to be unique in the files.
    static std::set<std::string> FileIds(const std::filesystem::path& newest, size_t* events = nullptr) {
        std::set<std::string> ids;
        size_t n = 0;
        for (const auto& f : StreamFiles(newest)) {
            const std::string text = ReadFile(f);
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                const auto j = nlohmann::json::parse(text.substr(start, end - start));
                ids.insert(j["id"].get<std::string>());
                ++n;
            }
        }
        EXPECT_EQ(ids.size(), n) << "an id repeats in the files";
        if (events) *events = n;
        return ids;
    }
    // Polls every 10 ms for up to a minute (a loaded machine, a sanitizer build).
    static bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    ClickHouseServer server;
    TempDir dir, scratch;
};

}  // namespace kestrune::test

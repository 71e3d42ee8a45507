// A real ClickHouse server for the tests: Debian's clickhouse-server, started as a child on a
// free port of 127.0.0.1 with a configuration file and a data folder of its own in a temporary
// folder (no system service, no other port), ready once its /ping answers (polled, never a
// fixed sleep). It dies with the test (SIGKILL, and with the parent if the test crashes).
//
// The tests never skip when the server cannot run: Start() returns false with the server's own
// words (or why it could not be found), and the test fails with them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFiles.h"

namespace kestrune::test {

class ClickHouseServer {
public:
    ClickHouseServer();
    ~ClickHouseServer();
    ClickHouseServer(const ClickHouseServer&) = delete;
    ClickHouseServer& operator=(const ClickHouseServer&) = delete;

    // Starts the server (again, on the same port and data, after Kill). False with `error`.
    [[nodiscard]] bool Start(std::string& error);
    // kill -9: the server is gone at once, its data stays for the next Start.
    void Kill();
    [[nodiscard]] bool running() const { return pid_ > 0; }

    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] int port() const { return port_; }

    // Runs a statement through the server's HTTP interface with a client of the test's own
    // (cpp-httplib, not the game's); the answer's body. `ok` false on anything but 200.
    std::string Query(const std::string& sql, bool* ok = nullptr) const;
    // A query's single number ("SELECT count() FROM ..."); -1 when it failed.
    [[nodiscard]] long long Number(const std::string& sql) const;

    // Where Debian puts the server: the PATH, then /usr/sbin and /usr/bin. Empty when absent.
    [[nodiscard]] static std::filesystem::path Binary();

private:
    [[nodiscard]] std::string Tail(const std::filesystem::path& file) const;
    void WriteConfig();

    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace kestrune::test

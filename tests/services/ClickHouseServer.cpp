// A real ClickHouse server for the tests (see ClickHouseServer.h).
#include "tests/services/ClickHouseServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kestrune::test {

namespace fs = std::filesystem;

namespace {

// A port the system has just handed out and taken back: free unless someone takes it meanwhile
// (Start then fails and picks another).
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to choose; getsockname below reads back its choice. If either call
    // fails, the function returns 0.
    a.sin_port = 0;
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

}  // namespace

// The port is chosen here, so url() has one before Start. Start may move to another port, so take
// the url after it returns.
ClickHouseServer::ClickHouseServer() : port_(FreePort()) {}

// Runs before the members are destroyed, so the server is gone before dir_ goes.
ClickHouseServer::~ClickHouseServer() { Kill(); }

fs::path ClickHouseServer::Binary() {
    std::vector<fs::path> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        // The bound is <= so that the last entry, which has no colon after it, goes through the
        // same body. "/a::/b" (size 6) gives "/a" from 0 to 2, skips the empty entry at 3, gives
        // "/b" from 4 to 6, then start becomes 7 and the loop ends.
        for (size_t start = 0, end; start <= p.size(); start = end + 1) {
            end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            if (end > start) dirs.emplace_back(p.substr(start, end - start));
        }
    }
    dirs.emplace_back("/usr/sbin");
    dirs.emplace_back("/usr/bin");
    // The first executable found wins, so the PATH takes precedence over the two fixed folders.
    for (const fs::path& d : dirs)
        if (::access((d / "clickhouse-server").c_str(), X_OK) == 0) return d / "clickhouse-server";
    return {};
}

void ClickHouseServer::WriteConfig() {
    const std::string d = dir_.path().string();
    // One HTTP port on 127.0.0.1 and nothing else (no native or inter-server port), every path in
    // the folder, the users in this file (the default user, no password, loopback only), and
    // small caches: the defaults are sized for a machine of its own.
    std::ofstream(dir_ / "config.xml") << "<?xml version=\"1.0\"?>\n<yandex>\n"
                                       << "  <logger><level>warning</level><log>" << d << "/server.log</log><errorlog>"
                                       << d << "/error.log</errorlog></logger>\n"
                                       << "  <listen_host>127.0.0.1</listen_host>\n"
                                       << "  <http_port>" << port_ << "</http_port>\n"
                                       << "  <path>" << d << "/data/</path>\n"
                                       << "  <tmp_path>" << d << "/tmp/</tmp_path>\n"
                                       << "  <user_files_path>" << d << "/user_files/</user_files_path>\n"
                                       << "  <format_schema_path>" << d << "/format_schemas/</format_schema_path>\n"
                                       << "  <mark_cache_size>16777216</mark_cache_size>\n"
                                       << "  <uncompressed_cache_size>16777216</uncompressed_cache_size>\n"
                                       << "  <users_config>" << d << "/config.xml</users_config>\n"
                                       << "  <users><default><password></password><networks><ip>127.0.0.1</ip>"
                                          "</networks><profile>default</profile><quota>default</quota></default>"
                                          "</users>\n"
                                       << "  <profiles><default></default></profiles>\n"
                                       << "  <quotas><default></default></quotas>\n"
                                       << "</yandex>\n";
}

// A file that cannot be opened gives an empty string, so Start can append a log that was not
// written yet.
std::string ClickHouseServer::Tail(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the end, where the latest messages are: 2500 bytes become "..." and the last 2000.
    if (text.size() > 2000) text = "..." + text.substr(text.size() - 2000);
    return text;
}

bool ClickHouseServer::Start(std::string& error) {
    if (running()) return true;
    const fs::path binary = Binary();
    if (binary.empty()) {
        error = "clickhouse-server is not installed (scripts/setup installs it)";
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Written anew for each attempt because port_ may have changed. The temporary stream
        // closes within WriteConfig, so the file is complete before the fork.
        WriteConfig();
        // Both strings are built before the fork, which leaves the child nothing to allocate
        // between fork and exec.
        const std::string config = "--config-file=" + (dir_ / "config.xml").string();
        const std::string output = (dir_ / "output.log").string();
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = "cannot start clickhouse-server: fork failed";
            return false;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Truncated at each start, so the output quoted in an error belongs to this attempt.
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(binary.c_str(), binary.c_str(), config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pid_ = pid;
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(0, 200000);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG returns 0 while the child runs. Once it has exited this call reaps it, and
            // pid_ must be cleared so that Kill does not signal a number the system may reuse.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // This is the raw wait status: a failed exec, exit code 127, shows as 32512 (127 *
                // 256), and a SIGKILL as 9.
                error = "clickhouse-server stopped at its start (status " + std::to_string(status) +
                        "): " + Tail(dir_ / "output.log") + Tail(dir_ / "error.log");
                break;
            }
            // A refused connection is normal while the server starts, so a failed request just
            // means another round.
            if (auto r = client.Get("/ping"); r && r->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A pid still set means the deadline passed with the child alive; the exit branch above
        // sets it to -1. A timeout is not retried.
        if (pid_ > 0) {
            Kill();
            error = "clickhouse-server did not answer within 60 s: " + Tail(dir_ / "error.log");
            return false;
        }
        // Another attempt helps only against a taken port, recognised by the text in the logs;
        // other early exits are returned at once.
        if (error.find("Address already in use") == std::string::npos) return false;
        port_ = FreePort();  // taken by someone else meanwhile: another port
    }
    // Three ports in a row were taken; error holds the last attempt's output.
    return false;
}

void ClickHouseServer::Kill() {
    // More than a shortcut: kill() with -1 would signal every process the user may signal, and
    // with 0 the test's own process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // The wait blocks until the process is really gone, so a following Start can take the same
    // port and data folder.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string ClickHouseServer::Query(const std::string& sql, bool* ok) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    auto r = client.Post("/", sql, "text/plain");
    if (ok) *ok = r && r->status == 200;
    // On an error status the body is the server's own message, which the tests can print; "no
    // answer" means no HTTP response came at all.
    return r ? r->body : std::string("no answer");
}

long long ClickHouseServer::Number(const std::string& sql) const {
    bool ok = false;
    const std::string body = Query(sql, &ok);
    if (!ok) return -1;
    try {
        // stoll stops at the newline, so "50\n" gives 50; an empty or non-numeric body throws and
        // becomes -1.
        return std::stoll(body);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace kestrune::test

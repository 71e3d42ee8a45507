// A spreadsheet values service on 127.0.0.1 for the reader's tests: answers every request with
// what `answer` says (or what `echo` makes of the request's target, as a server that repeats the
// request in its error does) and keeps the request targets (path and query, as sent) in order.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::test {

// Every character of `s` as %XX, in upper or lower case hex.
inline std::string PercentEncoded(std::string_view s, bool upper) {
    std::string out;
    for (const char c : s) {
        char hex[4];
        std::snprintf(hex, sizeof hex, upper ? "%%%02X" : "%%%02x", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// The access key as a server that repeats the request may write it: as it is, percent-encoded in
// upper or lower case, half encoded, encoded twice.
inline std::vector<std::string> KeyEncodings(std::string_view key) {
    std::string mixed, twice;
    for (size_t i = 0; i < key.size(); ++i) {
        mixed += i % 2 ? std::string(key.substr(i, 1)) : PercentEncoded(key.substr(i, 1), i % 4 == 0);
        twice += "%25" + PercentEncoded(key.substr(i, 1), true).substr(1);
    }
    return {std::string(key), PercentEncoded(key, true), PercentEncoded(key, false), mixed, twice};
}

class SheetServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        double delaySeconds = 0;
        std::function<std::string(const std::string& target)> echo;  // set: the body
    };

    SheetServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply r;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                targets_.push_back(req.target);
                r = reply_;
            }
            if (r.delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(r.delaySeconds));
            res.status = r.status;
            res.set_content(r.echo ? r.echo(req.target) : r.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SheetServer() { Stop(); }
    SheetServer(const SheetServer&) = delete;
    SheetServer& operator=(const SheetServer&) = delete;

    void Answer(Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(reply);
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::vector<std::string> targets() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Reply reply_;
    std::vector<std::string> targets_;
};

}  // namespace kestrune::test

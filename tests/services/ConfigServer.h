// A remote values server on a free port of 127.0.0.1 for the services' tests: answers GET /config
// with what the test sets, after a delay, or not at all while `hold` is set (a server that
// accepts and never answers; let go when the server ends).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kestrune::test {

class ConfigServer {
public:
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::unique_lock lock(mutex_);
            ++requests;
            released_.wait(lock, [this] { return !hold || ending_; });
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    void Answer(int code, std::string text) {
        std::lock_guard lock(mutex_);
        status_ = code;
        body_ = std::move(text);
    }
    [[nodiscard]] std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/config?key=SECRET123";
    }

    std::atomic<int> delayMs{0};
    std::atomic<int> requests{0};
    std::atomic<bool> hold{false};

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool ending_ = false;
    int status_ = 200;
    std::string body_ = "{}";
    int port_ = 0;
    std::thread thread_;
};

}  // namespace kestrune::test

// The game's HTTP client against local cpp-httplib servers (plain and TLS, on 127.0.0.1): the
// User-Agent with the game's version, the CA file of CURL_CA_BUNDLE / SSL_CERT_FILE, redirects
// (never from https to http), the answer's size cap, and the gzip-compressed body.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "services/GameVersion.h"
#include "services/HttpClient.h"

namespace kestrune::test {
namespace {

// The same certificate is what the TLS server shows and what the tests name as the CA file, so
// trusting this one file is enough for the handshake.
const std::string kCert = std::string(KESTRUNE_TEST_FIXTURES) + "/loopback-cert.pem";
const std::string kKey = std::string(KESTRUNE_TEST_FIXTURES) + "/loopback-key.pem";

// A server on a free port of 127.0.0.1 for the test's lifetime, counting its requests.
template <typename Server>
class Running {
public:
    // Builds the server in place from its own arguments, such as the certificate and key paths of
    // an SSLServer. Routes are added to `server` before Start, as it serves from then on.
    template <typename... Args>
    explicit Running(Args&&... args) : server(std::forward<Args>(args)...) {}
    // Binds first, so that the port is known before the thread starts, and returns only once the
    // server runs; tests can put `port` into their URLs right after it.
    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~Running() {
        // Stopping comes first, as the thread stays in listen_after_bind until then and the join
        // would never return. A server that was never started has no thread to join.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    Server server;
    int port = 0;
    std::thread thread;
    // Atomic because handlers raise it on the server's threads while the test reads it. It grows
    // only where a handler does so itself.
    std::atomic<int> requests{0};
};

// Sets an environment variable, or unsets it when `value` is null, and puts the former state back
// at the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, as setenv may invalidate the pointer getenv gave. No value in `old_`
        // means the variable was not set, which is not the same as set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With the default of 0 redirects, a 302 comes back as the answer itself.
HttpResponse Get(const std::string& url, int maxRedirects = 0) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 10;
    r.maxRedirects = maxRedirects;
    return HttpClient::Send(r);
}

TEST(HttpClientTest, SaysWhoItIsAndSendsItsBodyGzipped) {
    Running<httplib::Server> s;
    std::string agent, body, encoding;
    s.server.Post("/in", [&](const httplib::Request& req, httplib::Response& res) {
        agent = req.get_header_value("User-Agent");
        encoding = req.get_header_value("Content-Encoding");
        body = req.body;  // cpp-httplib takes the gzip off
        res.set_content("ok", "text/plain");
    });
    s.Start();
    HttpRequest r;
    r.method = "POST";
    r.url = "http://127.0.0.1:" + std::to_string(s.port) + "/in";
    // The "end" after 10000 equal characters shows a body that lost its tail on the way through
    // gzip.
    r.body = std::string(10000, 'x') + "end";
    r.gzipBody = true;
    const HttpResponse answer = HttpClient::Send(r);
    ASSERT_EQ(answer.status, 200) << answer.error;
    EXPECT_EQ(answer.body, "ok");
    // Asked for in lower case though the server writes Content-Type, so the lookup must not depend
    // on case.
    EXPECT_EQ(answer.Header("content-type"), "text/plain");
    EXPECT_EQ(agent, std::string("KestruneTiles/") + GameVersion());
    EXPECT_EQ(encoding, "gzip");
    EXPECT_EQ(body, r.body);
}

TEST(HttpClientTest, TrustsTheCaFileTheEnvironmentNames) {
    Running<httplib::SSLServer> s(kCert.c_str(), kKey.c_str());
    s.server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    s.Start();
    const std::string url = "https://127.0.0.1:" + std::to_string(s.port) + "/";
    struct Case {
        const char* curlBundle;
        const char* sslCertFile;
        bool trusted;
        const char* error;
    };
    const std::string missing = std::string(KESTRUNE_TEST_FIXTURES) + "/no-such-ca.pem";
    // The variables change from row to row within one process, so the client has to look at them
    // for each request and not once at its start. In the last row the first variable names a file
    // that does not exist: the request must fail and name that variable, not fall back on the good
    // file in the second.
    for (const Case& c : {
             Case{nullptr, nullptr, false, "certificate"},  // the system's CAs do not know it
             Case{nullptr, kCert.c_str(), true, ""},
             Case{kCert.c_str(), nullptr, true, ""},
             Case{"", kCert.c_str(), true, ""},               // an empty one counts as not set
             Case{kCert.c_str(), missing.c_str(), true, ""},  // curl's order: CURL_CA_BUNDLE first
             Case{missing.c_str(), kCert.c_str(), false, "from CURL_CA_BUNDLE"},
         }) {
        ScopedEnv a("CURL_CA_BUNDLE", c.curlBundle), b("SSL_CERT_FILE", c.sslCertFile);
        const HttpResponse r = Get(url);
        const std::string what =
            std::string(c.curlBundle ? c.curlBundle : "-") + " / " + (c.sslCertFile ? c.sslCertFile : "-");
        if (c.trusted) {
            EXPECT_EQ(r.status, 200) << what << ": " << r.error;
            EXPECT_EQ(r.body, "secure") << what;
        } else {
            // Status 0 stands for no HTTP answer at all; the reason is then in `error`.
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << what << ": " << r.error;
        }
    }
}

TEST(HttpClientTest, FollowsRedirectsWhenAskedButNeverFromHttpsToHttp) {
    Running<httplib::Server> plain;
    plain.server.Get("/values", [&](const httplib::Request&, httplib::Response& res) {
        ++plain.requests;
        res.set_content("plain", "text/plain");
    });
    plain.server.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/values"); });
    plain.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    plain.Start();
    Running<httplib::SSLServer> secure(kCert.c_str(), kKey.c_str());
    // Needs the plain server's port, so that server is started first.
    const std::string downgrade = "http://127.0.0.1:" + std::to_string(plain.port) + "/values";
    secure.server.Get("/down", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(downgrade); });
    secure.server.Get("/same", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/fine"); });
    secure.server.Get("/fine",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    secure.Start();
    // The TLS server is trusted for the rest of the test, so a refusal below comes from the
    // redirect rule and not from the certificate.
    ScopedEnv ca("SSL_CERT_FILE", kCert.c_str()), other("CURL_CA_BUNDLE", nullptr);
    const std::string plainBase = "http://127.0.0.1:" + std::to_string(plain.port);
    const std::string secureBase = "https://127.0.0.1:" + std::to_string(secure.port);

    EXPECT_EQ(Get(plainBase + "/hop").status, 302) << "not followed unless asked";
    EXPECT_EQ(Get(plainBase + "/hop", 3).body, "plain");
    // /loop leads to itself, so only the limit of 3 ends it.
    EXPECT_EQ(Get(plainBase + "/loop", 3).error, "too many redirects");
    EXPECT_EQ(Get(secureBase + "/same", 3).body, "fine");
    // The /hop request above has already reached /values. Counting from zero again, any request
    // that follows the downgrade would show, as /values is its target.
    plain.requests = 0;
    const HttpResponse down = Get(secureBase + "/down", 3);
    EXPECT_EQ(down.status, 0);
    EXPECT_EQ(down.error, "a redirect from https to http was refused");
    EXPECT_EQ(plain.requests, 0) << "nothing was asked of the plain server";
}

// 5000 bytes against a cap of 4096 give an error and an empty body, not the first 4096 bytes. With
// the cap at exactly 5000 the same answer passes, so the cap itself is still allowed.
TEST(HttpClientTest, AnAnswerLargerThanItsCapIsRefused) {
    Running<httplib::Server> s;
    s.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'y'), "text/plain");
    });
    s.Start();
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(s.port) + "/";
    r.maxAnswerBytes = 4096;
    const HttpResponse answer = HttpClient::Send(r);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error, "the answer is larger than 4096 bytes");
    EXPECT_TRUE(answer.body.empty());
    r.maxAnswerBytes = 5000;
    EXPECT_EQ(HttpClient::Send(r).body.size(), 5000u);
}

}  // namespace
}  // namespace kestrune::test

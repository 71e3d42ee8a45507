/*
 * Keeps a count that several threads may raise and shows it as one terminal line redrawn in place.
 * Step adds to the atomic count, then a compare-exchange on the next draw time picks the thread
 * that goes on to Draw. Draw and Done share a mutex and the finished flag, so a draw already under
 * way cannot bring the line back after Done has cleared it. The destructor calls Done again, which
 * then does nothing.
 */
#include "tools/Progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tools {
namespace {
constexpr std::int64_t kRedrawNs = 100'000'000;

std::string Thousands(std::int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1200 becomes 1,200.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string Clock(double seconds) {
    // Rounds before splitting, so 59.6 seconds reads 1:00 and not 0:60.
    auto s = std::llround(seconds);
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}
}  // namespace

Progress::Progress(std::string label, std::int64_t total, std::FILE* out, bool force)
    : label_(std::move(label)), total_(total), out_(out) {
    const char* env = std::getenv("KESTRUNE_PROGRESS");
    shown_ = force || (out_ && ::isatty(::fileno(out_)) && !(env && std::string(env) == "0"));
}

Progress::~Progress() { Done(); }

std::string Progress::Line(const std::string& label, std::int64_t done, std::int64_t total, double seconds) {
    std::string line = fmt::format("{}: {}", label, Thousands(done));
    if (total > 0) line += fmt::format("/{} ({} %)", Thousands(total), done * 100 / total);
    if (seconds > 0 && done > 0) {
        double rate = static_cast<double>(done) / seconds;
        line += rate >= 10 ? fmt::format(" {}/s", Thousands(static_cast<std::int64_t>(rate)))
                           : fmt::format(" {:.1f}/s", rate);
        if (total > done) line += ", " + Clock(static_cast<double>(total - done) / rate) + " left";
    }
    return line;
}

void Progress::Step(std::int64_t n) {
    done_.fetch_add(n, std::memory_order_relaxed);
    if (!shown_) return;
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
    std::int64_t next = nextDrawNs_.load(std::memory_order_relaxed);
    // The first Step draws at once, as the limit starts at 0. A thread that loses the exchange
    // leaves the drawing to the winner.
    if (now < next || !nextDrawNs_.compare_exchange_strong(next, now + kRedrawNs)) return;
    Draw();
}

void Progress::Draw() {
    std::lock_guard lock(drawing_);
    if (finished_) return;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Carriage return, the line, then clear to its end: the line shrinks as well as grows.
    std::fprintf(out_, "\r%s\033[K", Line(label_, done(), total_, seconds).c_str());
    std::fflush(out_);
}

void Progress::Done() {
    if (!shown_) return;
    std::lock_guard lock(drawing_);
    if (finished_) return;
    finished_ = true;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
}

}  // namespace tools

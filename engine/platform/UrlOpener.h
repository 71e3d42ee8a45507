// Opening links (store pages, mail). The desktop opener starts the desktop's opener program
// directly, never through a shell; the recording one is for tests.
#pragma once

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Returns false when the link could not be handed to the system.
    virtual bool Open(const std::string& url) = 0;
    // Whether Open would pass `url` on at all (a screen hides the links this system cannot open).
    [[nodiscard]] virtual bool CanOpen(const std::string& url) const { return !url.empty(); }
    // The links a desktop or a browser opens: http, https and mailto.
    [[nodiscard]] static bool IsWebLink(const std::string& url);
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    [[nodiscard]] bool CanOpen(const std::string& url) const override {
        return webLinksOnly ? IsWebLink(url) : !url.empty();
    }
    std::vector<std::string> opened;
    bool webLinksOnly = false;  // as the desktop's opener
};

// Runs `xdg-open URL` as a child process (argument vector, no shell); in the browser build the
// page opens it in a new tab (UrlOpenerWeb.cpp). Only http, https and mailto links are passed on.
class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    [[nodiscard]] bool CanOpen(const std::string& url) const override { return IsWebLink(url); }

private:
    // Whether `url` is a link we pass on (logs the refusal); one rule for the desktop and the
    // browser build (UrlOpenerLinks.cpp).
    [[nodiscard]] static bool Allowed(const std::string& url);
};

}  // namespace engine

// The browser build's HttpClient: the page has no libcurl, so nothing is sent (see HttpClient.h).
#include "services/HttpClient.h"

namespace kestrune {

bool HttpClient::Available() { return false; }

HttpResponse HttpClient::Send(const HttpRequest&) {
    HttpResponse r;
    r.error = "the browser build has no HTTP client";
    return r;
}

}  // namespace kestrune

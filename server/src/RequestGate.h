#pragma once

#include <optional>
#include <string>

#include "HttpTypes.h"

// Refuses requests that a web page in the user's browser could make to this server: on every path the Host
// must be an address or a name this server answers to (a page whose own name was pointed at this machine
// sends its name), and a JSON endpoint must be sent as application/json (a page can post forms and text
// without asking, but not JSON).
class RequestGate {
public:
    // `boundHost` is the --host the server listens on, `publicHost` the name of its --public-url.
    explicit RequestGate(std::string boundHost, std::string publicHost = {});

    // An error answer for a refused request, nothing for one that may pass.
    std::optional<Response> refuse(const std::string& method, const std::string& path,
                                   const std::string& host, const std::string& contentType) const;

private:
    bool knownHost(const std::string& host) const;

    std::string boundHost_;
    std::string publicHost_;
};

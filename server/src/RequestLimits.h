#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

// The bounds of one request head, checked before the HTTP library reads it: the library (cpp-httplib 0.11)
// caps a single header line but not their number, reads chunked bodies and bodies without a length without
// any cap, and answers any number of ranges.
class RequestLimits {
public:
    static constexpr size_t maxHeadBytes = 32 * 1024;
    static constexpr size_t maxHeaderLines = 100;
    // Above the 5 MB picture limit, so an oversized picture still gets a readable answer.
    static constexpr size_t maxBodyBytes = 6 * 1024 * 1024;

    // A whole head within the bounds.
    struct Head {
        size_t length = 0;      // bytes of the head as received, its blank line included
        size_t bodyLength = 0;  // the declared Content-Length; a request without one has no body
        bool expectsContinue = false;
        // The head the library gets: every line ends in CRLF, a Range of more than one range is left out.
        std::string text;
    };
    struct Refusal {
        int status = 400;
        std::string message;
    };
    // Nothing yet (more bytes needed), the head, or why it is refused.
    using Verdict = std::variant<std::monostate, Head, Refusal>;

    static Verdict examine(std::string_view received);
};

#include "RequestLimits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

RequestLimits::Refusal refusal(int status, std::string message) {
    return RequestLimits::Refusal{status, std::move(message)};
}

}  // namespace

RequestLimits::Verdict RequestLimits::examine(std::string_view received) {
    Head head;
    std::optional<size_t> declaredLength;
    bool rangeSeen = false;
    size_t lineStart = 0;
    size_t lines = 0;
    for (;;) {
        const size_t end = received.find('\n', lineStart);
        if (end == std::string_view::npos || end + 1 > maxHeadBytes) {
            if (received.size() > maxHeadBytes) return refusal(431, "请求头过大");
            return std::monostate{};
        }
        std::string_view line = received.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (lines > 0 && line.empty()) break;
        if (++lines > maxHeaderLines + 1) return refusal(431, "请求头过多");
        // Every line goes on ending in CRLF, a bare LF included: the library then reads the very lines
        // checked here (it would skip a line ending in LF alone, and another reader might not).
        const size_t colon = line.find(':');
        const bool header = lines > 1 && colon != std::string_view::npos;
        const std::string_view name = header ? line.substr(0, colon) : std::string_view();
        const std::string_view value = header ? trimmed(line.substr(colon + 1)) : std::string_view();
        if (sameName(name, "Transfer-Encoding")) return refusal(411, "请求须声明内容长度");
        if (sameName(name, "Content-Length")) {
            size_t length = 0;
            const auto [last, code] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (code == std::errc::result_out_of_range) return refusal(413, "请求内容过大");
            // Two lengths would let this front and the library disagree about where the body ends.
            if (code != std::errc() || last != value.data() + value.size() || declaredLength)
                return refusal(400, "内容长度不正确");
            if (length > maxBodyBytes) return refusal(413, "请求内容过大");
            declaredLength = length;
        }
        if (sameName(name, "Expect")) head.expectsContinue = true;
        if (sameName(name, "Range")) {
            // One range of a file is all a player asks for; many would each repeat the file in the answer.
            const bool single = !rangeSeen && value.find(',') == std::string_view::npos;
            rangeSeen = true;
            if (!single) continue;
        }
        head.text.append(line).append("\r\n");
    }
    head.text.append("\r\n");
    head.length = lineStart;
    head.bodyLength = declaredLength.value_or(0);
    return head;
}

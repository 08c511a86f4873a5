#include "RequestGate.h"

#include <arpa/inet.h>

#include <algorithm>

#include "ErrorCodes.h"
#include "Reply.h"

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "name:port", "[v6]:port" or a bare name: the name alone.
std::string hostName(const std::string& host) {
    if (!host.empty() && host.front() == '[') return host.substr(1, host.find(']') - 1);
    return host.substr(0, host.rfind(':') == std::string::npos ? host.size() : host.rfind(':'));
}

bool isAddressLiteral(const std::string& name) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

RequestGate::RequestGate(std::string boundHost, std::string publicHost)
    : boundHost_(lower(std::move(boundHost))), publicHost_(lower(hostName(publicHost))) {}

bool RequestGate::knownHost(const std::string& host) const {
    const std::string name = lower(hostName(host));
    // An address cannot be repointed; a name can, so only this machine's own and the configured one pass.
    return isAddressLiteral(name) || name == "localhost" || name == boundHost_ ||
           (!publicHost_.empty() && name == publicHost_);
}

std::optional<Response> RequestGate::refuse(const std::string& method, const std::string& path,
                                            const std::string& host, const std::string& contentType) const {
    // Every path: a page whose name was pointed at this machine could read pay pages and dev answers too.
    if (!knownHost(host)) {
        Response refused = Reply::error(ErrorCode::badRequest, "请求来源不受信任");
        refused.status = 421;
        return refused;
    }
    const bool api = startsWith(path, "/app-api/") || startsWith(path, "/admin-api/");
    // Only a POST can leave a page without the browser asking this server first.
    if (!api || (method != "POST" && method != "PUT")) return std::nullopt;
    const std::string type = lower(contentType);
    if (startsWith(type, "application/json")) return std::nullopt;
    if (startsWith(type, "multipart/form-data") && path == "/app-api/system/file/upload") return std::nullopt;
    Response refused = Reply::error(ErrorCode::badRequest, "请求格式不正确");
    refused.status = 415;
    return refused;
}

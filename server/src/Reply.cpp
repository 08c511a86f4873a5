/*
 * Builds Response values around a JSON body, an HTML text or a file path. API answers pass through
 * envelope and then jsonResponse; the captcha answer has its own shape but shares jsonResponse, so
 * the UTF-8 handling sits in one place.
 */
#include "Reply.h"

#include "ErrorCodes.h"

namespace {

Response jsonResponse(const Json& value, int status = 200) {
    Response response;
    response.status = status;
    // Invalid UTF-8 from a client is replaced rather than failing the whole answer.
    response.body = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return response;
}

Json envelope(int code, const std::string& msg, Json data) {
    Json body;
    body["code"] = code;
    body["msg"] = msg;
    body["data"] = std::move(data);
    return body;
}

}  // namespace

Response Reply::ok(Json data) {
    return jsonResponse(envelope(0, "", std::move(data)));
}

// The HTTP status stays 200: a client must look at code to see the failure. Only notFound also
// sets a status, 404.
Response Reply::error(int code, const std::string& msg) {
    return jsonResponse(envelope(code, msg, nullptr));
}

Response Reply::unauthorized() {
    return error(ErrorCode::unauthorized, "账号未登录或登录已过期");
}

Response Reply::badRequest() {
    return error(ErrorCode::badRequest, "请求参数不正确");
}

Response Reply::notFound() {
    return jsonResponse(envelope(ErrorCode::notFound, "请求的地址不存在", nullptr), 404);
}

Response Reply::captcha(const std::string& repCode, const std::string& repMsg, Json repData) {
    Json body;
    body["repCode"] = repCode;
    // An empty message goes out as JSON null, not as an empty string.
    body["repMsg"] = repMsg.empty() ? Json() : Json(repMsg);
    body["repData"] = std::move(repData);
    body["success"] = repCode == "0000";
    return jsonResponse(body);
}

Response Reply::html(std::string body, int status) {
    Response response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = std::move(body);
    return response;
}

Response Reply::file(std::string path, std::string contentType) {
    Response response;
    response.contentType = std::move(contentType);
    response.filePath = std::move(path);
    return response;
}

std::optional<Json> Reply::jsonObject(const std::string& body) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing;
    // valid arrays, numbers and strings are turned down by the object check.
    Json value = Json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

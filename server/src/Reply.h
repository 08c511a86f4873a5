#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "HttpTypes.h"

using Json = nlohmann::ordered_json;

// Builds answers: the API envelope {"code", "msg", "data"}, the captcha's {"repCode", ...}, pages and files.
class Reply {
public:
    static Response ok(Json data);
    static Response error(int code, const std::string& msg);
    static Response unauthorized();
    static Response badRequest();
    static Response notFound();
    static Response captcha(const std::string& repCode, const std::string& repMsg, Json repData);
    static Response html(std::string body, int status = 200);
    static Response file(std::string path, std::string contentType);

    // The body as a JSON object; nothing when it is not one.
    static std::optional<Json> jsonObject(const std::string& body);
};

#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

class ServerProcess;

using Json = nlohmann::json;

struct Answer {
    int status = 0;  // 0: no answer at all
    std::string text;
    Json body;  // the decoded body; null when it is not JSON
};

// The test's own HTTP client of the API: the client's headers, JSON bodies, and the sign-in flow
// (captcha puzzle, encrypted position, SMS code) written independently of the client application.
class ApiClient {
public:
    explicit ApiClient(const ServerProcess& server);

    Answer get(const std::string& path, const std::map<std::string, std::string>& query = {},
               const std::string& token = "") const;
    Answer post(const std::string& path, const Json& body, const std::string& token = "") const;
    Answer put(const std::string& path, const Json& body, const std::string& token) const;
    Answer del(const std::string& path, const std::string& token) const;
    Answer upload(const std::string& content, const std::string& fileName, const std::string& token) const;
    // A plain request without the application's headers (captcha, pay page, files); an address under the
    // server's public one goes to the server itself.
    Answer bare(const std::string& method, const std::string& pathOrUrl, const std::string& body = "") const;

    // A mobile number no other test in this process uses.
    static std::string newMobile();
    static std::string aesEncode(const std::string& plain, const std::string& key);
    // A real picture of that size, encoded by Qt ("PNG" or "JPEG").
    static std::string pictureBytes(int width, int height, const char* format);

    struct Puzzle {
        std::string token;
        std::string secretKey;
        int x;
    };
    Puzzle newPuzzle() const;
    // Checks position x of the puzzle; the verification text when it passed, "" otherwise.
    std::string checkPuzzle(const Puzzle& puzzle, double x) const;
    std::string solveCaptcha() const;
    std::string sendCode(const std::string& mobile) const;
    // The whole answer of one SMS login attempt with these values.
    Json loginWith(const std::string& mobile, const std::string& code, const std::string& verification) const;
    // Signs a new or known number in; returns the login answer's "data".
    Json login(const std::string& mobile) const;

    // Buys a package and pays it on the pay page; returns the merchant order id.
    std::string buyAndPay(const std::string& kind, int packageId, const std::string& token) const;
    // The pay page address of a new order for a package.
    std::string payPageFor(const std::string& kind, int packageId, const std::string& token,
                           std::string* merchantOrderId = nullptr) const;

private:
    std::string host_;
    int port_;
    std::string publicUrl_;
};

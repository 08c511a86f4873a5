#include "ApiClient.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "ServerProcess.h"

namespace {

// An empty token is sent as the literal "Bearer null", so a request without sign-in still carries
// an Authorization header.
httplib::Headers appHeaders(const std::string& token) {
    return {{"terminal", "21"},
            {"Authorization", "Bearer " + (token.empty() ? std::string("null") : token)},
            {"ak", "app731946258047e"}};
}

Answer toAnswer(const httplib::Result& result) {
    Answer answer;
    // With no result the defaults stay: status 0, empty text, null body.
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    // The last argument turns parse exceptions off; bad input gives a discarded value, which the
    // next line makes null so that callers need only one check.
    answer.body = Json::parse(result->body, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nullptr;
    return answer;
}

// "x" is always written with a decimal point, as the client does: 153.0, 87.5.
std::string pointJson(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":5}", x);
    return text;
}

// A play address makes its clip with ffmpeg first, which takes more than the library's 5 s on a busy machine.
void allowSlowAnswers(httplib::Client& client) {
    client.set_read_timeout(30, 0);
}

}  // namespace

ApiClient::ApiClient(const ServerProcess& server)
    : host_("127.0.0.1"), port_(server.port()), publicUrl_(server.publicUrl()) {}

Answer ApiClient::get(const std::string& path, const std::map<std::string, std::string>& query,
                      const std::string& token) const {
    // A new client per call shares no connection or other state between requests, which also lets
    // these methods be const.
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    httplib::Params params(query.begin(), query.end());
    return toAnswer(client.Get(path, params, appHeaders(token)));
}

Answer ApiClient::post(const std::string& path, const Json& body, const std::string& token) const {
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    // A default Json() is sent as the text null, not as an empty body.
    return toAnswer(client.Post(path, appHeaders(token), body.dump(), "application/json"));
}

Answer ApiClient::put(const std::string& path, const Json& body, const std::string& token) const {
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    return toAnswer(client.Put(path, appHeaders(token), body.dump(), "application/json"));
}

Answer ApiClient::del(const std::string& path, const std::string& token) const {
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    return toAnswer(client.Delete(path, appHeaders(token)));
}

Answer ApiClient::upload(const std::string& content, const std::string& fileName,
                         const std::string& token) const {
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    // The form field must be called "file"; the content type stays generic whatever the file name
    // says.
    httplib::MultipartFormDataItems items = {{"file", content, fileName, "application/octet-stream"}};
    return toAnswer(client.Post("/app-api/system/file/upload", appHeaders(token), items));
}

Answer ApiClient::bare(const std::string& method, const std::string& pathOrUrl,
                       const std::string& body) const {
    std::string path = pathOrUrl;
    const std::string origin = "http://" + host_ + ":" + std::to_string(port_);
    if (path.rfind(origin, 0) == 0) path = path.substr(origin.size());
    if (path.rfind(publicUrl_, 0) == 0) path = path.substr(publicUrl_.size());
    httplib::Client client(host_, port_);
    allowSlowAnswers(client);
    if (method == "GET") return toAnswer(client.Get(path));
    return toAnswer(client.Post(path, body, "application/json"));
}

std::string ApiClient::newMobile() {
    static std::atomic<int> counter{0};
    char mobile[16];
    // Eleven digits: 139, four from the process id, four from the counter. Process 12345 starts
    // with 13923450001. The process id keeps test processes running side by side apart unless
    // their ids agree in the last four digits.
    std::snprintf(mobile, sizeof mobile, "139%04d%04d", static_cast<int>(getpid() % 10000), ++counter);
    return mobile;
}

// Encrypts with AES-128 in ECB mode and returns the result as Base64 on one line. The cipher reads
// 16 bytes from the key, so a shorter key must not be passed.
std::string ApiClient::aesEncode(const std::string& plain, const std::string& key) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. A plain text of 16 bytes becomes
    // 32.
    std::string cipher(plain.size() + 32, '\0');
    int length = 0;
    int tail = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    // Writes the padded last block right behind what the update produced; only length and tail
    // together give the real size.
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + length, &tail);
    EVP_CIPHER_CTX_free(context);
    cipher.resize(static_cast<size_t>(length + tail));
    // Every 3 bytes become 4 characters, rounded up, plus one for the terminating zero that
    // EVP_EncodeBlock writes: 32 bytes need 4 * 11 + 1 = 45. The resize below drops that zero.
    std::string base64(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                        reinterpret_cast<const unsigned char*>(cipher.data()),
                                        static_cast<int>(cipher.size()));
    base64.resize(static_cast<size_t>(written));
    return base64;
}

// Gets a puzzle as the application would, then asks the server's /dev address for the right
// position, which the puzzle answer itself is not used for.
ApiClient::Puzzle ApiClient::newPuzzle() const {
    const Answer puzzle = bare("POST", "/admin-api/system/captcha/get", R"({"captchaType":"blockPuzzle"})");
    // The null check must come first, because indexing a const null value by key throws.
    if (puzzle.body.is_null() || puzzle.body["repCode"] != "0000") throw std::runtime_error("no puzzle");
    const std::string token = puzzle.body["repData"]["token"];
    const Answer answer = get("/dev/captcha-answer", {{"token", token}});
    return Puzzle{token, puzzle.body["repData"]["secretKey"], answer.body["data"]["x"].get<int>()};
}

std::string ApiClient::checkPuzzle(const Puzzle& puzzle, double x) const {
    const std::string plain = pointJson(x);
    const Json body = {{"pointJson", aesEncode(plain, puzzle.secretKey)},
                       {"captchaType", "blockPuzzle"},
                       {"token", puzzle.token}};
    const Answer check = bare("POST", "/admin-api/system/captcha/check", body.dump());
    if (check.body.is_null() || check.body["repCode"] != "0000" || check.body["repData"]["result"] != true)
        return "";
    // The verification text repeats the very position that was checked: for token "abc" and x 87.5
    // it encrypts abc---{"x":87.5,"y":5}.
    return aesEncode(puzzle.token + "---" + plain, puzzle.secretKey);
}

std::string ApiClient::solveCaptcha() const {
    const Puzzle puzzle = newPuzzle();
    // Aims slightly beside the exact answer, so the check has to tolerate 1.5: an answer of 86 is
    // sent as 87.5.
    return checkPuzzle(puzzle, puzzle.x + 1.5);
}

// Asks for a code and reads it back from the /dev address instead of a phone. The scene is the
// same one that loginWith sends.
std::string ApiClient::sendCode(const std::string& mobile) const {
    const Answer sent = post("/app-api/user/member/auth/send-sms-code", {{"mobile", mobile}, {"scene", 1}});
    if (sent.body.is_null() || sent.body["code"] != 0)
        throw std::runtime_error("code not sent: " + sent.text);
    return get("/dev/sms-code", {{"mobile", mobile}}).body["data"];
}

Json ApiClient::loginWith(const std::string& mobile, const std::string& code,
                          const std::string& verification) const {
    return post("/app-api/user/member/auth/sms-login",
                {{"mobile", mobile}, {"scene", 1}, {"code", code}, {"captchaVerification", verification}})
        .body;
}

// Throws on any failed step, so a test stops at the sign-in instead of going on with an unusable
// token.
Json ApiClient::login(const std::string& mobile) const {
    const std::string verification = solveCaptcha();
    const std::string code = sendCode(mobile);
    const Json login = loginWith(mobile, code, verification);
    if (login.is_null() || login["code"] != 0) throw std::runtime_error("login failed: " + login.dump());
    return login["data"];
}

// Creates the order, looks up its id by the merchant order number, then submits that id to get the
// pay page. The kind goes into the path and also picks the field name: "coin" sends coinPackageId,
// anything else vipPackageId.
std::string ApiClient::payPageFor(const std::string& kind, int packageId, const std::string& token,
                                  std::string* merchantOrderId) const {
    const std::string path = "/app-api/business/store/" + kind + "/purchase";
    const Answer purchase =
        post(path, {{kind == "coin" ? "coinPackageId" : "vipPackageId", packageId}}, token);
    // Throws when the purchase was refused without a string in "data", so no later step runs with
    // a missing number.
    const std::string orderNo = purchase.body["data"];
    const Answer order =
        get("/app-api/pay/order/get-by-merchant-order", {{"merchantOrderId", orderNo}}, token);
    const Json submit = {{"id", order.body["data"]["id"]},
                         {"channelCode", "alipay_qr"},
                         {"returnUrl", order.body["data"]["notifyUrl"]},
                         {"displayMode", "qrcode"},
                         {"ChannelExtras", {{"property1", nullptr}, {"property2", nullptr}}}};
    const Answer submitted = post("/app-api/pay/order/submit", submit, token);
    if (merchantOrderId != nullptr) *merchantOrderId = orderNo;
    return submitted.body["data"]["displayContent"];
}

std::string ApiClient::buyAndPay(const std::string& kind, int packageId, const std::string& token) const {
    std::string merchantOrderId;
    const std::string payPage = payPageFor(kind, packageId, token, &merchantOrderId);
    // The confirmation answer is not checked here; callers that need proof of payment must ask for
    // the order's effect.
    bare("POST", payPage + "/confirm");
    return merchantOrderId;
}

std::string ApiClient::pictureBytes(int width, int height, const char* format) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

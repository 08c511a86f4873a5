/*
 * Builds the service's HTML pages and answers requests for stored files. At route setup the
 * agreement pages are rendered once and each handler keeps its finished HTML, while a file request
 * looks up its path in the files table for the disk location and content type. The pay pages are
 * built by static functions from their arguments alone, so the caller supplies the order's current
 * state. Every page goes through one shared frame that holds the head and the styles.
 */
#include "StaticPages.h"

#include <cstdio>

#include "Database.h"
#include "Reply.h"
#include "Router.h"

namespace {

// Works in one pass over the input, so the ampersands it adds are not escaped again: a<b becomes
// a&lt;b. Both kinds of quote are replaced too, which lets the result stand inside an attribute
// value. Bytes of multi-byte UTF-8 characters never equal these ASCII characters, so Chinese text
// passes through unchanged.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

const char* const style = R"CSS(
body{margin:0;font-family:"Noto Sans CJK SC","Microsoft YaHei",sans-serif;background:#f4f1ec;color:#222}
main{max-width:720px;margin:0 auto;padding:32px 24px;background:#fff;min-height:100vh;box-sizing:border-box}
h1{font-size:24px;margin:0 0 8px}h2{font-size:18px;margin:24px 0 8px}p,li{line-height:1.8;font-size:15px}
.muted{color:#888;font-size:13px}
.card{border:1px solid #eadfce;border-radius:12px;padding:24px;margin:24px 0;background:#fffaf2}
.amount{font-size:40px;font-weight:bold;color:#d9480f;margin:12px 0}
.row{display:flex;justify-content:space-between;padding:6px 0;border-bottom:1px dashed #eee;font-size:15px}
form{display:inline}button{font-size:18px;border:0;border-radius:24px;padding:12px 36px;margin:16px 12px 0 0;cursor:pointer}
.pay{background:linear-gradient(90deg,#f7d58b,#e8a94b);color:#4a2b00}.fail{background:#eee;color:#555}
)CSS";

// The title is taken as plain text and escaped here, but the body is inserted as it stands because
// it carries markup. Callers escape plain text before they put it into the body.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           escapeHtml(title) + "</title><style>" + style + "</style></head><body><main>" + body +
           "</main></body></html>";
}

// The pointers refer to string literals, which last for the whole program, so no entry owns or
// frees anything. The body is ready-made HTML and follows a heading that addRoutes makes from the
// title.
struct Agreement {
    const char* path;
    const char* title;
    const char* body;
};

// Placeholder texts of this reference service; a deployment serves its own documents.
const Agreement agreements[] = {
    {"/static/user_terms.html", "用户协议",
     "<p>欢迎使用糖栗果视频。本协议是您与糖栗果视频之间关于使用本服务的约定，请您在注册或登录前仔细阅读。</p>"
     "<h2>一、账号</h2><p>您可使用手机号码和短信验证码注册并登录。请妥善保管您的设备与验证码，"
     "因您个人原因造成的账号损失由您自行承担。</p>"
     "<h2>二、使用规范</h2><p>您应合法使用本服务，不得传播违法违规内容，不得干扰本服务的正常运行。</p>"
     "<h2>三、付费内容</"
     "h2><p>部分剧集需要使用金币解锁或开通会员后观看。已解锁的内容在账号有效期内可重复观看。</p>"
     "<h2>四、协议变更</h2><p>本协议如有更新，将在应用内公布。继续使用即视为您接受更新后的协议。</p>"},
    {"/static/vip_privacy.html", "会员协议",
     "<p>本协议说明糖栗果视频会员服务的内容与规则。</p>"
     "<h2>一、会员权益</h2><p>会员有效期内，您可观看全部会员短剧以及所有需要解锁的剧集，无需另行支付金币。</"
     "p>"
     "<h2>二、有效期</h2><p>会员有效期自支付成功时起算；续费时在原有效期结束后顺延。</p>"
     "<h2>三、退款</h2><p>会员服务为虚拟商品，开通后原则上不予退款，法律另有规定的除外。</p>"},
    {"/user_privacy_1.0.3.html", "隐私协议",
     "<p>糖栗果视频重视您的个人信息保护。本政策说明我们如何收集、使用和保护您的信息。</p>"
     "<h2>一、我们收集的信息</h2><p>手机号码（用于登录）、您主动填写的个人资料、观看记录与收藏，"
     "以及为改进服务所需的设备信息和使用统计。</p>"
     "<h2>二、信息的使用</h2><p>上述信息仅用于提供和改进本服务，不会出售给任何第三方。</p>"
     "<h2>三、您的权利</h2><p>您可以在“个人资料”中修改资料，也可以注销账号，注销后您的个人数据将被删除。</"
     "p>"},
    {"/xieyi/index.html", "金币协议",
     "<p>本协议说明糖栗果视频金币的获取与使用规则。</p>"
     "<h2>一、金币获取</h2><p>您可以通过充值获得金币，部分套餐附赠金币；新用户注册时系统赠送少量金币。</p>"
     "<h2>二、金币使用</h2><p>金币可用于解锁单集或整部短剧。解锁时优先使用赠送金币。</p>"
     "<h2>三、其他</h2><p>金币不可提现、不可转让，仅限本账号在糖栗果视频内使用。</p>"},
};

std::string statusText(int status) {
    switch (status) {
        case 10:
            return "已支付";
        case 30:
            return "支付失败";
        // Any status other than 10 and 30 reads as pending, but payPage offers its buttons for 0
        // only. A status of 20, for example, would show the pending text without buttons.
        default:
            return "待支付";
    }
}

}  // namespace

// The database is held by reference and must outlive this object.
StaticPages::StaticPages(Database& database, std::string dataDir)
    : database_(database), dataDir_(std::move(dataDir)) {}

void StaticPages::addRoutes(Router& router) {
    for (const Agreement& agreement : agreements) {
        const std::string html =
            page(agreement.title, std::string("<h1>") + agreement.title + "</h1>" + agreement.body +
                                      "<p class=\"muted\">糖栗果视频 · 示例文本</p>");
        // The page is captured by value because the local string ends with each turn of the loop.
        // These handlers need neither the database nor this object.
        router.get(agreement.path, [html](const Request&) { return Reply::html(html); });
    }
    // Picture addresses may contain further slashes, while an upload is a single name directly
    // under its prefix. The handler captures this, so the object must live as long as the router
    // can call it.
    router.get(R"((/pictures/[A-Za-z0-9/._-]+|/uploads/[A-Za-z0-9._-]+|/avatar\.webp|/static/qebkh\.jpg))",
               [this](const Request& request) { return file(request); });
}

Response StaticPages::file(const Request& request) {
    auto row = database_.prepare("SELECT file_path, content_type FROM files WHERE url_path = ?");
    row.bind(request.path);
    // An address that matches the route but has no row gets the not-found reply, even if such a
    // file exists on disk. A new file therefore needs a row in the table before it can be served.
    if (!row.step()) return Reply::notFound();
    // The stored path is relative to the data folder.
    return Reply::file(dataDir_ + "/" + row.text(0), row.text(1));
}

std::string StaticPages::payPage(const std::string& subject, int64_t priceCents, int status,
                                 const std::string& merchantOrderId, const std::string& payToken) {
    char amount[32];
    // Integer division and remainder keep the price exact, and the cents are padded to two digits:
    // 1205 gives 12 and 5, shown as ¥12.05. The casts match %lld on platforms where int64_t is a
    // plain long. Even the largest 64-bit price fits the 32-byte buffer.
    std::snprintf(amount, sizeof amount, "¥%lld.%02lld", static_cast<long long>(priceCents / 100),
                  static_cast<long long>(priceCents % 100));
    std::string body =
        "<h1>糖栗果视频 · 收银台</h1><p class=\"muted\">本页面为参考服务的模拟支付，不会产生真实扣款。</p>"
        "<div class=\"card\"><div class=\"amount\">" +
        std::string(amount) + "</div><div class=\"row\"><span>商品</span><span>" + escapeHtml(subject) +
        "</span></div><div class=\"row\"><span>订单号</span><span>" + escapeHtml(merchantOrderId) +
        "</span></div><div class=\"row\"><span>状态</span><span id=\"status\">" + statusText(status) +
        "</span></div></div>";
    // Only status 0 gets the two forms, so a paid or failed order can't be submitted again from a
    // freshly loaded page. Both forms post under the same token and differ in the last part of the
    // address, which carries the chosen outcome.
    if (status == 0) {
        body += "<form method=\"post\" action=\"/pay/" + payToken +
                "/confirm\"><button class=\"pay\" id=\"confirm\" type=\"submit\">确认支付</button></form>"
                "<form method=\"post\" action=\"/pay/" +
                payToken +
                "/fail\"><button class=\"fail\" id=\"fail\" type=\"submit\">支付失败</button></form>";
    }
    return page("糖栗果视频 · 收银台", body);
}

// The message is escaped, so callers pass plain text; markup in it would show up as literal
// characters.
std::string StaticPages::payResult(const std::string& message) {
    return page("糖栗果视频 · 收银台", "<h1>糖栗果视频 · 收银台</h1><div class=\"card\"><p id=\"result\">" +
                                           escapeHtml(message) + "</p></div>");
}

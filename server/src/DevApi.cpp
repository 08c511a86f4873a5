/*
 * Registers test endpoints that pass a request parameter to a service and wrap its answer in the
 * reply envelope. The handlers capture this object, so it and the services it refers to must live
 * as long as the routes are served.
 */
#include "DevApi.h"

#include "AuthService.h"
#include "CaptchaService.h"
#include "ErrorCodes.h"
#include "PaymentService.h"
#include "Reply.h"
#include "Router.h"

DevApi::DevApi(AuthService& auth, CaptchaService& captcha, PaymentService& payments)
    : auth_(auth), captcha_(captcha), payments_(payments) {}

void DevApi::addRoutes(Router& router) {
    router.get("/dev/sms-code", [this](const Request& request) {
        // The code is optional: a number without one gets the notFound envelope.
        const auto code = auth_.lastCode(request.param("mobile"));
        return code ? Reply::ok(*code) : Reply::error(ErrorCode::notFound, "没有发送给该号码的验证码");
    });
    router.post("/dev/expire-sms-code", [this](const Request& request) {
        return auth_.expireCode(request.param("mobile"))
                   ? Reply::ok(true)
                   : Reply::error(ErrorCode::notFound, "没有该号码的验证码");
    });
    router.post("/dev/expire-order", [this](const Request& request) {
        return payments_.expireOrder(request.param("merchantOrderId"))
                   ? Reply::ok(true)
                   : Reply::error(ErrorCode::orderNotFound, "订单不存在");
    });
    router.get("/dev/captcha-answer", [this](const Request& request) {
        const auto x = captcha_.answer(request.param("token"));
        // Only x comes from the captcha service; y is a fixed 5 in the answer.
        return x ? Reply::ok(Json{{"x", *x}, {"y", 5}})
                 : Reply::error(ErrorCode::notFound, "验证码不存在或已校验");
    });
}

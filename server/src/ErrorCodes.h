#pragma once

// Envelope codes of failed answers ("code" other than 0); the texts travel with them in "msg".
namespace ErrorCode {
constexpr int badRequest = 400;
constexpr int unauthorized = 401;
constexpr int notFound = 404;
constexpr int tooManyRequests = 429;
constexpr int internal = 500;

constexpr int mobileInvalid = 1001;
constexpr int smsTooOften = 1002;
constexpr int smsCodeWrong = 1003;
constexpr int smsCodeExpired = 1004;
constexpr int smsCodeLocked = 1005;
constexpr int captchaRequired = 1006;
constexpr int refreshTokenInvalid = 1007;

constexpr int dramaNotFound = 2001;
constexpr int episodeLocked = 2002;

constexpr int coinNotEnough = 3001;
constexpr int vipOnly = 3002;
constexpr int packageNotFound = 3003;
constexpr int orderNotFound = 3004;
constexpr int orderClosed = 3005;
constexpr int channelUnsupported = 3006;

constexpr int uploadInvalid = 4001;
}  // namespace ErrorCode

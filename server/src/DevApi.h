#pragma once

class AuthService;
class CaptchaService;
class PaymentService;
class Router;

// Endpoints for tests, registered only with --dev: the last SMS code of a number, making it expire, and the
// answer of a captcha puzzle, and ending an order's lifetime.
class DevApi {
public:
    DevApi(AuthService& auth, CaptchaService& captcha, PaymentService& payments);

    void addRoutes(Router& router);

private:
    AuthService& auth_;
    CaptchaService& captcha_;
    PaymentService& payments_;
};

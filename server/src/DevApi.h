#pragma once

class AuthService;
class CaptchaService;
class Router;

// Endpoints for tests, registered only with --dev: the last SMS code of a number, making it expire, and the
// answer of a captcha puzzle.
class DevApi {
public:
    DevApi(AuthService& auth, CaptchaService& captcha);

    void addRoutes(Router& router);

private:
    AuthService& auth_;
    CaptchaService& captcha_;
};

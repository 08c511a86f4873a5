/*
 * Points the configured host at a scripted server, registers the app controller and offers a
 * helper that wraps ready-made JSON in a success envelope.
 */
#pragma once

#include <gtest/gtest.h>

#include "AppControl.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "ScriptedServer.h"

// The global controller against a scripted server, with its own preference and key files.
class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().host = server.url();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        // Reads the token from the session at each call, so a later login or logout needs no new
        // setup.
        Config::instance().tokenSource = [this] { return app->session()->localInfo.token; };
    }

    static std::string ok(const QByteArray& data) {
        return (R"({"code":0,"msg":"","data":)" + data + "}").toStdString();
    }

    ScriptedServer server;
    CleanState clean;
    AppControl* app = nullptr;
};

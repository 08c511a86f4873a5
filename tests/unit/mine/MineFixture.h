#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "AppControl.h"
#include "CleanState.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "ScriptedServer.h"

// The global controller, signed in, against a scripted server.
class MineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Config::instance().host = server.url();
        Config::instance().pictureHost = QStringLiteral("http://pictures.test");
        Config::instance().staticHost = QStringLiteral("http://static.test");
        signIn();
        Config::instance().tokenSource = [this] { return app->session()->localInfo.token; };
    }

    // Drops every controller, then signs in again with a fresh global controller.
    void startOver() {
        ControllerRegistry::instance().clear();
        signIn();
    }

    void signIn() {
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        app->session()->localInfo.token = QStringLiteral("token");
    }

    static std::string ok(const QByteArray& data) {
        return (R"({"code":0,"msg":"","data":)" + data + "}").toStdString();
    }

    // Registers a controller of the user centre, as its sub-view does.
    template <class T>
    T* put() {
        return ControllerRegistry::instance().put<T>([] { return new T; });
    }

    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    ScriptedServer server;
    CleanState clean;
    AppControl* app = nullptr;
};

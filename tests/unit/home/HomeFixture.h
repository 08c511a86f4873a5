#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "AppControl.h"
#include "Config.h"
#include "ControllerRegistry.h"
#include "LocalInfoUtils.h"
#include "RouteServer.h"
#include "SealKeyStore.h"

// The global controller against a RouteServer, with its own preference and key files.
class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LocalInfoUtils::storePath = dir.filePath("prefs.ini");
        SealKeyStore::instance().forget();
        SealKeyStore::instance().useKeychain = false;
        SealKeyStore::instance().keyFilePath = dir.filePath("seal.key");
        Config::instance().host = server.url();
        ControllerRegistry::instance().clear();
        app = ControllerRegistry::instance().put<AppControl>([] { return new AppControl(nullptr); });
        Config::instance().tokenSource = [this] { return app->localInfo.token; };
    }
    void TearDown() override {
        ControllerRegistry::instance().clear();
        Config::instance().tokenSource = nullptr;
        LocalInfoUtils::storePath.clear();
        SealKeyStore::instance().forget();
        SealKeyStore::instance().keyFilePath.clear();
    }

    static QByteArray ok(const QByteArray& data) { return R"({"code":0,"msg":"","data":)" + data + "}"; }

    QTemporaryDir dir;
    RouteServer server;
    AppControl* app = nullptr;
};

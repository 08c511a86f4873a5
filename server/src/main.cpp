/*
 * Runs the server process from its options to its exit code. Once the stop signals are blocked,
 * one try block prepares the data folder, opens and seeds the database, binds the port, builds the
 * services around that database and gives their routes to the server before it listens. The
 * services live on main's stack and refer to one another, so they must be declared in dependency
 * order and stay alive until listen() has returned. The exit code is 2 for bad options, 1 for a
 * failed start or failed serving, and 0 otherwise.
 */
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "AccountApi.h"
#include "ActionApi.h"
#include "AuthService.h"
#include "CaptchaService.h"
#include "CatalogueApi.h"
#include "ClipMaker.h"
#include "Database.h"
#include "DevApi.h"
#include "HttpServer.h"
#include "MediaApi.h"
#include "MediaSigner.h"
#include "Options.h"
#include "PaymentService.h"
#include "Router.h"
#include "Seeder.h"
#include "StaticPages.h"
#include "StoreApi.h"

namespace {

// The host part of the server's own addresses: a wildcard address is not something a client can open.
std::string addressHost(const std::string& host) {
    if (host == "0.0.0.0" || host.empty()) return "127.0.0.1";
    if (host == "::") return "[::1]";
    // A colon marks an IPv6 literal, which needs brackets so that the port can follow: "::1"
    // becomes "[::1]". The "::" case has to be tested before this, or it would come out as "[::]".
    if (host.find(':') != std::string::npos) return "[" + host + "]";
    return host;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = Options::parse(argc, argv, error);
    if (!options) {
        std::cerr << "tangliguo-server: " << error << "\n\n" << Options::usage();
        return 2;
    }
    if (options->help) {
        std::cout << Options::usage();
        return 0;
    }

    // SIGINT and SIGTERM are taken by a waiting thread, so every other thread must start with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this has to come before Qt and
    // the server can start any.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Pictures are drawn with Qt Gui; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so it never interprets the server's own options. It keeps a
    // reference to this count, which must therefore outlive the application object.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    // Made absolute once, so the database, media and secret paths built from it don't depend on
    // the working directory later.
    const std::string dataDir = std::filesystem::absolute(options->dataDir).string();
    try {
        std::filesystem::create_directories(dataDir);
        // Accounts, sessions and uploads: for this user alone.
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        std::filesystem::create_directories(dataDir + "/media");
        Database database(dataDir + "/tangliguo.db");
        const auto seedStart = std::chrono::steady_clock::now();
        if (Seeder(database, dataDir, options->seedExtra).run()) {
            const auto elapsed = std::chrono::steady_clock::now() - seedStart;
            std::cout << "seeded " << dataDir << " in "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms"
                      << std::endl;
        }

        HttpServer server;
        const std::string publicAuthority =
            options->publicUrl.empty() ? std::string()
                                       : options->publicUrl.substr(options->publicUrl.find("://") + 3);
        // Binding comes before the APIs are built because their base URL may need the port it
        // returns; a negative result means failure.
        const int port = server.bind(options->host, options->port, publicAuthority);
        if (port < 0) {
            std::cerr << "tangliguo-server: cannot listen on " << options->host << ":" << options->port
                      << std::endl;
            return 1;
        }
        const std::string listenUrl = "http://" + addressHost(options->host) + ":" + std::to_string(port);
        // Every address handed out (media, pictures, pay page) is one the clients can open.
        const std::string baseUrl = options->publicUrl.empty() ? listenUrl : options->publicUrl;

        ClipMaker clips(dataDir + "/media", options->clipSeconds, options->clipWidth, options->clipHeight);
        MediaSigner signer(dataDir + "/media-secret", options->mediaTtlSeconds);
        // Mp4 wins over the encryption switch, which only chooses between the two HLS forms.
        const auto form = options->media == Options::Media::Mp4 ? MediaApi::Form::Mp4
                          : options->hlsEncrypt                 ? MediaApi::Form::HlsEncrypted
                                                                : MediaApi::Form::Hls;
        MediaApi media(database, clips, signer, dataDir, baseUrl, form);
        CaptchaService captcha;
        AuthService auth(database, captcha, options->tokenTtlSeconds, options->dev);
        PaymentService payments(database);
        // Tests whether a delay was given, not its size, so a given 0 still starts automatic
        // payment.
        if (options->autoPaySeconds) payments.startAutoPay(*options->autoPaySeconds);

        CatalogueApi catalogue(database, auth, media, baseUrl);
        ActionApi actions(database, auth, baseUrl);
        AccountApi account(database, auth, dataDir, baseUrl);
        StoreApi store(database, auth, payments, baseUrl);
        StaticPages pages(database, dataDir);
        DevApi dev(auth, captcha, payments);

        Router router;
        catalogue.addRoutes(router);
        media.addRoutes(router);
        actions.addRoutes(router);
        account.addRoutes(router);
        store.addRoutes(router);
        pages.addRoutes(router);
        router.post("/admin-api/system/captcha/get",
                    [&captcha](const Request& request) { return captcha.get(request); });
        router.post("/admin-api/system/captcha/check",
                    [&captcha](const Request& request) { return captcha.check(request); });
        if (options->dev) dev.addRoutes(router);
        // The routes are handed over once the router is complete, including the developer routes
        // when that option is on.
        server.setRoutes(router);

        std::atomic<bool> ended = false;
        std::thread signalWaiter([&server, &ended, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            // Stopping a server that has not begun serving does nothing: a signal right after the line below
            // waits until serving has begun.
            while (!ended && !server.isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            server.stop();
        });
        if (baseUrl != listenUrl) std::cout << "public address " << baseUrl << std::endl;
        std::cout << "listening on " << listenUrl << std::endl;
        const bool served = server.listen();
        // Must be set before the wake-up below: the server no longer runs at this point, so a
        // waiter that still saw false could loop forever and the join would never return.
        ended = true;
        // Wake the waiter when serving ended for another reason than a signal.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        // The waiter uses server and ended by reference, so it has to finish before either goes
        // out of scope.
        signalWaiter.join();
        return served ? 0 : 1;
    } catch (const std::exception& exception) {
        std::cerr << "tangliguo-server: " << exception.what() << std::endl;
        return 1;
    }
}

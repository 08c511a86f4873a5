#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSslConfiguration>
#include <QTest>
#include <memory>

#include "ClipFolder.h"
#include "PlayerFactory.h"
#include "PlayerWindow.h"
#include "TlsFront.h"
#include "TrustStore.h"
#include "VideoPlayer.h"

namespace {

// Real libmpv fetching a real clip from nginx with TLS, with and without the front's authority added.
class PlayerTrustTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        ASSERT_TRUE(clips->makeClip("clip.mp4", 2));
        front = new TlsFront(clips->folder());
        ASSERT_TRUE(front->error().isEmpty()) << front->error().toStdString();
        ASSERT_TRUE(TrustStore::addAuthorities(front->authorityFile()).isEmpty());
        // An HLS stream on the trusted https port whose segments are named on the plain http port.
        ASSERT_TRUE(ClipFolder::runFfmpeg(
            {"-i", "clip.mp4", "-c", "copy", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0",
             "-hls_base_url", front->url("plain", "/"), "mixed.m3u8"},
            clips->folder()));
        // Playlists on the trusted port whose segments are on an untrusted host, or whose key is on the plain
        // http port.
        const QString segment = QStringLiteral("#EXTINF:1.0,\n%1\n");
        writePlaylist("untrusted.m3u8", segment.arg(front->url("self_signed", "/mixed0.ts")));
        writePlaylist("key.m3u8", "#EXT-X-KEY:METHOD=AES-128,URI=\"" + front->url("plain", "/key") + "\"\n" +
                                      segment.arg(front->url("trusted", "/mixed0.ts")));
    }
    static void writePlaylist(const char* name, const QString& entries) {
        QFile file(clips->folder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n" + entries + "#EXT-X-ENDLIST\n").toUtf8());
    }
    static void TearDownTestSuite() {
        delete front;
        delete clips;
    }

    // A player trusting the system store, and the front's authority too when `added`, in a real window.
    void makePlayer(bool added) {
        PlayerFactory::authoritiesFile = added ? TrustStore::bundleFile() : QString();
        ASSERT_TRUE(PlayerFactory::load());
        player.reset(PlayerFactory::create());
        ASSERT_NE(player, nullptr);
        player->setNoRepeat();
        player->onFailed([this](const QString& reason) { failure = reason; });
        QString error;
        view = showPlayerView(player->object(), error);
        ASSERT_NE(view, nullptr) << error.toStdString();
    }
    void TearDown() override {
        view.reset();
        player.reset();
        PlayerFactory::authoritiesFile.clear();
    }

    static inline ClipFolder* clips = nullptr;
    static inline TlsFront* front = nullptr;
    std::unique_ptr<VideoPlayer> player;
    std::unique_ptr<QQuickView> view;
    QString failure;
};

TEST_F(PlayerTrustTest, PlaysOnlyFromAServerItCanVerify) {
    struct Case {
        const char* what;
        const char* kind;
        const char* path;
        bool added;
        bool plays;
        // Refused for its certificate (the page shows it) rather than failed in another way.
        bool certificate;
    };
    const Case cases[] = {
        {"unknown authority, system store only", "trusted", "/clip.mp4", false, false, true},
        {"added authority", "trusted", "/clip.mp4", true, true, false},
        {"another host's certificate", "other_host", "/clip.mp4", true, false, true},
        {"expired certificate", "expired", "/clip.mp4", true, false, true},
        {"self-signed certificate", "self_signed", "/clip.mp4", true, false, true},
        {"redirect to plain http", "trusted", "/to-plain/clip.mp4", true, false, false},
        {"https playlist naming http segments", "trusted", "/mixed.m3u8", true, false, false},
        {"playlist naming a key over plain http", "trusted", "/key.m3u8", true, false, false},
        {"playlist naming segments on an untrusted host", "trusted", "/untrusted.m3u8", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makePlayer(c.added);
        failure.clear();
        bool opened = false;
        ASSERT_TRUE(player->open(front->url(c.kind, c.path), [&] { opened = true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened || !failure.isEmpty(); }, 20000));
        EXPECT_EQ(opened, c.plays);
        EXPECT_EQ(failure == VideoPlayer::certificateRefusedReason, c.certificate) << failure.toStdString();
        EXPECT_EQ(player->object()->property("certificateRefused").toBool(), c.certificate);
        auto* box = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("certificateRefused"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isVisible(), c.certificate);
        TearDown();
    }
    // Nothing was fetched over plain http, neither by the redirect nor by a playlist.
    EXPECT_EQ(front->requestsOn("plain"), QStringList());
}

// The seek preview fetches with the player's trust and rules: a picture only where the player plays.
TEST_F(PlayerTrustTest, PreviewsOnlyWhatThePlayerWouldPlay) {
    struct Case {
        const char* what;
        const char* kind;
        const char* path;
        bool added;
        bool shows;
    };
    const Case cases[] = {
        {"added authority", "trusted", "/clip.mp4", true, true},
        {"unknown authority, system store only", "trusted", "/clip.mp4", false, false},
        {"self-signed certificate", "self_signed", "/clip.mp4", true, false},
        {"redirect to plain http", "trusted", "/to-plain/clip.mp4", true, false},
        {"https playlist naming http segments", "trusted", "/mixed.m3u8", true, false},
        {"playlist naming a key over plain http", "trusted", "/key.m3u8", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makePlayer(c.added);
        auto* preview = player->object()->property("preview").value<QObject*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(player->open(front->url(c.kind, c.path), [] {}));
        QMetaObject::invokeMethod(preview, "enter");
        const auto answered = [&] {
            QMetaObject::invokeMethod(preview, "request", Q_ARG(double, 1));
            return preview->property("hasPicture").toBool() || preview->property("unreadable").toBool();
        };
        ASSERT_TRUE(QTest::qWaitFor(answered, 20000));
        EXPECT_EQ(preview->property("hasPicture").toBool(), c.shows);
        TearDown();
    }
    EXPECT_EQ(front->requestsOn("plain"), QStringList());
}

// The player's TLS layer reads its authority file in place of the system store: the file it is given holds
// the system's authorities as well.
TEST_F(PlayerTrustTest, ThePlayersAuthorityFileHoldsTheSystemsAndTheAddedOnes) {
    QFile bundle(TrustStore::bundleFile());
    ASSERT_TRUE(bundle.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> inFile = QSslCertificate::fromData(bundle.readAll(), QSsl::Pem);
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    ASSERT_FALSE(system.isEmpty());
    EXPECT_EQ(inFile.size(), system.size() + TrustStore::added().size());
    for (const QSslCertificate& authority : system + TrustStore::added())
        EXPECT_TRUE(inFile.contains(authority)) << authority.subjectDisplayName().toStdString();
}

}  // namespace

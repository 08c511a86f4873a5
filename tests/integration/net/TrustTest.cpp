#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include "ApiBase.h"
#include "CommonEntity.h"
#include "HttpManager.h"
#include "PictureCache.h"
#include "TlsFront.h"
#include "TrustStore.h"

namespace {

// The request pipeline, the captcha client and the picture cache against nginx with TLS: what the system
// store alone trusts, then with the front's authority added. One fixture for the whole program: adding an
// authority changes Qt's default configuration for good.
class TrustTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new QTemporaryDir;
        QFile answer(root->filePath(QStringLiteral("answer.json")));
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        answer.write(R"({"code":0,"data":true})");
        answer.close();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(root->filePath(QStringLiteral("a.png"))));
        front = new TlsFront(root->path());
        ASSERT_TRUE(front->error().isEmpty()) << front->error().toStdString();
        stranger = new TlsFront(root->path());
        ASSERT_TRUE(stranger->error().isEmpty()) << stranger->error().toStdString();
    }
    static void TearDownTestSuite() {
        delete stranger;
        delete front;
        delete root;
    }

    static bool apiAnswers(const QString& kind, const QString& path = QStringLiteral("/answer.json"),
                           const TlsFront* server = front) {
        ApiBase<CommonBoolEntity> api;
        const ExtResult<CommonBoolEntity> result = QCoro::waitFor(api.get(server->url(kind, path)));
        QCoreApplication::sendPostedEvents();
        return result.hasSuccess();
    }
    // Any HTTP answer (the static front refuses the captcha's POST) means the connection was trusted.
    static bool captchaAnswers(const QString& kind, const TlsFront* server = front) {
        HttpManager::baseUrl = server->url(kind, QString());
        return !QCoro::waitFor(HttpManager::requestData(QStringLiteral("/answer.json"), {}, {})).failed;
    }
    static bool pictureArrives(const QString& kind, const TlsFront* server = front,
                               const QString& path = QStringLiteral("/a.png")) {
        QTemporaryDir folder;
        PictureCache& cache = PictureCache::instance();
        cache.setFolder(folder.path());
        cache.forgetMemory();
        cache.retries = 0;
        return !QCoro::waitFor(cache.fetch(server->url(kind, path))).isEmpty();
    }

    static inline QTemporaryDir* root = nullptr;
    static inline TlsFront* front = nullptr;
    // A front of another authority, never added.
    static inline TlsFront* stranger = nullptr;
};

TEST_F(TrustTest, EveryClientTrustsTheSystemStoreAndTheAddedAuthoritiesOnly) {
    // The system store alone: an authority of a test is unknown. (Another front than the one trusted later:
    // a client keeps its connections, and the app adds its authorities before it connects anywhere.)
    EXPECT_FALSE(apiAnswers("trusted", QStringLiteral("/answer.json"), stranger));
    EXPECT_FALSE(captchaAnswers("trusted", stranger));
    EXPECT_FALSE(pictureArrives("trusted", stranger));

    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    ASSERT_TRUE(TrustStore::addAuthorities(front->authorityFile()).isEmpty());
    // Added to the system's, not in their place.
    const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_EQ(trusted.size(), system.size() + 1);
    EXPECT_TRUE(trusted.contains(system.value(0)));

    struct Case {
        const char* kind;
        bool trusted;
    };
    for (const Case& c : {Case{"trusted", true}, Case{"other_host", false}, Case{"expired", false},
                          Case{"self_signed", false}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(apiAnswers(c.kind), c.trusted);
        EXPECT_EQ(captchaAnswers(c.kind), c.trusted);
        EXPECT_EQ(pictureArrives(c.kind), c.trusted);
    }
    // Adding one authority trusts no other.
    EXPECT_FALSE(apiAnswers("trusted", QStringLiteral("/answer.json"), stranger));
    EXPECT_FALSE(pictureArrives("trusted", stranger));
    // A redirect from https to plain http is not followed.
    EXPECT_FALSE(apiAnswers("trusted", QStringLiteral("/to-plain/answer.json")));
    EXPECT_FALSE(pictureArrives("trusted", front, QStringLiteral("/to-plain/a.png")));
    EXPECT_EQ(front->requestsOn("plain"), QStringList());
}

TEST_F(TrustTest, AnAuthorityFileThatCannotBeUsedIsRefusedWithItsReason) {
    QTemporaryDir dir;
    QFile authority(front->authorityFile());
    ASSERT_TRUE(authority.open(QIODevice::ReadOnly));
    const QByteArray good = authority.readAll();
    QByteArray broken = good;
    broken.replace(100, 20, QByteArray(20, '!'));
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "holds no PEM certificate"},
        {"not PEM", "hello\n", "holds no PEM certificate"},
        {"one of two broken", good + broken, "1 of its 2 certificates cannot be read"},
        {"too large", QByteArray(5 * 1024 * 1024, 'a'), "larger than 4 MiB"},
    };
    const QList<QSslCertificate> before = QSslConfiguration::defaultConfiguration().caCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const QString reason = TrustStore::addAuthorities(file.fileName());
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
        EXPECT_TRUE(reason.startsWith(file.fileName())) << reason.toStdString();
    }
    EXPECT_TRUE(TrustStore::addAuthorities(dir.filePath(QStringLiteral("missing"))).contains("missing"));
    // Nothing changed.
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), before);
}

// The web view verifies with its own store; a chain it refused is taken only when an added authority vouches
// for it, for the host asked for.
TEST_F(TrustTest, AChainTheWebViewRefusedIsTakenOnlyThroughAnAddedAuthority) {
    ASSERT_TRUE(TrustStore::addAuthorities(front->authorityFile()).isEmpty());
    const auto chain = [](const char* kind) {
        return QSslCertificate::fromPath(front->certificateFile(QString::fromLatin1(kind)));
    };
    struct Case {
        const char* kind;
        const char* host;
        bool accepted;
    };
    for (const Case& c : {Case{"trusted", "127.0.0.1", true}, Case{"trusted", "localhost", true},
                          Case{"trusted", "example.org", false}, Case{"other_host", "127.0.0.1", false},
                          Case{"expired", "127.0.0.1", false}, Case{"self_signed", "127.0.0.1", false}}) {
        SCOPED_TRACE(std::string(c.kind) + " for " + c.host);
        ASSERT_FALSE(chain(c.kind).isEmpty());
        EXPECT_EQ(TrustStore::acceptsThroughAdded(chain(c.kind), QString::fromLatin1(c.host)), c.accepted);
    }
    EXPECT_FALSE(TrustStore::acceptsThroughAdded({}, QStringLiteral("127.0.0.1")));
}

}  // namespace

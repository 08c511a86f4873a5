#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QImageReader>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include "Config.h"
#include "Figures.h"
#include "JsonConvert.h"
#include "MisbehavingServer.h"
#include "PictureCache.h"
#include "PlayletInfoEntity.h"
#include "RoundedPictureProvider.h"
#include "ToastUtil.h"
#include "WebUtils.h"

namespace {

TEST(UntrustedInputFaultTest, AgreementWindowsOpenOnlyTheConfiguredOrigins) {
    const Config saved = Config::instance();
    Config::instance().agreementsHost = QStringLiteral("https://agree.example.test");
    Config::instance().staticHost = QStringLiteral("http://127.0.0.1:8080");
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://agree.example.test/user_privacy_1.0.3.html", true},
        {"https://agree.example.test:443/xieyi/index.html", true},
        {"https://AGREE.example.test/x", true},
        {"http://127.0.0.1:8080/static/user_terms.html", true},
        {"http://agree.example.test/user_privacy_1.0.3.html", false},  // the scheme counts
        {"https://agree.example.test:8443/x", false},                  // and the port
        {"http://127.0.0.1:8081/static/user_terms.html", false},
        {"https://127.0.0.1:8080/static/user_terms.html", false},
        {"https://agree.example.test.attacker.example/x", false},
        {"https://user:pass@agree.example.test/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WebUtils::isAllowed(QUrl(c.url)), c.allowed) << c.url;
    Config::instance() = saved;
}

TEST(UntrustedInputFaultTest, AServerMessageMakesAShortToast) {
    QSignalSpy toasts(&ToastUtil::instance(), &ToastUtil::toastRequested);
    ToastUtil::showToast(QString(10000, QLatin1Char('x')));
    ToastUtil::showToast(QStringLiteral("1\n2\n3\n4\n5"));
    ToastUtil::showToast(QStringLiteral("余额不足"));
    ASSERT_EQ(toasts.size(), 3);
    EXPECT_EQ(toasts[0][0].toString().size(), ToastUtil::maxCharacters);
    EXPECT_EQ(toasts[1][0].toString(), QStringLiteral("1\n2\n3…"));
    EXPECT_EQ(toasts[2][0].toString(), QStringLiteral("余额不足"));
}

QStringList& logged() {
    static QStringList lines;
    return lines;
}

TEST(UntrustedInputFaultTest, AConversionFailureLogsTheShapeNeverTheText) {
    QLoggingCategory::setFilterRules(QStringLiteral("tangliguo.json.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged().append(message); });
    const QByteArray secret = "token-4f9a-should-never-reach-a-log";
    const QByteArray answer =
        R"({"code":0,"data":{"id":1,"tags":[")" + secret + R"(", null],"createTime":")" + secret + R"("}})";
    JsonConvert::fromJsonAsT<PlayletInfoEntity>(QJsonDocument::fromJson(answer).object());
    JsonConvert::convert<double>(QJsonValue(QString::fromLatin1(secret)));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_FALSE(logged().isEmpty());
    for (const QString& line : logged())
        EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(type + data), crc.data());
    return out + type + data + crc;
}

// A valid PNG header of 20,000 × 20,000 pixels (1.6 GB decoded) with a few rows of data: a kilobyte on the
// wire.
QByteArray hugePng() {
    QByteArray header(13, '\0');
    qToBigEndian(quint32(20000), header.data());
    qToBigEndian(quint32(20000), header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    const QByteArray rows(3 * (1 + 20000 * 3), '\0');
    const QByteArray zlib = qCompress(rows).mid(4);  // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", {});
}

TEST(UntrustedInputFaultTest, PicturesThatAreNotPicturesOrAreHugeNeverReachTheDecoder) {
    QTemporaryDir dir;
    MisbehavingServer server;
    PictureCache& cache = PictureCache::instance();
    cache.setFolder(dir.filePath("pictures"));
    cache.retryDelayMs = 1;
    const QByteArray huge = hugePng();
    const struct {
        const char* path;
        QByteArray body;
    } cases[] = {
        {"/huge.png", huge},
        {"/html.png", "<html><body>not found</body></html>"},
        {"/truncated.png", huge.left(20)},
        {"/json.png", R"({"code":0,"data":null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, 200, c.body.toStdString());
        const Figures figures;
        EXPECT_TRUE(QCoro::waitFor(cache.fetch(QString::fromStdString(server.url(c.path)))).isEmpty());
        figures.print(c.path);
        EXPECT_LT(figures.peakGrowthMiB(), 64);
    }
    cache.retryDelayMs = 100;

    // Should such a file reach the decoder by another path, the app's allocation limit refuses it.
    QImageReader::setAllocationLimit(PictureCache::decodeLimitMiB);
    QFile file(dir.filePath("huge.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(huge);
    file.close();
    const Figures figures;
    EXPECT_TRUE(RoundedPictureProvider::rounded(file.fileName(), QSize(100, 100), 0).isNull());
    figures.print("20000 x 20000 PNG decoded directly");
    EXPECT_LT(figures.peakGrowthMiB(), 64);
}

}  // namespace

/*
 * Turns link text into a drama key, episode and second, or into a message for the first problem
 * met, and builds such links in return. Parsing works from the outside in: length, URL syntax,
 * scheme, host, path, then the query items. It returns at the first failure, so a target comes
 * back only when these checks have passed.
 */
#include "DeepLink.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace {
const QString scheme = QStringLiteral("tangliguo");
const QString dramaHost = QStringLiteral("drama");

bool isKeyCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.';
}

// Plain decimal digits only: no sign, no spaces, no exponent, at most `limit`.
std::optional<qint64> number(const QString& text, qint64 limit) {
    // Twelve digits stay far below the qint64 maximum, so toLongLong cannot overflow before the
    // limit is compared.
    if (text.isEmpty() || text.size() > 12) return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    const qint64 value = text.toLongLong();
    return value <= limit ? std::optional(value) : std::nullopt;
}
}  // namespace

DeepLink::Parsed DeepLink::parse(const QString& text) {
    if (text.size() > maxLength) return {std::nullopt, tooLongText()};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return {std::nullopt, malformedText()};
    if (url.scheme().compare(scheme, Qt::CaseInsensitive) != 0) return {std::nullopt, foreignText()};
    // QUrl reports -1 when the link names no port, so an explicit port is refused.
    if (url.host() != dramaHost || !url.userInfo().isEmpty() || url.port() != -1)
        return {std::nullopt, malformedText()};

    // Decoded before the key is checked, so an escaped slash (%2F) shows up as a slash and
    // isKeyCharacter refuses it.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QStringLiteral("/")) return {std::nullopt, noDramaText()};
    const QString key = path.sliced(1);
    if (key.size() > maxKeyLength || !std::all_of(key.cbegin(), key.cend(), isKeyCharacter))
        return {std::nullopt, malformedText()};

    Target target{key};
    const QUrlQuery query(url);
    bool episodeSeen = false;
    bool secondsSeen = false;
    // Other names are skipped, but a second episode or t is refused rather than letting the last
    // one win.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QStringLiteral("episode")) {
            const std::optional<qint64> episode = number(value, maxEpisode);
            if (episodeSeen || !episode || *episode < 1) return {std::nullopt, badEpisodeText()};
            target.episode = static_cast<int>(*episode);
            episodeSeen = true;
        } else if (name == QStringLiteral("t")) {
            const std::optional<qint64> seconds = number(value, maxSeconds);
            if (secondsSeen || !seconds) return {std::nullopt, badSecondsText()};
            target.seconds = *seconds;
            secondsSeen = true;
        }
    }
    return {target, QString()};
}

QString DeepLink::make(const QString& dramaKey, int episode, qint64 seconds) {
    return scheme + QStringLiteral("://") + dramaHost + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(dramaKey)) + QStringLiteral("?episode=") +
           QString::number(episode) + QStringLiteral("&t=") + QString::number(seconds);
}

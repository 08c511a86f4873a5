#include "SearchWidget.h"

namespace {
// Episode 3 gives "第3集"; both argument builders that name a video use it, so their titles agree.
QString episodeLabel(qint64 sortId) {
    return QStringLiteral("第") + QString::number(sortId) + QStringLiteral("集");
}
}  // namespace

QString SearchWidget::resultCountText(qint64 totalCount) {
    // The spaces belong to the text: 12 gives " 12个 ", set apart from the words around it.
    return QStringLiteral(" ") + QString::number(totalCount) + QStringLiteral("个 ");
}

QString SearchWidget::emptyText(const QString& keyword) {
    return QStringLiteral("抱歉，未搜到“") + keyword + QStringLiteral("”相关结果");
}

QString SearchWidget::episodeText(const PlayletInfoData& drama) {
    return QString::number(drama.totalEp.value_or(0)) + QStringLiteral("集全");
}

QVariantMap SearchWidget::episodeArguments(qint64 dramaId, const QString& dramaKey, const QString& dramaName,
                                           qint64 sortId, qint64 videoId) {
    return {{QStringLiteral("dramaKey"), dramaKey},   {QStringLiteral("index"), sortId},
            {QStringLiteral("dramaName"), dramaName}, {QStringLiteral("videoName"), episodeLabel(sortId)},
            {QStringLiteral("videoId"), videoId},     {QStringLiteral("dramaId"), dramaId}};
}

QVariantMap SearchWidget::openArguments(const PlayletInfoData& drama) {
    QVariantMap arguments{{QStringLiteral("dramaKey"), drama.dramaKey.value_or(QString())},
                          {QStringLiteral("dramaName"), drama.title.value_or(QString())},
                          {QStringLiteral("dramaId"), drama.dramaId.value_or(0)}};
    // Without episodes the video page needs only the key; it names nothing it cannot play.
    const QList<PlayletInfoVideos> videos = drama.videos.value_or(QList<PlayletInfoVideos>{});
    // first() needs a non-empty list. A first episode without a sortId is labelled "第1集".
    if (!videos.isEmpty()) {
        arguments.insert(QStringLiteral("videoName"), episodeLabel(videos.first().sortId.value_or(1)));
        arguments.insert(QStringLiteral("videoId"), videos.first().videoId.value_or(0));
    }
    return arguments;
}

QVariantMap SearchWidget::hotArguments(const PlayletContentInfoData& drama) {
    // A missing id travels as an invalid QVariant, not as the 0 that openArguments sends.
    return {{QStringLiteral("dramaKey"), drama.unionKey.value_or(QString())},
            {QStringLiteral("dramaName"), drama.title.value_or(QString())},
            {QStringLiteral("dramaId"), drama.id ? QVariant(*drama.id) : QVariant()}};
}

QVariantMap SearchWidget::guessLikeArguments(const ContentData& drama) {
    return {{QStringLiteral("dramaKey"), drama.unionKey.value_or(QString())},
            {QStringLiteral("dramaName"), drama.title.value_or(QString())},
            {QStringLiteral("dramaId"), drama.id.value_or(0)}};
}

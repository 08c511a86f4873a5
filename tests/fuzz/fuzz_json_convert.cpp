// Any bytes, decoded as an answer would be, converted into entities: nothing may crash, and what an entity
// writes must read back into the same entity.
#include <QJsonDocument>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

#include "AreaTreeEntity.h"
#include "BannerEntity.h"
#include "CaptchaEntity.h"
#include "CaptchaRequestEntity.h"
#include "CoinHistoryEntity.h"
#include "CommonEntity.h"
#include "JsonConvert.h"
#include "LocalInfoEntity.h"
#include "OrderEntity.h"
#include "PlayletContentInfoEntity.h"
#include "SearchEntity.h"
#include "UserInfoEntity.h"

namespace {

template <class M>
void roundTrip(const QJsonValue& value) {
    const std::optional<M> first = JsonConvert::fromJsonAsT<M>(value);
    if (!first) return;
    const QByteArray text = JsonConvert::toJson(*first).toJson();
    QJsonParseError error;
    const QJsonDocument reread = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "%s wrote unreadable JSON: %s\n", M::entityName, text.constData());
        std::abort();
    }
    const std::optional<M> second = JsonConvert::fromJsonAsT<M>(reread.object());
    if (second != first) {
        std::fprintf(stderr, "%s changed on a round trip: %s\n", M::entityName, text.constData());
        std::abort();
    }
}

template <class M>
void listOf(const QJsonValue& value) {
    const std::optional<QList<M>> list = JsonConvert::fromJsonAsT<QList<M>>(value);
    if (list) {
        for (const M& entity : *list)
            roundTrip<M>(QJsonDocument::fromJson(JsonConvert::toJson(entity).toJson()).object());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLoggingCategory::setFilterRules(QStringLiteral("tangliguo.json.debug=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QJsonValue value =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    roundTrip<SearchEntity>(value);
    roundTrip<PlayletInfoEntity>(value);
    roundTrip<BannerEntity>(value);
    roundTrip<AreaTreeEntity>(value);
    roundTrip<LocalInfoEntity>(value);
    roundTrip<CaptchaEntity>(value);
    roundTrip<CaptchaRequestEntity>(value);
    roundTrip<CoinHistoryEntity>(value);
    roundTrip<OrderEntity>(value);
    roundTrip<UserInfoEntity>(value);
    roundTrip<PlayletContentInfoEntity>(value);
    roundTrip<CommonBoolEntity>(value);
    roundTrip<CommonStringEntity>(value);
    listOf<PlayletInfoData>(value);
    listOf<AreaTreeData>(value);
    listOf<BannerData>(value);
    JsonConvert::fromJsonAsT<QJsonValue>(value);
    JsonConvert::fromJsonAsT<QList<QString>>(value);
    JsonConvert::convert<qint64>(value);
    JsonConvert::convert<bool>(value);
    JsonConvert::convert<double>(value);
    JsonConvert::convert<QDateTime>(value);
    JsonConvert::convert<QString>(value);
    return 0;
}

/*
 * Holds a fixed table that ties each registered entity class's name to its run-time type and to a
 * function that fills an object of that class from JSON. The table is built once, on the first
 * call of instance(), and is only read afterwards. containsKey() and find() scan it from the
 * front, so a lookup costs time in proportion to the table's length, and the first match wins.
 */
#include "JsonConvertClassCollection.h"

#include "AreaTreeEntity.h"
#include "BannerEntity.h"
#include "BodyContentEntity.h"
#include "CaptchaEntity.h"
#include "CaptchaRequestEntity.h"
#include "ChannelEntity.h"
#include "CoinDetailEntity.h"
#include "CoinHistoryEntity.h"
#include "CoinStoreEntity.h"
#include "CollectSubmitEntity.h"
#include "CommonEntity.h"
#include "ContentEntity.h"
#include "JsonConvert.h"
#include "LocalInfoEntity.h"
#include "LoginEntity.h"
#include "MenuEntity.h"
#include "OrderEntity.h"
#include "PlayUrlEntity.h"
#include "PlayletContentInfoEntity.h"
#include "PlayletInfoEntity.h"
#include "PositionInfo.h"
#include "ReportModel.h"
#include "SearchEntity.h"
#include "ServiceWeChatEntity.h"
#include "SubmitPayEntity.h"
#include "UserInfoEntity.h"
#include "VipRecordListEntity.h"
#include "VipStoreEntity.h"

namespace {

// Makes the table row for X, which must offer a static entityName. The lambda captures nothing, so
// it converts to the plain function pointer FromJson, with X fixed at compile time.
template <class X>
JsonConvertClassCollection::Entry entry() {
    return {QString::fromLatin1(X::entityName), &typeid(X),
            [](const QJsonObject& json, void* entity, QString& failure) {
                // The cast from void* is unchecked: entity must point to a live X. Looking the row
                // up through find() with the object's own type_info upholds this.
                return JsonConvert::fromJsonObject(json, *static_cast<X*>(entity), failure);
            }};
}

}  // namespace

// Nested types such as LoginData have rows of their own beside the answer that holds them; a class
// without a row here is found by neither lookup.
JsonConvertClassCollection::JsonConvertClassCollection()
    : _entries{
          entry<AreaTreeEntity>(),
          entry<AreaTreeData>(),
          entry<BannerEntity>(),
          entry<BannerData>(),
          entry<BodyContentEntity>(),
          entry<BodyContentData>(),
          entry<CaptchaEntity>(),
          entry<CaptchaData>(),
          entry<CaptchaRepData>(),
          entry<CaptchaRequestEntity>(),
          entry<CaptchaRequestPoint>(),
          entry<CaptchaRequestPointList>(),
          entry<ChannelEntity>(),
          entry<ChannelData>(),
          entry<CoinDetailEntity>(),
          entry<CoinDetailData>(),
          entry<CoinDetailList>(),
          entry<CoinHistoryEntity>(),
          entry<CoinHistoryData>(),
          entry<CoinHistoryDataList>(),
          entry<CoinStoreEntity>(),
          entry<CoinStoreData>(),
          entry<CollectSubmitEntity>(),
          entry<CommonBoolEntity>(),
          entry<CommonStringEntity>(),
          entry<ContentEntity>(),
          entry<ContentData>(),
          entry<LocalInfoEntity>(),
          entry<LoginEntity>(),
          entry<LoginData>(),
          entry<MenuEntity>(),
          entry<MenuData>(),
          entry<OrderEntity>(),
          entry<OrderData>(),
          entry<PlayUrlEntity>(),
          entry<PlayUrlData>(),
          entry<PlayletContentInfoEntity>(),
          entry<PlayletContentInfoData>(),
          entry<PlayletViewPosition>(),
          entry<PlayletInfoEntity>(),
          entry<PlayletInfoData>(),
          entry<PlayletInfoVideos>(),
          entry<PlayletInfoVideosPriceInfo>(),
          entry<PlayletInfoVideosActionInfo>(),
          entry<PositionInfo>(),
          entry<ReportModel>(),
          entry<SearchEntity>(),
          entry<SearchData>(),
          entry<ServiceWeChatEntity>(),
          entry<ServiceWeChatData>(),
          entry<SubmitPayEntity>(),
          entry<SubmitPayData>(),
          entry<UserInfoEntity>(),
          entry<UserInfoData>(),
          entry<VipRecordListEntity>(),
          entry<VipRecordList>(),
          entry<VipRecordListData>(),
          entry<VipStoreEntity>(),
          entry<VipStoreData>(),
      } {}

const JsonConvertClassCollection& JsonConvertClassCollection::instance() {
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const JsonConvertClassCollection collection;
    return collection;
}

bool JsonConvertClassCollection::containsKey(const QString& name) const {
    for (const Entry& entry : _entries)
        if (entry.name == name) return true;
    return false;
}

const JsonConvertClassCollection::Entry* JsonConvertClassCollection::find(const QString& name,
                                                                          const std::type_info& type) const {
    // Comparing type_info by value matters, because one class may have several type_info objects
    // across shared libraries. The returned pointer aims into _entries and stays valid as long as
    // the collection does.
    for (const Entry& entry : _entries)
        if (entry.name == name && *entry.type == type) return &entry;
    return nullptr;
}

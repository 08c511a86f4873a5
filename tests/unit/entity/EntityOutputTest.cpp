/*
 * Checks how JsonConvert writes entities as JSON text and reads that text back. One test walks a
 * compile-time list of classes: for each class the written keys are compared with a table, then a
 * filled sample goes through bytes and Qt's parser and must come back equal. The names gathered on
 * the way are compared with the registry, so the class list, the key table and the registry have
 * to change together. The remaining tests pin exact output texts for chosen records, including
 * null fields, escapes, raw elements and nested lists.
 */
#include <gtest/gtest.h>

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
#include "JsonTestSupport.h"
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

// An empty tag that only carries a list of types, so that checkAll can deduce the pack from its
// argument.
template <class... X>
struct Classes {};

using AllClasses = Classes<
    AreaTreeEntity, AreaTreeData, BannerEntity, BannerData, BodyContentEntity, BodyContentData, CaptchaEntity,
    CaptchaData, CaptchaRepData, CaptchaRequestEntity, CaptchaRequestPoint, CaptchaRequestPointList,
    ChannelEntity, ChannelData, CoinDetailEntity, CoinDetailData, CoinDetailList, CoinHistoryEntity,
    CoinHistoryData, CoinHistoryDataList, CoinStoreEntity, CoinStoreData, CollectSubmitEntity,
    CommonBoolEntity, CommonStringEntity, ContentEntity, ContentData, LocalInfoEntity, LoginEntity, LoginData,
    MenuEntity, MenuData, OrderEntity, OrderData, PlayUrlEntity, PlayUrlData, PlayletContentInfoEntity,
    PlayletContentInfoData, PlayletViewPosition, PlayletInfoEntity, PlayletInfoData, PlayletInfoVideos,
    PlayletInfoVideosPriceInfo, PlayletInfoVideosActionInfo, PositionInfo, ReportModel, SearchEntity,
    SearchData, ServiceWeChatEntity, ServiceWeChatData, SubmitPayEntity, SubmitPayData, UserInfoEntity,
    UserInfoData, VipRecordListEntity, VipRecordList, VipRecordListData, VipStoreEntity, VipStoreData>;

// Every class with its keys in table order, as the wire formats give them.
const QMap<QString, QString> kKeys = {
    {"AreaTreeEntity", "code,msg,data"},
    {"AreaTreeData", "id,name,children"},
    {"BannerEntity", "code,data,msg"},
    {"BannerData", "bannerId,bigImg,dramaInfo,shortVideoInfo"},
    {"BodyContentEntity", "code,data,msg"},
    {"BodyContentData", "id,label,icon,contentList,styleId"},
    {"CaptchaEntity", "code,msg,data"},
    {"CaptchaData", "repCode,repMsg,repData,success"},
    {"CaptchaRepData", ""},
    {"CaptchaRequestEntity",
     "captchaId,projectCode,captchaType,captchaOriginalPath,captchaFontType,captchaFontSize,secretKey,"
     "originalImageBase64,point,jigsawImageBase64,wordList,pointList,pointJson,token,result,"
     "captchaVerification,"
     "clientUid,ts,browserInfo"},
    {"CaptchaRequestPoint", "secretKey,x,y"},
    {"CaptchaRequestPointList", "x,y"},
    {"ChannelEntity", "code,msg,data"},
    {"ChannelData", "columnId,page,size"},
    {"CoinDetailEntity", "data,code,msg"},
    {"CoinDetailData", "list,total"},
    {"CoinDetailList", "id,coinTradeNo,userId,tradeDirection,coinTradeType,coinQty,freeCoinQty"},
    {"CoinHistoryEntity", "code,data,msg"},
    {"CoinHistoryData", "list,total"},
    {"CoinHistoryDataList", "id,coinQty,freeCoinQty,totalCoinQty,price,paidTime"},
    {"CoinStoreEntity", "data,code,msg"},
    {"CoinStoreData", "id,coinQty,freeCoinQty,totalCoinQty,price,paidTime"},
    {"CollectSubmitEntity", "targetId,targetType"},
    {"CommonBoolEntity", "code,data,msg"},
    {"CommonStringEntity", "code,data,msg"},
    {"ContentEntity", "data,code,msg"},
    {"ContentData", "id,unionKey,title,coverImg,details,tags,totalEp"},
    {"LocalInfoEntity", "token,expireTime,refreshToken"},
    {"LoginEntity", "data,code,msg"},
    {"LoginData", "userId,accessToken,refreshToken,expireTime,openid"},
    {"MenuEntity", "code,data,msg"},
    {"MenuData", "columnId,name"},
    {"OrderEntity", "code,msg,data"},
    {"OrderData",
     "appId,channelId,channelCode,merchantOrderId,subject,body,notifyUrl,price,channelFeeRate,"
     "channelFeePrice,"
     "status,userIp,expireTime,successTime,extensionId,no,refundPrice,channelUserId,channelOrderNo,id,"
     "createTime"},
    {"PlayUrlEntity", "code,data,msg"},
    {"PlayUrlData", "playUrl"},
    {"PlayletContentInfoEntity", "data,code,msg"},
    {"PlayletContentInfoData", "coverImg,details,id,positionInfo,tags,title,totalEp,unionKey"},
    {"PlayletViewPosition", "id,sortId,key"},
    {"PlayletInfoEntity", "data,code,msg"},
    {"PlayletInfoData",
     "dramaId,dramaKey,title,details,tags,coverImg,totalEp,leaveLockEp,chargeMode,isCollect,videos"},
    {"PlayletInfoVideos", "videoId,videoKey,sortId,isLock,priceInfo,actionInfo,createTime"},
    {"PlayletInfoVideosPriceInfo", "price,priceUnit,isLock"},
    {"PlayletInfoVideosActionInfo", "likeCount,collectCount,shareCount,isLike,isCollect"},
    {"PositionInfo", "id,sortId"},
    {"ReportModel", "title,index"},
    {"SearchEntity", "data,code,msg"},
    {"SearchData", "totalCount,list"},
    {"ServiceWeChatEntity", "data,code,msg"},
    {"ServiceWeChatData", "wxCode,wxCodeUrl"},
    {"SubmitPayEntity", "code,data,msg"},
    {"SubmitPayData", "status,displayMode,displayContent"},
    {"UserInfoEntity", "data,code,msg"},
    {"UserInfoData",
     "accountId,nickname,avatar,mobile,sex,areaId,birthday,detailAddress,vipExpireDate,coinQty,freeCoinQty"},
    {"VipRecordListEntity", "data,code,msg"},
    {"VipRecordList", "list,total"},
    {"VipRecordListData", "id,vipPackageInfoName,beginDate,endDate,paidAmount"},
    {"VipStoreEntity", "data,code,msg"},
    {"VipStoreData", "id,vipName,discountPrice,price,description,increaseYear,increaseMonth,increaseDay"},
};

// Joins the member names in the order the object holds them, so one text comparison checks names,
// count and order together. An object without members gives an empty text, matching the table
// entry of CaptchaRepData.
QString keysOf(const OrderedJson& object) {
    QStringList keys;
    for (const OrderedJson::Member& member : object.members()) keys.append(member.first);
    return keys.join(',');
}

// A value for every field, so that a round trip shows each one survives; depth stops the area tree.
template <class T>
T sample(int depth);

// Sets the fields listed in the class's fields() table. A table entry's member points to an
// optional, so dereferencing it inside decltype yields the value type without evaluating anything,
// and that type selects the sample. Fields get depth + 1, which makes nesting count toward the
// limit in sample.
template <class X>
X sampleEntity(int depth) {
    X entity;
    std::apply(
        [&](const auto&... field) {
            ((entity.*field.member =
                  sample<std::remove_cvref_t<decltype(*(entity.*field.member))>>(depth + 1)),
             ...);
        },
        X::fields());
    return entity;
}

// Picks the value by type at compile time. A type that matches no named branch is treated as an
// entity and must offer fields(). The declaration above has to stay, because this template and
// sampleEntity call each other.
template <class T>
T sample(int depth) {
    if constexpr (std::is_same_v<T, QString>) {
        // Non-ASCII characters, quotes, a backslash and a line break must survive both escaping
        // and parsing.
        return QStringLiteral("文本 \"quoted\" \\ \n end");
    } else if constexpr (std::is_same_v<T, qint64>) {
        // Close to the 64-bit limit, where a detour through double would lose digits. A field of
        // the outermost entity has depth 1 and gets 9223372036854775806.
        return std::numeric_limits<qint64>::max() - depth;
    } else if constexpr (std::is_same_v<T, bool>) {
        return depth % 2 == 0;
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        return json(R"({"any": [1, null, "x", 9223372036854775807]})");
    } else if constexpr (JsonListOf<T>::value) {
        using Element = typename JsonListOf<T>::Element;
        // An AreaTreeData contains a list of its own type, so without this stop the recursion
        // would not end. Starting from depth 0, the children lists along the first elements are
        // built at depths 1, 2 and 3, and the one at depth 4 is left empty.
        if (depth > 3) return T{};
        // The elements get different depths, so those holding integers differ and a swapped or
        // repeated element would show.
        return T{sample<Element>(depth), sample<Element>(depth + 1)};
    } else {
        return sampleEntity<T>(depth);
    }
}

// Runs the checks for one class. ASSERT macros need a function returning void, which is why the
// names are collected through a parameter. A failed ASSERT leaves only this call, so the classes
// after it are still checked.
template <class X>
void checkClass(QStringList& registered) {
    const QString name = QString::fromLatin1(X::entityName);
    // Appended before the first ASSERT, so a class missing from the key table does not also upset
    // the later comparison with the registry.
    registered.append(name);
    ASSERT_TRUE(kKeys.contains(name)) << name.toStdString();

    // A default entity has no field set, yet its keys must still be written, with null as the
    // value.
    const OrderedJson empty = JsonConvert::toJson(X{});
    EXPECT_EQ(keysOf(empty), kKeys.value(name)) << name.toStdString();
    for (const OrderedJson::Member& member : empty.members())
        EXPECT_TRUE(member.second.isNull()) << name.toStdString();

    const X full = sampleEntity<X>(0);
    // Going through bytes tests the escaping as well. QJsonObject sorts its keys, so reading back
    // cannot depend on the order in which they were written.
    const QByteArray text = JsonConvert::toJson(full).toJson();
    const QJsonDocument decoded = QJsonDocument::fromJson(text);
    ASSERT_TRUE(decoded.isObject()) << text.constData();
    EXPECT_EQ(JsonConvert::fromJsonAsT<X>(decoded.object()), full)
        << name.toStdString() << " " << text.constData();
    // An object without keys is a valid entity with nothing set, which differs from a failed
    // conversion.
    EXPECT_EQ(JsonConvert::fromJsonAsT<X>(jsonObject("{}")), X{}) << name.toStdString();
}

// The unnamed argument serves only to deduce X. The comma fold runs from left to right, so the
// returned names follow the order of AllClasses.
template <class... X>
QStringList checkAll(Classes<X...>) {
    QStringList registered;
    (checkClass<X>(registered), ...);
    return registered;
}

TEST(EntityOutput, EveryClassWritesItsKeysInOrderAndReadsBackWhatItWrote) {
    const QStringList classes = checkAll(AllClasses{});
    QStringList registry;
    for (const JsonConvertClassCollection::Entry& entry : JsonConvertClassCollection::instance().entries()) {
        registry.append(entry.name);
    }
    // Lists are compared element by element, so a class registered in another position fails here
    // just as a missing one does. A new class needs the same place in AllClasses and a row in
    // kKeys.
    EXPECT_EQ(registry, classes);
    EXPECT_TRUE(JsonConvertClassCollection::instance().containsKey("VipStoreData"));
    // The lookup takes the whole name: the stem shared by VipStoreEntity and VipStoreData is not a
    // key.
    EXPECT_FALSE(JsonConvertClassCollection::instance().containsKey("VipStore"));
}

TEST(EntityOutput, SessionRecordTexts) {
    struct Case {
        LocalInfoEntity record;
        const char* text;
    };
    // The initializers follow the field order token, expireTime, refreshToken. The cases cover a
    // record with nothing set, the largest integer with one field absent, and a quote that is
    // escaped while the accented letter is written as plain UTF-8 bytes.
    const std::vector<Case> cases = {
        {{}, R"({"token":null,"expireTime":null,"refreshToken":null})"},
        {{"abc", 9223372036854775807, std::nullopt},
         R"({"token":"abc","expireTime":9223372036854775807,"refreshToken":null})"},
        {{"a\"b", 1700000000000, "r\u00e9"},
         "{\"token\":\"a\\\"b\",\"expireTime\":1700000000000,\"refreshToken\":\"r\xc3\xa9\"}"},
    };
    for (const Case& c : cases) {
        const QString text = JsonConvert::toJsonText(c.record);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(JsonConvert::fromJsonAsT<LocalInfoEntity>(jsonObject(text.toUtf8())), c.record) << c.text;
    }
}

TEST(EntityOutput, CaptchaRepDataIsAlwaysAnEmptyObject) {
    EXPECT_EQ(JsonConvert::toJsonText(CaptchaRepData{}), "{}");
    // The members inside repData have no matching field, so they are dropped, but the object
    // itself still counts as present. That is why repData is written as {} while the absent repMsg
    // becomes null.
    const auto read = JsonConvert::fromJsonAsT<CaptchaData>(
        jsonObject(R"({"repCode": "0000", "repData": {"token": "t", "x": 1}, "success": true})"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->repData);
    EXPECT_EQ(JsonConvert::toJsonText(*read),
              R"({"repCode":"0000","repMsg":null,"repData":{},"success":true})");
}

TEST(EntityOutput, BannerWritesShortVideoInfoBackUnchanged) {
    // The text has no spaces, and the keys "a" and "b" are already sorted. Qt's parser sorts keys,
    // so an unsorted object here would come back in another order and break the comparison.
    const char* const elements = R"([null,1,-9223372036854775808,1.5,"x",{"a":[true,{}],"b":"y"},[[]]])";
    const auto banner = JsonConvert::fromJsonAsT<BannerData>(
        jsonObject(QByteArray(R"({"bigImg":"p.png","shortVideoInfo":)") + elements + "}"));
    ASSERT_TRUE(banner);
    EXPECT_EQ(JsonConvert::toJsonText(*banner),
              QStringLiteral(R"({"bannerId":null,"bigImg":"p.png","dramaInfo":null,"shortVideoInfo":%1})")
                  .arg(QLatin1String(elements)));
}

TEST(EntityOutput, NestedEntitiesAndListsAreWrittenInTheirOwnOrder) {
    BodyContentData block;
    // Only a few fields are set; the order of assignment has no influence on the text, which
    // follows the key table of each class. The nested ContentData also writes its unset fields as
    // null.
    block.id = 4;
    ContentData content;
    content.id = 1;
    content.tags = QList<QString>{"x"};
    block.contentList = QList<ContentData>{content};
    EXPECT_EQ(JsonConvert::toJsonText(block),
              R"({"id":4,"label":null,"icon":null,"contentList":[{"id":1,"unionKey":null,"title":null,)"
              R"("coverImg":null,"details":null,"tags":["x"],"totalEp":null}],"styleId":null})");
}

}  // namespace

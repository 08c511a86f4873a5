/*
 * Checks how JsonConvert reads lists and nested objects, and how far a bad value spreads. A field
 * meant for a nested object becomes absent when its value does not convert, while a bad list fails
 * the entity that holds it. That failure climbs through enclosing lists until a single-object
 * field absorbs it or the top-level call returns nothing. Other tests cover raw and untyped
 * values, top-level arrays and the debug lines, which JsonLogCapture gathers from its construction
 * onward.
 */
#include <gtest/gtest.h>

#include "AreaTreeEntity.h"
#include "BannerEntity.h"
#include "BodyContentEntity.h"
#include "CoinStoreEntity.h"
#include "JsonConvert.h"
#include "JsonTestSupport.h"
#include "MenuEntity.h"
#include "PlayletInfoEntity.h"
#include "SearchEntity.h"

namespace {

// A record that has a field table but is missing from the registry.
struct UnregisteredRecord {
    // This name appears in the debug lines expected further down, so the two must match.
    static constexpr const char* entityName = "UnregisteredRecord";

    std::optional<qint64> id;

    // Pairs the JSON key with the member it fills. Having this table is not enough for a
    // conversion from JSON; the class must be registered too.
    static auto fields() { return std::tuple{EntityField{"id", &UnregisteredRecord::id}}; }
};

// A drama that converts although its values come in mixed forms: numbers as texts, flags as 0, 1
// or "1", and an array where the second episode's priceInfo object belongs. The key "details" is
// left out on purpose, so that a missing field can be checked.
const char* const kDrama = R"({
    "dramaId": 9, "dramaKey": "k9", "title": "T", "tags": ["a", "b"], "totalEp": "2",
    "videos": [
        {"videoId": 1, "videoKey": "v1", "sortId": 1, "isLock": 0,
         "priceInfo": {"price": "30", "priceUnit": 1, "isLock": "1"},
         "actionInfo": {"likeCount": 5, "isLike": true}},
        {"videoId": 2, "videoKey": "v2", "sortId": 2, "isLock": 1, "priceInfo": [], "createTime": 1700000000000}
    ]})";

// Returns the sample drama with one key replaced. An undefined value means the key is missing,
// whereas a null value stays in the object as an explicit null, so both situations can be tested.
QJsonObject dramaWith(const char* key, const QJsonValue& value) {
    QJsonObject drama = jsonObject(kDrama);
    if (value.isUndefined()) {
        drama.remove(key);
    } else {
        drama.insert(key, value);
    }
    return drama;
}

// Wraps data in the code and msg fields of an answer, which lets a test see whether they survive
// when data fails.
QJsonObject envelope(const QJsonValue& data) {
    return QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", data}};
}

TEST(ListRules, DramaWithEpisodesConvertsFieldByField) {
    const auto drama = JsonConvert::fromJsonAsT<PlayletInfoData>(jsonObject(kDrama));
    ASSERT_TRUE(drama);
    // Comparing an optional with a plain value is false when the optional is empty, so these
    // checks also prove that the field is present.
    EXPECT_EQ(drama->dramaId, 9);
    EXPECT_EQ(drama->tags, (QList<QString>{"a", "b"}));
    EXPECT_EQ(drama->totalEp, 2);
    EXPECT_FALSE(drama->details);
    ASSERT_TRUE(drama->videos);
    ASSERT_EQ(drama->videos->size(), 2);
    const PlayletInfoVideos& first = drama->videos->at(0);
    // The number 0 reads as false, and the text "1" below reads as true.
    EXPECT_EQ(first.isLock, false);
    EXPECT_EQ(first.priceInfo->price, 30);
    EXPECT_EQ(first.priceInfo->isLock, true);
    EXPECT_EQ(first.actionInfo->likeCount, 5);
    EXPECT_FALSE(first.actionInfo->collectCount);
    // A nested object field holding an array is absent; its siblings are untouched.
    const PlayletInfoVideos& second = drama->videos->at(1);
    EXPECT_FALSE(second.priceInfo);
    EXPECT_EQ(second.videoKey, "v2");
    EXPECT_EQ(second.createTime, 1700000000000);
}

TEST(ListRules, ABadListFailsItsEntityWhichStaysAbsentInItsParent) {
    struct Case {
        const char* what;
        const char* key;
        QJsonValue value;
        // Tells whether the drama survives as the envelope's data; the envelope itself must
        // convert in every case.
        bool dramaConverts;
    };
    // A missing or null list is simply absent, and numbers in a text list take their text form. A
    // null element, or a value that is not an array, fails the drama. The last case differs
    // because priceInfo is a single object: the 7 leaves that field absent and the episode stays
    // valid.
    const std::vector<Case> cases = {
        {"tags missing", "tags", QJsonValue::Undefined, true},
        {"tags null", "tags", QJsonValue::Null, true},
        {"tags empty", "tags", json("[]"), true},
        {"tags of numbers become texts", "tags", json("[1, 2.5, true]"), true},
        {"tags with a null element", "tags", json(R"(["a", null])"), false},
        {"tags as a text", "tags", json(R"("a,b")"), false},
        {"tags as an object", "tags", json(R"({"a": 1})"), false},
        {"videos with a null element", "videos", json(R"([{"videoId": 1}, null])"), false},
        {"videos with a number element", "videos", json("[3]"), false},
        {"an episode price that is not an object", "videos", json(R"([{"videoId": 2, "priceInfo": 7}])"),
         true},
    };
    for (const Case& c : cases) {
        const QJsonObject answer = envelope(dramaWith(c.key, c.value));
        const auto entity = JsonConvert::fromJsonAsT<PlayletInfoEntity>(answer);
        ASSERT_TRUE(entity) << c.what;
        EXPECT_EQ(entity->code, 0) << c.what;
        EXPECT_EQ(entity->msg, "ok") << c.what;
        EXPECT_EQ(entity->data.has_value(), c.dramaConverts) << c.what;
    }
}

TEST(ListRules, ABadElementDeepInsideFailsEveryListOnTheWayUp) {
    // The content block's drama has a bad "tags"; the block fails, so the envelope's "data" list fails.
    const QJsonObject answer = jsonObject(R"({"code": 0, "data": [
        {"id": 1, "label": "hot", "contentList": [{"id": 5, "tags": "x"}]}]})");
    // Here data is itself a list, so no single-object field lies on the way up to absorb the
    // failure, and the whole answer is lost.
    EXPECT_FALSE(JsonConvert::fromJsonAsT<BodyContentEntity>(answer));

    // In this answer data is a single object. The null episode fails the drama, then the list,
    // then the search data, and there it stops: data is absent while msg is kept.
    const QJsonObject search = jsonObject(R"({"code": 0, "msg": "m", "data": {"totalCount": 3,
        "list": [{"dramaId": 1, "videos": [null]}]}})");
    const auto entity = JsonConvert::fromJsonAsT<SearchEntity>(search);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->data);
    EXPECT_EQ(entity->msg, "m");
}

TEST(ListRules, AnEnvelopeWhoseDataListHoldsANonObjectGivesNothing) {
    const std::vector<const char*> answers = {
        R"({"code": 0, "data": [{"id": 1}, 2]})",
        R"({"code": 0, "data": [{"id": 1}, null]})",
        R"({"code": 0, "data": ["x"]})",
        R"({"code": 0, "data": {"id": 1}})",
    };
    // Both envelopes hold a list in data, so one element that is not an object is enough to lose
    // the answer, and so is an object in place of the list.
    for (const char* answer : answers) {
        EXPECT_FALSE(JsonConvert::fromJsonAsT<ContentEntity>(jsonObject(answer))) << answer;
        EXPECT_FALSE(JsonConvert::fromJsonAsT<CoinStoreEntity>(jsonObject(answer))) << answer;
    }
    const auto fine =
        JsonConvert::fromJsonAsT<CoinStoreEntity>(jsonObject(R"({"code": 0, "data": [{"id": 1}]})"));
    ASSERT_TRUE(fine && fine->data);
    EXPECT_EQ(fine->data->at(0).id, 1);
    // A missing list is no failure, unlike a malformed one: the envelope converts and data is
    // absent.
    const auto empty = JsonConvert::fromJsonAsT<CoinStoreEntity>(jsonObject(R"({"code": 0})"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->data);
}

TEST(ListRules, BannerKeepsShortVideoInfoElementsAsReceived) {
    // The elements are kept as raw JSON values, so the null stays an element here, where it would
    // fail a list of entities or texts.
    const QJsonValue elements = json(R"([null, 1, 9223372036854775807, 1.5, "x", {"a": [true, {}]}, [[]]])");
    QJsonObject banner{{"bannerId", 3}, {"shortVideoInfo", elements}};
    const auto data = JsonConvert::fromJsonAsT<BannerData>(banner);
    ASSERT_TRUE(data && data->shortVideoInfo);
    ASSERT_EQ(data->shortVideoInfo->size(), 7);
    for (qsizetype i = 0; i < 7; ++i) EXPECT_EQ(data->shortVideoInfo->at(i), elements.toArray().at(i)) << i;

    // Raw elements may have any type, but the field must still be an array; a text fails the whole
    // banner.
    banner.insert("shortVideoInfo", "not a list");
    EXPECT_FALSE(JsonConvert::fromJsonAsT<BannerData>(banner));
}

TEST(ListRules, AreaTreeNestsToAnyDepth) {
    const auto tree = JsonConvert::fromJsonAsT<AreaTreeEntity>(jsonObject(R"({"code": 0, "data": [
        {"id": 1, "name": "a", "children": [{"id": 2, "children": [{"id": 3, "name": "c", "children": null}]}]}]})"));
    ASSERT_TRUE(tree && tree->data);
    const AreaTreeData& deepest = tree->data->at(0).children->at(0).children->at(0);
    EXPECT_EQ(deepest.id, 3);
    EXPECT_EQ(deepest.name, "c");
    EXPECT_FALSE(deepest.children);

    // As deep as the parser goes; the text written back is the text read.
    QByteArray text;
    // Builds 500 nested objects. The chop removes the innermost "[" so that null can take its
    // place, hence the first closer is "}" alone and the other 499 are "]}". With two levels the
    // result would be {...,"children":[{...,"children":null}]}.
    for (int i = 0; i < 500; ++i) text += R"({"id":1,"name":null,"children":[)";
    text.chop(1);
    text += "null";
    for (int i = 0; i < 500; ++i) text += i == 0 ? "}" : "]}";
    const QJsonDocument deep = QJsonDocument::fromJson(text);
    // A text the parser refuses gives a null document, so this stops the test before an empty
    // object could be converted instead.
    ASSERT_TRUE(deep.isObject());
    const auto root = JsonConvert::fromJsonAsT<AreaTreeData>(deep.object());
    ASSERT_TRUE(root);
    EXPECT_EQ(JsonConvert::toJson(*root).toJson(), text);
}

TEST(ListRules, TopLevelArraysBecomeListsOfARegisteredClass) {
    const QJsonValue array = json(R"([{"columnId": 1, "name": "推荐"}, {"columnId": "2"}])");
    const auto menus = JsonConvert::fromJsonAsT<QList<MenuData>>(array);
    ASSERT_TRUE(menus);
    ASSERT_EQ(menus->size(), 2);
    EXPECT_EQ(menus->at(0).name, "推荐");
    EXPECT_EQ(menus->at(1).columnId, 2);

    // One bad element fails the whole list; the good one before it is not returned.
    EXPECT_FALSE(JsonConvert::fromJsonAsT<QList<MenuData>>(json(R"([{"columnId": 1}, 5])")));

    // Created only now, since the capture starts empty and the failure above must not add to the
    // expected lines.
    JsonLogCapture log;
    // The message depends on the shape of the input: an array that finds no matching list type is
    // reported as "not found", and so is an array given to a single class.
    EXPECT_FALSE(JsonConvert::fromJsonAsT<QList<QString>>(json(R"([{"a": 1}])")));
    EXPECT_FALSE(JsonConvert::fromJsonAsT<MenuData>(json("[]")));
    EXPECT_EQ(log.lines(), (QStringList{"List<String> not found", "MenuData not found"}));
}

TEST(ListRules, UntypedOperationsGetTheDecodedValueItself) {
    const QJsonValue answer = json(R"({"code": 0, "data": {"z": 1, "a": [null]}})");
    // Untyped targets skip the field tables, so unknown keys and null elements stay as they were
    // decoded.
    EXPECT_EQ(JsonConvert::fromJsonAsT<QJsonValue>(answer), answer);
    EXPECT_EQ(JsonConvert::fromJsonAsT<QJsonValue>(json("[1, null]")), json("[1, null]"));
    EXPECT_EQ(JsonConvert::fromJsonAsT<QJsonObject>(answer), answer.toObject());
}

TEST(ListRules, UnregisteredClassesFailWithTheUnimplementedMessage) {
    JsonLogCapture log;
    EXPECT_FALSE(JsonConvert::fromJsonAsT<UnregisteredRecord>(json(R"({"id": 1})")));
    EXPECT_FALSE(JsonConvert::fromJsonAsT<QList<UnregisteredRecord>>(json(R"([{"id": 1}])")));
    // MenuData is registered, but an object cannot become a list, so this gives the same
    // "unimplemented" message as an unregistered class.
    EXPECT_FALSE(JsonConvert::fromJsonAsT<QList<MenuData>>(json(R"({"id": 1})")));
    EXPECT_EQ(
        log.lines(),
        (QStringList{
            "asT<UnregisteredRecord> UnregisteredRecord unimplemented,you can try running the app again",
            "List<UnregisteredRecord> not found",
            "asT<List<MenuData>> List<MenuData> unimplemented,you can try running the app again",
        }));
}

TEST(ListRules, EachCaughtFailureWritesOneDebugLineNamingItsType) {
    JsonLogCapture log;
    const auto entity =
        JsonConvert::fromJsonAsT<PlayletInfoEntity>(envelope(dramaWith("tags", json(R"(["a", null])"))));
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->data);
    // The failure is caught once, at the data field. The envelope around it succeeds and adds no
    // line of its own. The ASSERT also protects the index 0 used below.
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines()[0].startsWith("asT<PlayletInfoData> ")) << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[0].contains("tags")) << log.lines()[0].toStdString();
}

}  // namespace

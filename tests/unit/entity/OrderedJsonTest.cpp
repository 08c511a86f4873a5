/*
 * Checks OrderedJson, a JSON value whose objects keep the order in which members were inserted,
 * unlike Qt's sorted QJsonObject. The tests compare exact texts for objects, scalars and arrays,
 * and pass values to and from Qt's types to show that 64-bit integers stay exact.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "OrderedJson.h"

namespace {

TEST(OrderedJson, ObjectsKeepInsertionOrderAndReplaceInPlace) {
    OrderedJson object = OrderedJson::object({{"z", 1}, {"a", "x"}});
    object.insert("m", true);
    // Replacing an existing key keeps its position, so "z" stays first instead of moving behind
    // "m".
    object.insert("z", 2);
    EXPECT_EQ(object.toJson(), R"({"z":2,"a":"x","m":true})");
    object.remove("a");
    // Removing an unknown key changes nothing, and reading one gives null.
    object.remove("missing");
    EXPECT_EQ(object.toJson(), R"({"z":2,"m":true})");
    EXPECT_TRUE(object.contains("m"));
    EXPECT_TRUE(object.value("a").isNull());
}

TEST(OrderedJson, ScalarsAreWrittenExactly) {
    struct Case {
        OrderedJson value;
        const char* text;
    };
    // The integer 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that
    // integers keep their own path. JSON has no NaN or infinity, so both become null. A lone
    // surrogate has no valid UTF-8 form and is escaped, while a proper pair is written as its four
    // bytes.
    const std::vector<Case> cases = {
        {{}, "null"},
        {nullptr, "null"},
        {true, "true"},
        {false, "false"},
        {0, "0"},
        {-7, "-7"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
        {qint64(9007199254740993), "9007199254740993"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {std::nan(""), "null"},
        {INFINITY, "null"},
        {"", "\"\""},
        {"糖栗果", "\"糖栗果\""},
        {"q\"b\\s/\b\f\n\r\t\x01\x1f", R"("q\"b\\s/\b\f\n\r\t\u0001\u001f")"},
        {QString(QChar(0)), R"("\u0000")"},
        {QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
         "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {QString(QChar(0xd800)) + "x" + QChar(0xdc00), R"("\ud800x\udc00")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toJson(), QByteArray(c.text));
        // Whatever is written, Qt's parser reads back to the same value.
        const QJsonDocument decoded = QJsonDocument::fromJson(QByteArray("[") + c.value.toJson() + "]");
        ASSERT_TRUE(decoded.isArray()) << c.text;
        // NaN and infinity are the exception to the round trip: they were written as null, so null
        // is what must come back.
        EXPECT_EQ(decoded.array().at(0),
                  c.value.toJsonValue().isDouble() && !std::isfinite(c.value.toDouble())
                      ? QJsonValue(QJsonValue::Null)
                      : c.value.toJsonValue())
            << c.text;
    }
}

TEST(OrderedJson, ConvertsFromAndToQtValuesWithoutLosingIntegers) {
    const QByteArray text = R"({"b":[1,9223372036854775807,2.25,"s",null,false,{}],"a":{"k":[]}})";
    const QJsonValue value = QJsonDocument::fromJson(text).object();
    const OrderedJson ordered = OrderedJson::fromJsonValue(value);
    // Qt hands the keys sorted.
    EXPECT_EQ(ordered.toJson(), R"({"a":{"k":[]},"b":[1,9223372036854775807,2.25,"s",null,false,{}]})");
    EXPECT_EQ(ordered.toJsonValue(), value);
    // Once Qt has sorted the keys, a further trip changes nothing.
    EXPECT_EQ(OrderedJson::fromJsonValue(ordered.toJsonValue()), ordered);
}

TEST(OrderedJson, ArraysAppendInOrder) {
    OrderedJson array = OrderedJson::array();
    array.append(OrderedJson::object());
    array.append(OrderedJson::array({1, "2"}));
    array.append(nullptr);
    EXPECT_EQ(array.toJson(), R"([{},[1,"2"],null])");
    EXPECT_EQ(array.items().size(), 3);
}

}  // namespace

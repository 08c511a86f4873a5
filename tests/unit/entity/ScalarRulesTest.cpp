/*
 * Checks how single JSON values become integers, texts, booleans, decimals and dates. Tables of
 * input text and expected result run through expectCases, where an empty optional means the value
 * does not convert. Later tests show which failures write a debug line, and that the same rules
 * hold for fields inside a stored session record and in answer envelopes.
 */
#include <gtest/gtest.h>

#include "CommonEntity.h"
#include "JsonConvert.h"
#include "JsonTestSupport.h"
#include "LocalInfoEntity.h"
#include "OrderEntity.h"

namespace {

// One input, written as JSON text, with its expected result. A quoted input such as "\"42\"" is a
// JSON text, while "42" is a JSON number.
template <class T>
struct ScalarCase {
    const char* json;
    std::optional<T> expected;
};

// Converts every input and compares the optionals, so a present value such as 0, false or an empty
// text is told apart from an absent one.
template <class T>
void expectCases(const std::vector<ScalarCase<T>>& cases) {
    for (const ScalarCase<T>& c : cases) {
        // Through an entity field, as every answer is read.
        const QJsonObject object{{"v", json(c.json)}};
        EXPECT_EQ(JsonConvert::convert<T>(object.value("v")), c.expected) << "input " << c.json;
    }
}

TEST(ScalarRules, IntegerAcceptsNumbersAndTextsAndCutsFractionsTowardZero) {
    // Fractions are cut and not rounded, so 42.9 gives 42 and -0.5 gives 0. The limits of 64 bits
    // must stay exact, in text form as well. 1e19 lies above the maximum of about 9.22e18 and
    // gives nothing instead of wrapping. A boolean is not taken as a number.
    expectCases<qint64>({
        {"42", 42},
        {"\"42\"", 42},
        {"\" 42 \"", 42},
        {"42.9", 42},
        {"\"42.9\"", 42},
        {"-42.9", -42},
        {"\"-42.9\"", -42},
        {"1e3", 1000},
        {"\"1e3\"", 1000},
        {"\"1.5e2\"", 150},
        {"0", 0},
        {"-0.5", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"\"9223372036854775807\"", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9007199254740993", 9007199254740993},
        {"\"abc\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"12abc\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"{}", std::nullopt},
        {"1e19", std::nullopt},
        {"\"1e400\"", std::nullopt},
        {"\"NaN\"", std::nullopt},
        {"\"inf\"", std::nullopt},
    });
}

TEST(ScalarRules, TextTakesTheTextFormOfAnyValue) {
    // An empty text is still a value; of these inputs only null gives nothing. Objects and arrays
    // turn into their compact JSON text.
    expectCases<QString>({
        {"\"hello\"", "hello"},
        {"\"\"", ""},
        {"7", "7"},
        {"-7", "-7"},
        {"42.5", "42.5"},
        {"9223372036854775807", "9223372036854775807"},
        {"true", "true"},
        {"false", "false"},
        {"\"糖栗果\"", "糖栗果"},
        {"{\"a\":1}", "{\"a\":1}"},
        {"[1,\"x\"]", "[1,\"x\"]"},
        {"null", std::nullopt},
    });
}

TEST(ScalarRules, BooleanIsTrueForOneAndTrueOnly) {
    // Matching is exact and case-sensitive, so "TRUE" and "yes" are false. An unexpected value,
    // even an object, reads as false and not as absent; null alone is absent here.
    expectCases<bool>({
        {"true", true},
        {"1", true},
        {"\"1\"", true},
        {"\"true\"", true},
        {"false", false},
        {"0", false},
        {"\"0\"", false},
        {"\"yes\"", false},
        {"\"TRUE\"", false},
        {"2", false},
        {"\"\"", false},
        {"{}", false},
        {"null", std::nullopt},
    });
}

TEST(ScalarRules, DecimalAndDateFailWithADebugLine) {
    expectCases<double>({{"1.5", 1.5}, {"\"1.5\"", 1.5}, {"\"2\"", 2.0}, {"\"x\"", std::nullopt}});
    expectCases<QDateTime>({
        {"\"2024-03-05T10:20:30.123Z\"", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), Qt::UTC)},
        {"\"yesterday\"", std::nullopt},
    });

    // The capture starts after the tables above, whose failing inputs would otherwise add lines of
    // their own.
    JsonLogCapture log;
    EXPECT_FALSE(JsonConvert::convert<double>(json("\"x\"")));
    // A number is not accepted as a date, so this fails just as the unreadable text does.
    EXPECT_FALSE(JsonConvert::convert<QDateTime>(json("12")));
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines()[0].startsWith("asT<double> ")) << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[1].startsWith("asT<DateTime> ")) << log.lines()[1].toStdString();
}

// Unlike decimals and dates, an integer or text that does not convert is simply absent and leaves
// no trace in the log.
TEST(ScalarRules, QuietMissesWriteNoDebugLine) {
    JsonLogCapture log;
    EXPECT_FALSE(JsonConvert::convert<qint64>(json("\"abc\"")));
    EXPECT_FALSE(JsonConvert::convert<QString>(json("null")));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST(ScalarRules, SessionRecordReadsExpiryInEveryAcceptedForm) {
    struct Case {
        const char* text;
        LocalInfoEntity expected;
    };
    // The expiry may be a number or a text, with a fraction or an exponent: 1.7e12 is
    // 1700000000000. An unreadable expiry costs only that field, so the token 12 is still kept as
    // the text "12". An empty object gives a record with nothing set.
    const std::vector<Case> cases = {
        {R"({"token":"t","expireTime":1700000000000,"refreshToken":"r"})", {"t", 1700000000000, "r"}},
        {R"({"token":"t","expireTime":"1700000000000","refreshToken":"r"})", {"t", 1700000000000, "r"}},
        {R"({"expireTime":1700000000000.9})", {std::nullopt, 1700000000000, std::nullopt}},
        {R"({"expireTime":"1.7e12"})", {std::nullopt, 1700000000000, std::nullopt}},
        {R"({"token":12,"expireTime":"soon"})", {"12", std::nullopt, std::nullopt}},
        {R"({"token":null,"expireTime":null,"refreshToken":null})", {}},
        {R"({})", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonConvert::fromJsonAsT<LocalInfoEntity>(jsonObject(c.text)), c.expected) << c.text;
    }
    // A stored value that is not an object is no record.
    EXPECT_FALSE(JsonConvert::fromJsonAsT<LocalInfoEntity>(json(R"("text")")));
    EXPECT_FALSE(JsonConvert::fromJsonAsT<LocalInfoEntity>(json("5")));
}

TEST(ScalarRules, EnvelopeFieldsFollowTheSameRules) {
    // The texts "0" and "10" become integers, inside the nested data object as well.
    const auto order =
        JsonConvert::fromJsonAsT<OrderEntity>(jsonObject(R"({"code":"0","data":{"status":"10"}})"));
    ASSERT_TRUE(order && order->data);
    EXPECT_EQ(order->code, 0);
    EXPECT_EQ(order->data->status, 10);

    const auto done = JsonConvert::fromJsonAsT<CommonBoolEntity>(jsonObject(R"({"code":200,"data":"1"})"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->data, true);
    EXPECT_FALSE(done->msg);

    // The field's type decides the result: a number in a text field becomes "12345".
    const auto text = JsonConvert::fromJsonAsT<CommonStringEntity>(jsonObject(R"({"code":0,"data":12345})"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->data, "12345");
}

}  // namespace

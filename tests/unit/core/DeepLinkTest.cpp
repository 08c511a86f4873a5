/*
 * Runs DeepLink::parse over a table of links and checks that each yields either a target with
 * drama key, episode and second, or no target and a problem text for the user. The rows cover
 * defaults, limits, percent-encoding and malformed addresses. Two further tests start from
 * DeepLink::make: a link with an allowed key reads back unchanged, while one with other characters
 * is encoded and then refused by parse.
 */
#include <gtest/gtest.h>

#include "DeepLink.h"

namespace {
// One row of the table. The trailing defaults are also what parse must give for parameters the
// link leaves out, so a row with just a key expects episode 1 and second 0. Rows for refused links
// must spell out the fields before problem, because the initialisation goes by position.
struct Case {
    const char* name;
    QString link;
    // Empty when the link is refused.
    QString dramaKey;
    int episode = 1;
    qint64 seconds = 0;
    QString problem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failing row then shows its name and not a dump of bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DeepLinkTable : public testing::TestWithParam<Case> {};

TEST_P(DeepLinkTable, OpensOnlyWhatTheLinkPlainlyNames) {
    const Case& c = GetParam();
    const DeepLink::Parsed parsed = DeepLink::parse(c.link);
    // A refused link has no target to compare, so this branch must return before the dereferences
    // below.
    if (c.dramaKey.isEmpty()) {
        // The message is evaluated only when the expectation fails, which is when a target exists,
        // so the dereference in it is valid.
        EXPECT_FALSE(parsed.target) << parsed.target->dramaKey.toStdString();
        EXPECT_EQ(parsed.problem.toStdString(), c.problem.toStdString());
        return;
    }
    ASSERT_TRUE(parsed.target) << parsed.problem.toStdString();
    EXPECT_EQ(parsed.target->dramaKey.toStdString(), c.dramaKey.toStdString());
    EXPECT_EQ(parsed.target->episode, c.episode);
    // The "huge" rows check overflow: 9223372036854775808 is one more than a qint64 can hold and
    // must be refused, not wrapped or cut to the limit.
    EXPECT_EQ(parsed.target->seconds, c.seconds);
    EXPECT_TRUE(parsed.problem.isEmpty());
}

// Fetched from DeepLink, so a reworded message needs no change in the rows that expect it.
const QString malformed = DeepLink::malformedText();

// Limits are tested on both sides: episode 100000 and second 86400 pass, 100001 and 86401 are
// refused. Keys are judged after decoding: dk%31001 becomes dk1001 and passes, while dk%2F..%2Fx
// would contain slashes and is malformed. The prefix before the key is 18 characters, so the last
// row is a link of exactly 10000 and gets the too-long text, whereas the 129-letter key, in a link
// of 147, counts as malformed.
INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkTable,
    testing::Values(
        Case{"key only", "tangliguo://drama/dk1001", "dk1001"},
        Case{"episode and second", "tangliguo://drama/dk1001?episode=3&t=42", "dk1001", 3, 42},
        Case{"second before episode", "tangliguo://drama/dk1001?t=7&episode=12", "dk1001", 12, 7},
        Case{"scheme in capitals", "TANGLIGUO://drama/dk1001?episode=2", "dk1001", 2},
        Case{"unknown parameter ignored", "tangliguo://drama/dk1001?episode=2&from=share", "dk1001", 2},
        Case{"percent-encoded key letters", "tangliguo://drama/dk%31001", "dk1001"},
        Case{"largest episode and second", "tangliguo://drama/a?episode=100000&t=86400", "a", 100000, 86400},

        Case{"empty text", "", {}, 1, 0, malformed},
        Case{"web address", "https://drama/dk1001?episode=2", {}, 1, 0, DeepLink::foreignText()},
        Case{"scheme alone", "tangliguo:", {}, 1, 0, malformed},
        Case{"file address", "file:///etc/passwd", {}, 1, 0, DeepLink::foreignText()},
        Case{"shell junk", "$(rm -rf ~)", {}, 1, 0, malformed},
        Case{"other host", "tangliguo://user/dk1001", {}, 1, 0, malformed},
        Case{"user info", "tangliguo://me@drama/dk1001", {}, 1, 0, malformed},
        Case{"port", "tangliguo://drama:80/dk1001", {}, 1, 0, malformed},
        Case{"empty key", "tangliguo://drama/", {}, 1, 0, DeepLink::noDramaText()},
        Case{"no path", "tangliguo://drama", {}, 1, 0, DeepLink::noDramaText()},
        Case{"empty key with episode", "tangliguo://drama/?episode=2", {}, 1, 0, DeepLink::noDramaText()},
        Case{"nested path", "tangliguo://drama/dk1001/../../x", {}, 1, 0, malformed},
        Case{"bad percent escape", "tangliguo://drama/dk%ZZ", {}, 1, 0, malformed},
        Case{"encoded NUL", "tangliguo://drama/dk%00", {}, 1, 0, malformed},
        Case{"encoded slash", "tangliguo://drama/dk%2F..%2Fx", {}, 1, 0, malformed},
        Case{"encoded quote and semicolon", "tangliguo://drama/dk%22%3Bls", {}, 1, 0, malformed},
        Case{"encoded non-Latin", "tangliguo://drama/%E7%9F%AD%E5%89%A7", {}, 1, 0, malformed},
        Case{"key too long", "tangliguo://drama/" + QString(129, u'k'), {}, 1, 0, malformed},
        Case{"episode zero", "tangliguo://drama/dk1001?episode=0", {}, 1, 0, DeepLink::badEpisodeText()},
        Case{"negative episode", "tangliguo://drama/dk1001?episode=-1", {}, 1, 0, DeepLink::badEpisodeText()},
        Case{"signed episode", "tangliguo://drama/dk1001?episode=+2", {}, 1, 0, DeepLink::badEpisodeText()},
        Case{"huge episode",
             "tangliguo://drama/dk1001?episode=99999999999999999999999",
             {},
             1,
             0,
             DeepLink::badEpisodeText()},
        Case{"episode past the limit",
             "tangliguo://drama/dk1001?episode=100001",
             {},
             1,
             0,
             DeepLink::badEpisodeText()},
        Case{
            "episode as words", "tangliguo://drama/dk1001?episode=two", {}, 1, 0, DeepLink::badEpisodeText()},
        Case{"empty episode", "tangliguo://drama/dk1001?episode=", {}, 1, 0, DeepLink::badEpisodeText()},
        Case{"episode twice",
             "tangliguo://drama/dk1001?episode=1&episode=2",
             {},
             1,
             0,
             DeepLink::badEpisodeText()},
        Case{"encoded digits in an episode",
             "tangliguo://drama/dk1001?episode=%32%00",
             {},
             1,
             0,
             DeepLink::badEpisodeText()},
        Case{"negative second", "tangliguo://drama/dk1001?t=-5", {}, 1, 0, DeepLink::badSecondsText()},
        Case{"fractional second", "tangliguo://drama/dk1001?t=1.5", {}, 1, 0, DeepLink::badSecondsText()},
        Case{"huge second",
             "tangliguo://drama/dk1001?t=9223372036854775808",
             {},
             1,
             0,
             DeepLink::badSecondsText()},
        Case{"second past a day", "tangliguo://drama/dk1001?t=86401", {}, 1, 0, DeepLink::badSecondsText()},
        Case{"ten thousand characters",
             "tangliguo://drama/" + QString(10000 - 18, u'a'),
             {},
             1,
             0,
             DeepLink::tooLongText()}),
    [](const testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts just letters, digits and underscores in a parameter name, so "key
        // only" becomes "key_only". Names must still differ after this change, or the suite is
        // rejected for duplicates.
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(DeepLinkTest, MadeLinksReadBackToTheSameEpisodeAndSecond) {
    const QString link = DeepLink::make(QStringLiteral("dk_10.01-a"), 7, 93);
    // Dot, underscore and hyphen are allowed in a key and stay as they are; episode and second are
    // both written out.
    EXPECT_EQ(link, QStringLiteral("tangliguo://drama/dk_10.01-a?episode=7&t=93"));
    const DeepLink::Parsed parsed = DeepLink::parse(link);
    ASSERT_TRUE(parsed.target);
    EXPECT_EQ(parsed.target->dramaKey, QStringLiteral("dk_10.01-a"));
    EXPECT_EQ(parsed.target->episode, 7);
    EXPECT_EQ(parsed.target->seconds, 93);
}

TEST(DeepLinkTest, AKeyOutsideTheAllowedLettersIsEncodedAndThenRefused) {
    // A key the server never hands out still makes a link that cannot break out of its path.
    const QString link = DeepLink::make(QStringLiteral("a/b?t=1#x"), 1, 0);
    // The slash, question mark, equals sign and hash are all encoded, so the "t=1" inside the key
    // stays part of the path and the real query still says t=0.
    EXPECT_EQ(link, QStringLiteral("tangliguo://drama/a%2Fb%3Ft%3D1%23x?episode=1&t=0"));
    // parse decodes the key back to a/b?t=1#x and refuses it for its characters, so this link does
    // not make the round trip.
    EXPECT_FALSE(DeepLink::parse(link).target);
}
}  // namespace

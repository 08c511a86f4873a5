/*
 * Checks CoverListModel from the side of a view: what its roles return and which row signals a new
 * list causes. reset() compares the new list with the rows shown and reports the smallest fitting
 * change. With a feed size set, rows added to a list already on screen wait and go in portion by
 * portion through feed(), with feeding() true until none is left. The helpers build rows that
 * differ by title, and titles() reads them back through the model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "CoverListModel.h"

namespace {

// The title also goes into the cover address, so rows of equal title and count are equal and other
// titles make different rows.
ContentData drama(const QString& title, std::optional<qint64> totalEp = 10) {
    ContentData d;
    d.title = title;
    d.coverImg = "http://pictures/" + title + ".png";
    d.totalEp = totalEp;
    return d;
}

QList<ContentData> dramas(std::initializer_list<const char*> titles) {
    QList<ContentData> list;
    for (const char* t : titles) list.append(drama(QString::fromUtf8(t)));
    return list;
}

// Reads through data() as a view does, so it shows the rows already inserted and not those still
// waiting to be fed.
QStringList titles(const CoverListModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row), CoverListModel::TitleRole).toString());
    return list;
}

TEST(CoverListModelTest, RowsCarryWhatTheCoversRead) {
    CoverListModel model;
    ContentData full = drama("甲", 30);
    full.details = "一行简介";
    full.tags = QList<QString>{"都市", "逆袭"};
    PlayletContentInfoData watched;
    watched.title = "乙";
    model.reset(QList<ContentData>{full, ContentData{}});
    const QModelIndex first = model.index(0);
    EXPECT_EQ(model.data(first, CoverListModel::TitleRole).toString(), "甲");
    EXPECT_EQ(model.data(first, CoverListModel::DetailsRole).toString(), "一行简介");
    EXPECT_EQ(model.data(first, CoverListModel::CoverImgRole).toString(), "http://pictures/甲.png");
    EXPECT_EQ(model.data(first, CoverListModel::EpisodeTextRole).toString(), "30集全");
    EXPECT_EQ(model.data(first, CoverListModel::TagsRole).toString(), "都市 . 逆袭");
    // Missing values read as empty texts; a missing count leaves the suffix alone.
    EXPECT_EQ(model.data(model.index(1), CoverListModel::TitleRole).toString(), "");
    EXPECT_EQ(model.data(model.index(1), CoverListModel::EpisodeTextRole).toString(), "集全");
    // The model has two rows, so index(2) is invalid and data() must answer with an invalid value,
    // not an empty text.
    EXPECT_FALSE(model.data(model.index(2), CoverListModel::TitleRole).isValid());
    EXPECT_EQ(model.roleNames().value(CoverListModel::CoverImgRole), "coverImg");

    // Watched dramas come as another type through their own overload and replace the earlier rows.
    model.reset(QList<PlayletContentInfoData>{watched});
    EXPECT_EQ(titles(model), QStringList{"乙"});
}

// What a view sees for each kind of refresh: only a new list of different rows resets it.
TEST(CoverListModelTest, RefreshesChangeOnlyWhatChanged) {
    const struct {
        const char* what;
        QList<ContentData> before;
        QList<ContentData> after;
        // Counts of signals, not of rows: going from a, b to a, b, c, d is one insertion covering
        // two rows. Lists that share their beginning grow or shrink in place, and emptying is a
        // removal. Just the case with no row in common expects a reset, which would make a view
        // rebuild everything.
        int resets, inserts, removes, changes;
    } cases[] = {
        {"same rows again", dramas({"a", "b"}), dramas({"a", "b"}), 0, 0, 0, 0},
        {"a later page", dramas({"a", "b"}), dramas({"a", "b", "c", "d"}), 0, 1, 0, 0},
        {"the first page", {}, dramas({"a", "b"}), 0, 1, 0, 0},
        {"one row changed", dramas({"a", "b"}), dramas({"a", "x"}), 0, 0, 0, 1},
        {"a shorter list", dramas({"a", "b", "c"}), dramas({"a"}), 0, 0, 1, 0},
        {"other rows", dramas({"a", "b"}), dramas({"x", "y", "z"}), 1, 0, 0, 0},
        {"emptied", dramas({"a"}), {}, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        CoverListModel model;
        // Listens to the model's signals and checks that they agree with its row counts and
        // indexes; in this mode it logs a warning and does not fail the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.reset(c.before);
        // The spies are attached after the first reset(), so filling the model does not count.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.reset(c.after);
        EXPECT_EQ(resets.count(), c.resets) << c.what;
        EXPECT_EQ(inserts.count(), c.inserts) << c.what;
        EXPECT_EQ(removes.count(), c.removes) << c.what;
        EXPECT_EQ(changes.count(), c.changes) << c.what;
        QStringList expected;
        // Every row in the table comes from drama(), which sets the title, so the optional can be
        // dereferenced.
        for (const ContentData& d : c.after) expected.append(*d.title);
        EXPECT_EQ(titles(model), expected) << c.what;
        EXPECT_EQ(model.property("count").toInt(), expected.size()) << c.what;
    }
}

TEST(CoverListModelTest, AppendInsertsAfterTheRowsOnScreen) {
    CoverListModel model;
    model.reset(dramas({"a", "b"}));
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.append(dramas({"c"}));
    // An empty page must be silent: there is no row range to announce for it.
    model.append(QList<ContentData>{});
    ASSERT_EQ(inserts.count(), 1);
    // The signal carries parent, first and last; with a and b in rows 0 and 1, the new row is
    // announced as 2 to 2.
    EXPECT_EQ(inserts[0][1].toInt(), 2);
    EXPECT_EQ(inserts[0][2].toInt(), 2);
    EXPECT_EQ(titles(model), (QStringList{"a", "b", "c"}));
}

// Titles are the numbers from the start on, so numbered(0, 36) begins with the very rows of
// numbered(0, 24) and counts as the same list grown longer.
QList<ContentData> numbered(int from, int count) {
    QList<ContentData> list;
    for (int i = from; i < from + count; ++i) list.append(drama(QString::number(i)));
    return list;
}

// The sizes of the insertions a view sees while a longer list goes in, until nothing is left to feed.
QList<int> insertions(CoverListModel& model, const QList<ContentData>& longer) {
    QList<int> sizes;
    // Connected before reset(), because a list that goes in whole is inserted inside that call and
    // would be missed otherwise.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&sizes](const QModelIndex&, int first, int last) { sizes.append(last - first + 1); });
    model.reset(longer);
    // The cap of 100 ends the loop, and lets the test fail, if feeding() does not turn false.
    for (int frame = 0; model.feeding() && frame < 100; ++frame) model.feed();
    return sizes;
}

// A later page waits and goes in a grid row at each feed; the rows stay in order.
TEST(CoverListModelTest, ALaterPageGoesInAGridRowAtATime) {
    const struct {
        const char* what;
        // With a feed size of 6 and 20 rows shown, the last grid row holds 2, so the first feed
        // adds 4 to reach 24. Then 6 and 6 follow, and the remaining 2 of the 18 make 38. Adding
        // just 3 to 20 does not fill the row and goes in as one piece.
        int feedSize, before, added;
        QList<int> inserts;
    } cases[] = {
        {"a page of three rows", 6, 18, 18, {6, 6, 6}},
        {"after a part row: that row is filled first", 6, 20, 18, {4, 6, 6, 2}},
        {"less than the part row left", 6, 20, 3, {3}},
        {"the first page goes in whole", 6, 0, 18, {18}},
        {"no feed size", 0, 18, 18, {18}},
    };
    for (const auto& c : cases) {
        CoverListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setFeedSize(c.feedSize);
        model.reset(numbered(0, c.before));
        QSignalSpy feeding(&model, &CoverListModel::feedingChanged);
        EXPECT_EQ(insertions(model, numbered(0, c.before + c.added)), c.inserts) << c.what;
        // One signal when feeding starts and one when it ends. A first page or a feed size of 0
        // goes in at once, so the state does not change at all.
        EXPECT_EQ(feeding.count(), c.before > 0 && c.feedSize > 0 ? 2 : 0) << c.what;
        QStringList expected;
        for (int i = 0; i < c.before + c.added; ++i) expected.append(QString::number(i));
        EXPECT_EQ(titles(model), expected) << c.what;
    }
}

// What comes while a page is still going in: the same list again goes on feeding, a list of other rows or
// no feed size any more takes effect at once.
TEST(CoverListModelTest, ChangesWhileFeedingKeepTheRowsInOrder) {
    CoverListModel model;
    model.setFeedSize(6);
    model.reset(numbered(0, 6));
    model.reset(numbered(0, 24));
    // 6 rows are shown and 18 wait; reset() inserted none of them itself, so one feed brings the
    // count to 12.
    model.feed();
    ASSERT_EQ(model.rowCount(), 12);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    // The same target list again must neither insert the rest at once nor start over: the next
    // feed goes on from 12 to 18.
    model.reset(numbered(0, 24));
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_TRUE(model.feeding());
    model.feed();
    EXPECT_EQ(model.rowCount(), 18);

    // Switching feeding off may not lose the waiting rows, so the last 6 go in immediately and the
    // count is 24.
    model.setFeedSize(0);
    EXPECT_FALSE(model.feeding());
    EXPECT_EQ(model.rowCount(), 24);

    model.setFeedSize(6);
    model.reset(numbered(0, 36));
    ASSERT_TRUE(model.feeding());
    EXPECT_EQ(model.rowCount(), 24);
    // Different rows replace the shown ones and also discard the 12 still waiting.
    model.reset(numbered(100, 3));
    EXPECT_FALSE(model.feeding());
    EXPECT_EQ(titles(model), (QStringList{"100", "101", "102"}));
    // Nothing is waiting now, so this must do nothing; a leftover queue would put rows of the old
    // list after "102".
    model.feed();
    EXPECT_EQ(model.rowCount(), 3);
}

}  // namespace

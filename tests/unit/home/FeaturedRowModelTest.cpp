/*
 * Checks how a list model turns a slideshow flag and a list of labelled sections into rows.
 * `section` builds the input, `setRows` puts it into the model, and `rows` reads it back through
 * the model's roles as short strings that compare in one step. A fatal model tester is attached
 * before the first `setRows`, so an inconsistent row signal aborts the run at once.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "FeaturedRowModel.h"

namespace {

BodyContentData section(const QString& label, std::initializer_list<const char*> titles) {
    BodyContentData data;
    data.label = label;
    QList<ContentData> dramas;
    for (const char* title : titles) {
        ContentData drama;
        drama.title = QString::fromUtf8(title);
        dramas.append(drama);
    }
    data.contentList = dramas;
    return data;
}

// Each row as "slideshow" or "label#sectionIndex" with "*" for the ranking.
QStringList rows(const FeaturedRowModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        // The slideshow row becomes one bare word, so whatever its label and ranking roles return
        // does not enter the comparison.
        if (model.data(at, FeaturedRowModel::SlideshowRole).toBool()) {
            list.append("slideshow");
            continue;
        }
        list.append(model.data(at, FeaturedRowModel::LabelRole).toString() + "#" +
                    model.data(at, FeaturedRowModel::SectionIndexRole).toString() +
                    (model.data(at, FeaturedRowModel::RankingRole).toBool() ? "*" : ""));
    }
    return list;
}

TEST(FeaturedRowModelTest, TheSlideshowLeadsTheSectionsAndTheFirstSectionIsTheRanking) {
    struct Case {
        bool slideshow;
        QList<BodyContentData> sections;
        QStringList rows;
    };
    // The index after "#" counts sections, not rows: with the slideshow on, 新剧 sits in row 2 and
    // still reads "#1".
    const QList<Case> cases{
        {true, {section("热播榜", {"甲"}), section("新剧", {"乙"})}, {"slideshow", "热播榜#0*", "新剧#1"}},
        {false, {section("热播榜", {"甲"}), section("新剧", {"乙"})}, {"热播榜#0*", "新剧#1"}},
        {true, {}, {"slideshow"}},
        {false, {}, {}},
    };
    for (const Case& c : cases) {
        FeaturedRowModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(c.slideshow, c.sections);
        EXPECT_EQ(rows(model), c.rows);
        EXPECT_EQ(model.sectionCount(), c.sections.size());
    }
}

// The same rows again keep their cover models, which change in place; a slideshow that comes or goes
// makes the rows anew.
TEST(FeaturedRowModelTest, TheSameRowsChangeInPlace) {
    FeaturedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(true, {section("热播榜", {"甲"}), section("新剧", {"乙"})});
    // The slideshow takes row 0, so row 2 is the second section. The pointer is kept to compare
    // identity after the update.
    auto* covers = model.data(model.index(2), FeaturedRowModel::CoversRole).value<CoverListModel*>();
    ASSERT_TRUE(covers);
    EXPECT_FALSE(model.data(model.index(0), FeaturedRowModel::CoversRole).value<CoverListModel*>());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // The flag and the number of sections stay the same and only the second section differs, so
    // one dataChanged and no reset is expected.
    model.setRows(true, {section("热播榜", {"甲"}), section("完结", {"乙", "丙"})});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<QModelIndex>().row(), 2) << "the row below the slideshow";
    EXPECT_EQ(model.data(model.index(2), FeaturedRowModel::CoversRole).value<CoverListModel*>(), covers);
    EXPECT_EQ(covers->rowCount(), 2);

    model.setRows(false, {section("热播榜", {"甲"}), section("完结", {"乙", "丙"})});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows(model), (QStringList{"热播榜#0*", "完结#1"}));
}

}  // namespace

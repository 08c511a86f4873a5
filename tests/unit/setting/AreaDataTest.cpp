/*
 * Checks the shared region tree behind AreaData, then the parser that builds such a tree from
 * text. The first test walks the tree from province to city to district and tries both lookups,
 * from a district code to its three row indexes and from a residence text to a code. The second
 * feeds the parser a short list whose bad lines must vanish without disturbing the good ones.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "AreaData.h"

namespace {

TEST(AreaData, EveryProvinceHasCitiesEveryCityHasDistrictsAndEveryCodeIsUniqueAndNested) {
    const auto& provinces = AreaData::instance().provinces();
    ASSERT_EQ(provinces.size(), 31);
    QSet<qint64> codes;
    int districts = 0;
    for (const AreaNode& province : provinces) {
        EXPECT_FALSE(province.children.isEmpty()) << province.name.toStdString();
        EXPECT_FALSE(codes.contains(province.code));
        codes.insert(province.code);
        for (const AreaNode& city : province.children) {
            EXPECT_FALSE(city.children.isEmpty()) << city.name.toStdString();
            // A code extends its parent's code: 110108 lies under 1101, which lies under 11.
            EXPECT_TRUE(QString::number(city.code).startsWith(QString::number(province.code)));
            EXPECT_FALSE(codes.contains(city.code));
            codes.insert(city.code);
            for (const AreaNode& district : city.children) {
                EXPECT_TRUE(QString::number(district.code).startsWith(QString::number(city.code)));
                EXPECT_FALSE(district.name.isEmpty());
                EXPECT_FALSE(codes.contains(district.code)) << district.code;
                codes.insert(district.code);
                ++districts;
            }
        }
    }
    EXPECT_EQ(districts, 3056);
    const auto haidian = AreaData::instance().path(110108);
    ASSERT_TRUE(haidian);
    EXPECT_EQ(provinces[(*haidian)[0]].children[(*haidian)[1]].children[(*haidian)[2]].name, "海淀区");
    // Only districts are starting points.
    EXPECT_FALSE(AreaData::instance().path(11));
    EXPECT_FALSE(AreaData::instance().path(1101));

    // A residence text is found by its three names, and only by all three.
    EXPECT_EQ(AreaData::instance().districtCode("北京市-市辖区-海淀区"), 110108);
    for (const QString& text : {"北京市-海淀区", "北京市-市辖区-无此区", "北京市-市辖区-海淀区-", ""}) {
        EXPECT_FALSE(AreaData::instance().districtCode(text)) << text.toStdString();
    }
}

TEST(AreaData, LinesThatFitNowhereAreSkipped) {
    // Order decides what fits: 1101 is dropped at first but accepted once 11 has come, and 110101
    // is dropped because no city precedes it. Two districts remain, 110102 and 110105, the
    // latter's name without its carriage return.
    const AreaData data = AreaData::parse(
        "1101\t无省之市\n"  // a city before any province
        "11\t北京市\n"
        "110101\t无市之区\n"  // a district before any city
        "1101\t市辖区\n"
        "110102\t西城区\n"
        "x1\t坏代码\n"
        "110103\n"  // no name
        "\n"
        "110105\t朝阳区\r\n");
    ASSERT_EQ(data.provinces().size(), 1);
    ASSERT_EQ(data.provinces()[0].children.size(), 1);
    const auto& districts = data.provinces()[0].children[0].children;
    ASSERT_EQ(districts.size(), 2);
    EXPECT_EQ(districts[0].name, "西城区");
    EXPECT_EQ(districts[1].name, "朝阳区");
    EXPECT_EQ(districts[1].code, 110105);
}

}  // namespace

#pragma once

#include <string>
#include <vector>

// The seeded catalogue: channels, dramas, store packages and the home page's layout, written for this
// project.
struct CatalogueData {
    struct Drama {
        int channel;  // index into channels()
        std::string title;
        std::vector<std::string> tags;
        std::string details;
    };
    struct Block {
        std::string label;
        std::string icon;         // picture name under pictures/icons/
        std::vector<int> dramas;  // indexes into dramas(); empty for the ranking, which is built from hotness
    };
    struct CoinPackage {
        int coinQty;
        int freeCoinQty;
        int price;
    };
    struct VipPackage {
        std::string name;
        int discountPrice;
        int price;
        std::string description;
        int years;
        int months;
        int days;
    };

    static const std::vector<std::string>& channels();
    static const std::vector<Drama>& dramas();
    static const std::vector<Block>& blocks();
    static const std::vector<int>& bannerDramas();  // indexes into dramas()
    static const std::vector<CoinPackage>& coinPackages();
    static const std::vector<VipPackage>& vipPackages();
};

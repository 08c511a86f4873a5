#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Database;

// Creates the schema and, on a new data folder, the catalogue, store packages and pictures.
class Seeder {
public:
    // The seeded account: a week of history, favourites, coin and VIP purchases and coin movements of every
    // trade type. Any other number signs up as a new, empty account.
    static constexpr const char* demoMobile = "18800008888";

    // `extraDramas` more dramas go into the first channel, after its own (long lists for benchmarks).
    Seeder(Database& database, std::string dataDir, int extraDramas = 0);

    // True when this start seeded a new catalogue (false when the data folder was seeded before).
    bool run();

private:
    void createSchema();
    void seedCatalogue();
    void addDrama(int64_t id, int channel, const std::string& title, const std::string& details,
                  const std::vector<std::string>& tags, int index, int hot, int64_t created);
    void seedStore();
    void seedPictures();
    void seedDemoUser();
    void addFile(const std::string& urlPath, const std::string& relativePath, const std::string& contentType);

    Database& database_;
    std::string dataDir_;
    int extraDramas_;
};

#pragma once

#include <string>

class Database;

// Creates the schema and, on a new data folder, the catalogue, store packages and pictures.
class Seeder {
public:
    Seeder(Database& database, std::string dataDir);

    // True when this start seeded a new catalogue (false when the data folder was seeded before).
    bool run();

private:
    void createSchema();
    void seedCatalogue();
    void seedStore();
    void seedPictures();
    void addFile(const std::string& urlPath, const std::string& relativePath, const std::string& contentType);

    Database& database_;
    std::string dataDir_;
};

#pragma once

#include <QString>
#include <functional>

class VideoPlayer;

// Makes players. The engine module is loaded on the first call, never at start-up.
class PlayerFactory {
public:
    // A new player owned by the caller, or nullptr when the engine module cannot be loaded.
    static VideoPlayer* create();
    // Loads the engine module without making a player; false when it is missing.
    static bool load();

    // Where the engine module was looked for, for the failure message.
    static QStringList candidates();

    // The PEM file of every authority the engine trusts (the system's and the added ones), set once at
    // start; empty: the system store.
    static QString authoritiesFile;

    // Tests replace the maker.
    static std::function<VideoPlayer*()> creator;
};

#pragma once

#include <QString>

// The player's volume and mute, kept across episodes and runs in a small file beside the preferences (never
// in the session record). The file is replaced whole or not at all; the first change the disk refuses in a
// run is told to the user.
class PlayerPreferences {
public:
    static constexpr int defaultVolume = 100;

    // 0 … 100; anything else on disk reads as the default.
    static int volume();
    static bool muted();
    // True when the change reached the disk.
    static bool setVolume(int volume);
    static bool setMuted(bool muted);

    // The store file; empty for the platform's default location. Tests point it elsewhere.
    static inline QString storePath;
};

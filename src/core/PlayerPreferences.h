#pragma once

#include <QString>

// The player's volume and mute, kept across episodes and runs in a small file beside the preferences (never
// in the session record).
class PlayerPreferences {
public:
    static constexpr int defaultVolume = 100;

    // 0 … 100; anything else on disk reads as the default.
    static int volume();
    static bool muted();
    static void setVolume(int volume);
    static void setMuted(bool muted);

    // The store file; empty for the platform's default location. Tests point it elsewhere.
    static inline QString storePath;
};

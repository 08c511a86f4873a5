#pragma once

#include <QString>

// The player's volume, mute and speed, kept across episodes and runs in a small file beside the preferences
// (never in the session record). The file is replaced whole or not at all; the first change the disk refuses
// in a run is told to the user.
class PlayerPreferences {
public:
    static constexpr int defaultVolume = 100;

    // 0 … 100; anything else on disk reads as the default.
    static int volume();
    static bool muted();
    // One of PlaybackSpeed::steps; anything else on disk reads as 1×.
    static double speed();
    // True when the change reached the disk.
    static bool setVolume(int volume);
    static bool setMuted(bool muted);
    // Taken to the nearest allowed speed.
    static bool setSpeed(double speed);

    // The store file; empty for the platform's default location. Tests point it elsewhere.
    static inline QString storePath;
};

#pragma once

#include <QString>
#include <array>

// The break reminder chosen on the settings page, kept across runs in a small file beside the preferences
// (never in the session record). Off until chosen.
class BreakPreferences {
public:
    // Minutes of continuous play before the reminder; 0 is off.
    static constexpr std::array<int, 4> choices = {0, 30, 60, 90};

    // One of choices; anything else on disk reads as off.
    static int minutes();
    // True when the choice reached the disk; anything but one of choices is refused.
    static bool setMinutes(int minutes);

    // The store file; empty for the platform's default location. Tests point it elsewhere.
    static inline QString storePath;
};

#pragma once

#include <string>

// Draws the pictures the server serves (covers, banners, icons, the default avatar, the customer-service QR
// code) and the captcha's block puzzles, with Qt Gui. Needs a QGuiApplication (any platform, offscreen is
// fine).
class PictureMaker {
public:
    struct Puzzle {
        std::string backgroundPng;
        std::string piecePng;
        int x;  // left edge of the gap, in picture pixels
        int y;
    };

    static constexpr int puzzleWidth = 310;
    static constexpr int puzzleHeight = 155;

    // Each returns false when the file could not be written. The client prints a cover's episode count and a
    // banner's title and synopsis itself: covers carry channel and title only, banners are scenery.
    static bool cover(const std::string& path, const std::string& title, const std::string& channel, int hue);
    static bool banner(const std::string& path, int hue);
    static bool icon(const std::string& path, const std::string& glyph, int hue);
    static bool avatar(const std::string& path);
    static bool serviceQr(const std::string& path, const std::string& content);

    static Puzzle puzzle();
};

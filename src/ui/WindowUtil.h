#pragma once

class QWindow;

// The main window's placement: 1280 × 720 and never smaller, centred on its screen, then shown and focused.
class WindowUtil {
public:
    static void init(QWindow* window);
    // Brings the window back in front of the user: restored if minimised, raised and focused.
    static void raise(QWindow* window);
};

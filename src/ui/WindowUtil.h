#pragma once

class QWindow;

// The main window's placement: 1280 × 720 and never smaller, centred on its screen, then shown and focused.
class WindowUtil {
public:
    static void init(QWindow* window);
};

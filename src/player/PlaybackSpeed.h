#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The speeds a viewer picks from, and the one a hold plays at. Header only: the engine module, loaded on its
// own, uses it too.
struct PlaybackSpeed {
    static constexpr std::array<double, 6> steps = {0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
    static constexpr double normal = 1.0;
    static constexpr double held = 2.0;
    // The steps as the speed menu lists them: the fastest on top.
    static constexpr std::array<double, steps.size()> menuOrder = [] {
        std::array<double, steps.size()> order = steps;
        std::reverse(order.begin(), order.end());
        return order;
    }();

    // The speed button's caption: "倍速" at 1×, else the speed itself ("1.5×").
    static QString label(double speed) {
        return speed == normal ? QStringLiteral("倍速") : QString::number(speed) + QStringLiteral("×");
    }

    // The allowed speed closest to `speed` (the lower one on a tie); anything not a number plays at 1×.
    static double nearest(double speed) {
        if (!std::isfinite(speed)) return normal;
        double best = steps.front();
        for (double step : steps)
            if (std::abs(step - speed) < std::abs(best - speed)) best = step;
        return best;
    }
    // One step up or down from the nearest allowed speed, staying at the ends.
    static double faster(double speed) { return steps[std::min(_index(speed) + 1, steps.size() - 1)]; }
    static double slower(double speed) {
        const std::size_t index = _index(speed);
        return steps[index == 0 ? 0 : index - 1];
    }

private:
    static std::size_t _index(double speed) {
        const double at = nearest(speed);
        std::size_t index = 0;
        while (steps[index] != at) ++index;
        return index;
    }
};

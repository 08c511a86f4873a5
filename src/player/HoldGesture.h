#pragma once

#include <QTimer>
#include <functional>
#include <utility>

// Tells a short press from a hold: a release before `interval` is a tap; staying down that long starts a
// hold, which ends at the release. Presses while down (a key's auto-repeat) are ignored. Header only: the
// engine module, loaded on its own, uses it too.
class HoldGesture {
public:
    static constexpr int defaultInterval = 350;

    HoldGesture(std::function<void()> tapped, std::function<void(bool)> holding)
        : _tapped(std::move(tapped)), _holding(std::move(holding)) {
        _timer.setSingleShot(true);
        _timer.setInterval(defaultInterval);
        _timer.callOnTimeout([this] {
            _held = true;
            _holding(true);
        });
    }

    void setInterval(int milliseconds) { _timer.setInterval(milliseconds); }
    bool down() const { return _down; }

    void press() {
        if (_down) return;
        _down = true;
        _timer.start();
    }
    void release() {
        if (!_down) return;
        _down = false;
        _timer.stop();
        if (std::exchange(_held, false)) {
            _holding(false);
        } else {
            _tapped();
        }
    }
    // The press ends without a tap (the view lost it): a hold stops.
    void cancel() {
        _down = false;
        _timer.stop();
        if (std::exchange(_held, false)) _holding(false);
    }

private:
    std::function<void()> _tapped;
    std::function<void(bool)> _holding;
    QTimer _timer;
    bool _down = false;
    bool _held = false;
};

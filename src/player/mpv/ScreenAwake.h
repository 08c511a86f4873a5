#pragma once

#include <QObject>

// Keeps the display awake while a video plays: SetThreadExecutionState on Windows, the freedesktop
// ScreenSaver inhibit over the session bus elsewhere (nothing when there is no bus).
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenAwake() override;

    void setActive(bool active);
    bool active() const { return _active; }

private:
    void _inhibit();
    void _release();

    bool _active = false;
    uint _cookie = 0;
    bool _waitingForCookie = false;
};

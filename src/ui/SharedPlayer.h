#pragma once

#include "Controller.h"

class VideoPlayer;

// The one video player of the run. It outlives the video page, so that coming back replaces the player
// instead of making a second one, and it remembers whether its viewing was reported already.
class SharedPlayer : public Controller {
    Q_OBJECT
public:
    static SharedPlayer* instance();

    ~SharedPlayer() override;

    VideoPlayer* player() const { return _player; }
    // Deletes the player held, if any.
    void dispose();
    // Holds `made` as the player; the one before must have been disposed.
    void adopt(VideoPlayer* made);

    // The viewing in the current player has not been reported yet.
    bool playUnreported = true;

private:
    using Controller::Controller;

    VideoPlayer* _player = nullptr;
};

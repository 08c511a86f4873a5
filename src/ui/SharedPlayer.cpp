/*
 * Keeps one player alive between pages: the registry hands out a single holder, which deletes its
 * player in dispose() and becomes the parent of an adopted one's object.
 */
#include "SharedPlayer.h"

#include <utility>

#include "ControllerRegistry.h"
#include "VideoPlayer.h"

SharedPlayer* SharedPlayer::instance() {
    return ControllerRegistry::instance().put<SharedPlayer>([] { return new SharedPlayer(nullptr); });
}

SharedPlayer::~SharedPlayer() {
    dispose();
}

void SharedPlayer::dispose() {
    delete std::exchange(_player, nullptr);
}

void SharedPlayer::adopt(VideoPlayer* made) {
    Q_ASSERT(!_player);
    _player = made;
    // Owned from C++: the view only binds to it.
    made->object()->setParent(this);
}

#include "VideoLogic.h"

#include "AppControl.h"

VideoLogic::VideoLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void VideoLogic::onInit() {
    // After an episode purchase the page reloads the drama; otherwise it only redraws.
    connect(_appControl, &AppControl::loginStateViewUpdate, this, [this](bool isVideoLock) {
        if (isVideoLock) {
            onReady();
        } else {
            update({QStringLiteral("video_view")});
        }
    });
}

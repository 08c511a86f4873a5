#pragma once

#include <QtQml/qqmlregistration.h>

#include "Controller.h"
#include "VideoDetailState.h"

class AppControl;

// Controller of the video page; lives as long as its route.
class VideoLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by its route")
public:
    explicit VideoLogic(QObject* parent = nullptr);

    void onInit() override;

    VideoDetailState state;

private:
    AppControl* _appControl;
};

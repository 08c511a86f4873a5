#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <optional>

#include "ContentEntity.h"

// The guess-you-like dramas the video and search pages show beside their content.
class GuessLikeList {
public:
    // Six dramas from the server, or nothing when the answer brings none, so the page keeps the ones it
    // shows. A failure shows its text.
    static QCoro::Task<std::optional<QList<ContentData>>> load();
};

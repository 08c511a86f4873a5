#pragma once

#include <QQuickView>
#include <QString>
#include <memory>

// The player's view in a real 360 × 640 window, bound to `player` and exposed; empty when it could not be
// shown, with the reason in `error`.
std::unique_ptr<QQuickView> showPlayerView(QObject* player, QString& error);

#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include "DeepLink.h"
#include "PlayletInfoEntity.h"

class AppControl;

// Opens a link from outside (the command line, a second launch) on the video page. The drama is asked for
// first, so a link to a drama or an episode that does not exist opens nothing and says why; the episode
// found goes through the same decision as a tap on its tile.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void open(const QString& text);

    // The route arguments of the video page for the episode (0-based) at a second.
    static QVariantMap videoArguments(const PlayletInfoData& drama, int index, qint64 seconds);

    static QString noEpisodeText(int episode);

private:
    QCoro::Task<> _open(QString text);
    QCoro::Task<bool> _purchase(PlayletInfoData drama, int index, qint64 seconds);
    static void _show(const PlayletInfoData& drama, int index, qint64 seconds);
    static void _pause();
};

/*
 * Turns a picture's address into a readable source by asking PictureCache, and reports the
 * progress through its status.
 */
#include "CachedPicture.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include "PictureCache.h"

CachedPicture::CachedPicture(QObject* parent) : QObject(parent) {}

void CachedPicture::setUrl(const QString& url) {
    // Setting the same address again does nothing, except after an error, when it tries again.
    if (_url == url && _status != Error) return;
    _url = url;
    emit urlChanged();
    if (url.isEmpty()) {
        _finish(QUrl());
        return;
    }
    _status = Loading;
    _source = QUrl();
    emit statusChanged();
    // Passed as parameters, not captured: the coroutine outlives this temporary lambda, whose
    // captures would be gone after the first suspension.
    [](QPointer<CachedPicture> self, QString wanted) -> QCoro::Task<> {
        const QUrl source = co_await PictureCache::instance().fetch(wanted);
        // The view may be gone, or showing another address by now.
        if (!self || self->_url != wanted) co_return;
        self->_finish(source);
    }(this, url);
}

void CachedPicture::_finish(const QUrl& source) {
    _source = source;
    _status = source.isEmpty() ? Error : Ready;
    emit statusChanged();
}

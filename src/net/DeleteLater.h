#pragma once

#include <QObject>

// Deleter for a unique_ptr to a network client or reply: a reply can finish inside a call of its own (an abort
// emits `finished` before it returns), so it may only go once control is back in the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

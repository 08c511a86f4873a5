/*
 * Emits one signal per id, in order; an empty list emits none.
 */
#include "Controller.h"

void Controller::update(const QStringList& ids) {
    for (const auto& id : ids) emit refreshed(id);
}

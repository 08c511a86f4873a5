/*
 * Runs queued events first, because they may start requests the in-flight count does not show yet.
 */
#include "NetworkIdle.h"

#include <QCoreApplication>
#include <QTest>

#include "Transport.h"

bool networkIdle(int timeoutMs) {
    QCoreApplication::processEvents();
    return QTest::qWaitFor([] { return Transport::inFlight() == 0; }, timeoutMs);
}

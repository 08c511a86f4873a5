/*
 * Answers how many banner slides to make and which hold a picture, keeping no state between calls.
 */
#include "SlideshowRule.h"

#include <QQmlEngine>
#include <QtGlobal>

SlideshowRule* SlideshowRule::create(QQmlEngine*, QJSEngine*) {
    static SlideshowRule rule;
    QQmlEngine::setObjectOwnership(&rule, QQmlEngine::CppOwnership);
    return &rule;
}

int SlideshowRule::madeSlides(int banners) {
    return qBound(0, banners, madeAtMost);
}

bool SlideshowRule::holdsPicture(int index, int current, int banners, bool shown, bool turned) {
    if (banners <= 0 || index < 0 || index >= banners) return false;
    // The modulo wraps round: with 5 banners and slide 4 on screen, slide 0 is the next.
    if (index == current || index == (current + 1) % banners) return true;
    return shown && turned;
}

#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

class QQmlEngine;
class QJSEngine;

// Which of the banner slideshow's slides exist and which keep their decoded picture. While home is on
// screen every banner (up to `madeAtMost`) stays made with its picture, so that a turn neither makes a slide
// nor reads and decodes a 1920-wide picture again; under another page only the banner on screen and the
// next one keep theirs, which leaves the memory to that page and still has both ready on coming back.
class SlideshowRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // About 5.5 MB of picture each at 1920 × 720.
    static constexpr int madeAtMost = 8;

    static SlideshowRule* create(QQmlEngine*, QJSEngine*);

    // Slides made at once, side by side on the slideshow's path.
    Q_INVOKABLE static int madeSlides(int banners);
    // Whether slide `index` holds its picture with `current` on screen. `shown`: home is the page on top;
    // `turned`: the slideshow has turned once since home came up, so the pictures out of view do not compete
    // with the first ones for the decoders.
    Q_INVOKABLE static bool holdsPicture(int index, int current, int banners, bool shown, bool turned);

private:
    // Not default-constructible from outside: QML must take the one instance from create().
    SlideshowRule() = default;
};

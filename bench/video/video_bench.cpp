// Player benchmark on loopback, one run, figures side by side:
//   open → file loaded, the 300 ms wait, play → first decoded frame on screen (median of 10, each on a fresh
//   player as the page makes them); CPU share of this process while a clip plays; RSS after 1 and after 50
//   player switches; the gap between episodes with continuous play (10 transitions each way): from the last
//   frame of one clip to the first frame of the next, and to the motion going on again, as the page did it
//   at first (open at the end, the 300 ms wait, play), with the next file prepared in the player's standby
//   engine (what the page does now), and with a second player prepared off screen; with the memory, threads
//   and CPU each way costs.
// Usage: xvfb-run -a -s "-screen 0 1280x720x24" bench_video
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "ClipFolder.h"
#include "PlayerFactory.h"
#include "VideoPlayer.h"

namespace {
void waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool frameOnScreen(QQuickView& view) {
    const QImage frame = view.grabWindow();
    const QColor pixel = frame.pixelColor(frame.width() / 2, frame.height() / 3);
    return pixel.saturation() > 60 && pixel.value() > 40;
}

double rssMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

int threadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Milliseconds from the start of `clock` at which the view's picture last changed, polled as fast as the
// window can be grabbed.
struct FrameWatch {
    QQuickView& view;
    QElapsedTimer& clock;
    QImage last;
    double changedAt = 0;

    bool poll() {
        const QImage frame = view.grabWindow();
        if (frame == last) return false;
        last = frame;
        changedAt = clock.nsecsElapsed() / 1e6;
        return true;
    }
};

double worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One player at a time, as the page does it: the old one goes before the new one is made.
struct Switcher {
    QQuickView& view;
    std::unique_ptr<VideoPlayer> player;

    void replace() {
        view.rootObject()->setProperty("player", QVariant());
        player.reset();
        player.reset(PlayerFactory::create());
        player->setNoRepeat();
        view.rootObject()->setProperty("player", QVariant::fromValue(player->object()));
    }
};
// Video views on top of each other: the first player's two slots (its playing one on top, as the player's
// own view stacks them) and, under them, the second player's, drawn too (its engine needs a render context
// to load) and shown when raised.
const char* const twoViews = R"(import QtQuick
import Tangliguo.Player
Item {
    property var first: null
    property var second: null
    property bool secondOnTop: false
    function level(slot) { return secondOnTop ? 0 : first && first.activeSlot === slot ? 2 : 1 }
    MpvVideoItem { anchors.fill: parent; player: parent.first; slot: 0; z: parent.level(0) }
    MpvVideoItem { anchors.fill: parent; player: parent.first; slot: 1; z: parent.level(1) }
    MpvVideoItem { anchors.fill: parent; player: parent.second; z: parent.secondOnTop ? 3 : 0 }
}
)";

enum class Gap { OpenAtTheEnd, Standby, SecondPlayer };

struct GapFigures {
    std::vector<double> toFirst, toMotion, rssPrepared, threadsPrepared, cpuPerEpisode;
};

// TRANSITIONS episode ends on fresh players, measured from the view's pictures. The next file is prepared
// 300 ms after the current one starts playing (the page does it in the last 20 s).
GapFigures measureGap(QQuickView& view, ClipFolder& clips, Gap gap, int transitions) {
    QObject* root = view.rootObject();
    GapFigures figures;
    for (int run = 0; run < transitions; ++run) {
        root->setProperty("secondOnTop", false);
        std::unique_ptr<VideoPlayer> current(PlayerFactory::create());
        std::unique_ptr<VideoPlayer> next;
        current->setNoRepeat();
        root->setProperty("first", QVariant::fromValue(current->object()));
        bool ended = false;
        current->onCompleted([&](bool) { ended = true; });
        bool loaded = false;
        current->open(clips.url(QStringLiteral("short.mp4")), [&] { loaded = true; });
        waitUntil([&] { return loaded; }, 10000);
        current->play();
        const double cpuAtStart = cpuSeconds();
        wait(300);
        const double rssPlaying = rssMiB();
        const int threadsPlaying = threadCount();
        const QString nextUrl = clips.url(QStringLiteral("next.mp4"));
        if (gap == Gap::Standby) current->prefetch(nextUrl);
        bool nextLoaded = false;
        if (gap == Gap::SecondPlayer) {
            next.reset(PlayerFactory::create());
            next->setNoRepeat();
            root->setProperty("second", QVariant::fromValue(next->object()));
            next->open(nextUrl, [&] { nextLoaded = true; });
        }
        wait(500);
        figures.rssPrepared.push_back(rssMiB() - rssPlaying);
        figures.threadsPrepared.push_back(threadCount() - threadsPlaying);
        QElapsedTimer clock;
        clock.start();
        FrameWatch watch{view, clock, {}, 0};
        while (!ended && clock.elapsed() < 10000) {
            watch.poll();
            QCoreApplication::processEvents();
        }
        const double lastFrameAt = watch.changedAt;
        bool opened = false;
        QElapsedTimer wait300;
        bool playing = false;
        if (gap == Gap::OpenAtTheEnd || gap == Gap::Standby) {
            current->open(nextUrl, [&] { opened = true; });
        } else {
            waitUntil([&] { return nextLoaded; }, 10000);
            root->setProperty("secondOnTop", true);
            next->play();
            playing = true;
        }
        int changes = 0;
        double firstAt = 0;
        while (changes < 2 && clock.elapsed() < 10000) {
            if (gap == Gap::OpenAtTheEnd) {
                if (opened && !wait300.isValid()) wait300.start();
                if (!playing && wait300.isValid() && wait300.elapsed() >= 300) {
                    current->play();
                    playing = true;
                }
            }
            if (watch.poll() && ++changes == 1) firstAt = watch.changedAt;
            QCoreApplication::processEvents();
        }
        figures.toFirst.push_back(firstAt - lastFrameAt);
        figures.toMotion.push_back(watch.changedAt - lastFrameAt);
        figures.cpuPerEpisode.push_back(cpuSeconds() - cpuAtStart);
        root->setProperty("first", QVariant());
        root->setProperty("second", QVariant());
        current.reset();
        next.reset();
        wait(200);
    }
    return figures;
}

void printGap(const char* name, const GapFigures& figures) {
    std::printf("episode gap, %s:\n", name);
    std::printf("  last frame → next episode's first frame  median %7.1f ms, worst %7.1f ms\n",
                median(figures.toFirst), worst(figures.toFirst));
    std::printf("  last frame → motion again               median %7.1f ms, worst %7.1f ms\n",
                median(figures.toMotion), worst(figures.toMotion));
    std::printf(
        "  preparing the next one: RSS %+6.1f MiB, threads %+3.0f (medians); CPU per 3 s episode %5.2f s\n",
        median(figures.rssPrepared), median(figures.threadsPrepared), median(figures.cpuPerEpisode));
}
}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ClipFolder clips;
    if (!clips.makeClip(QStringLiteral("clip.mp4"), 4)) return 1;
    if (!clips.makeClip(QStringLiteral("short.mp4"), 3)) return 1;
    if (!clips.makeClip(QStringLiteral("next.mp4"), 3)) return 1;
    if (!PlayerFactory::load()) return 1;
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tangliguo/Player/PlayerView.qml")));
    view.resize(1000, 970);
    view.show();
    wait(500);
    Switcher switcher{view, nullptr};

    std::vector<double> toOpened, toFrame, total;
    for (int run = 0; run < 10; ++run) {
        switcher.replace();
        QElapsedTimer timer;
        timer.start();
        bool opened = false;
        switcher.player->open(clips.url(QStringLiteral("clip.mp4")), [&] { opened = true; });
        waitUntil([&] { return opened; }, 10000);
        const double openedAt = timer.nsecsElapsed() / 1e6;
        wait(300);
        const double playAt = timer.nsecsElapsed() / 1e6;
        switcher.player->play();
        waitUntil([&] { return frameOnScreen(view); }, 10000);
        const double frameAt = timer.nsecsElapsed() / 1e6;
        toOpened.push_back(openedAt);
        toFrame.push_back(frameAt - playAt);
        total.push_back(frameAt);
    }
    const double rssAfterOne = [&] {
        switcher.replace();
        return rssMiB();
    }();

    // CPU share over 3 s of playback of the 4 s clip.
    bool opened = false;
    switcher.player->open(clips.url(QStringLiteral("clip.mp4")), [&] { opened = true; });
    waitUntil([&] { return opened; }, 10000);
    switcher.player->play();
    wait(300);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer playing;
    playing.start();
    wait(3000);
    const double cpuShare = (cpuSeconds() - cpuBefore) / (playing.nsecsElapsed() / 1e9);

    const double rssBefore = rssMiB();
    const int threadsBefore = threadCount();
    double rssAfterTwentyFive = 0;
    for (int run = 0; run < 50; ++run) {
        if (run == 25) rssAfterTwentyFive = rssMiB();
        switcher.replace();
        bool loaded = false;
        switcher.player->open(clips.url(QStringLiteral("clip.mp4")), [&] { loaded = true; });
        waitUntil([&] { return loaded; }, 10000);
        switcher.player->play();
        waitUntil([&] { return frameOnScreen(view); }, 10000);
    }
    wait(1000);
    const double rssAfterFifty = rssMiB();

    std::printf("open → file loaded        median %7.1f ms (10 runs, fresh player each)\n", median(toOpened));
    std::printf("specified wait            %7.1f ms\n", 300.0);
    std::printf("play → first frame shown  median %7.1f ms\n", median(toFrame));
    std::printf("open → first frame shown  median %7.1f ms (wait included)\n", median(total));
    std::printf(
        "CPU while playing         %7.1f %% of one core (whole process, 360×640 clip, 1000×970 view)\n",
        cpuShare * 100);
    std::printf("RSS after 1 switch        %7.1f MiB\n", rssAfterOne);
    std::printf("RSS before 50 switches    %7.1f MiB\n", rssBefore);
    std::printf("RSS after 25 switches     %7.1f MiB\n", rssAfterTwentyFive);
    std::printf("RSS after 50 switches     %7.1f MiB\n", rssAfterFifty);
    std::printf("threads before / after    %d / %d (each live engine core runs its own threads)\n",
                threadsBefore, threadCount());

    // The gap three ways, in a view of two stacked video views.
    QTemporaryDir dir;
    QFile qml(dir.filePath(QStringLiteral("TwoViews.qml")));
    if (!qml.open(QIODevice::WriteOnly)) return 1;
    qml.write(twoViews);
    qml.close();
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    wait(500);
    printGap("open at the end, 300 ms wait, play", measureGap(view, clips, Gap::OpenAtTheEnd, 10));
    printGap("next file prepared in the player's standby engine", measureGap(view, clips, Gap::Standby, 10));
    printGap("second player prepared under the first", measureGap(view, clips, Gap::SecondPlayer, 10));
    return 0;
}

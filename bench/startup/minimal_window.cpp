// The baseline of the start-up benchmark: a bare Qt Quick window that reports its first frame.
#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // "--software": Qt Quick's software renderer, which the app takes where no GPU shows.
    const bool software = argc > 1 && std::strcmp(argv[1], "--software") == 0;
    QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("minimal"));
    view.setColor(QColor(0x12, 0x13, 0x14));
    view.resize(1280, 720);
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [] { std::fputs("first frame\n", stderr); },
        Qt::SingleShotConnection);
    view.show();
    return QGuiApplication::exec();
}

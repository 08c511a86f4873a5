#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

// Whether anything of a window reaches the screen: not while it is minimised, hidden, unmapped or, under X11,
// fully covered by other windows. Views that animate on their own (the banner slideshow) run only while it
// is shown, so a window nobody can see costs nothing.
class WindowExposure : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    explicit WindowExposure(QObject* parent = nullptr);
    ~WindowExposure() override;

    QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    bool shown() const { return m_shown; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void windowChanged();
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchCovering();
    void update();

    QPointer<QWindow> m_window;
    bool m_covered = false;
    bool m_shown = false;
};

#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

// The block-puzzle check before an SMS code is sent: loads a puzzle, follows the thumb, sends the reached
// position and shows the result. The view only draws these properties and forwards the drag.
class BlockPuzzleCaptchaPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by LoginForm::loadingBlockPuzzle")
    Q_PROPERTY(QString originalImage READ originalImage NOTIFY changed)
    Q_PROPERTY(QString jigsawImage READ jigsawImage NOTIFY changed)
    Q_PROPERTY(QSize baseSize READ baseSize NOTIFY changed)
    Q_PROPERTY(QColor sliderColor READ sliderColor NOTIFY changed)
    Q_PROPERTY(SliderIcon sliderIcon READ sliderIcon NOTIFY changed)
    Q_PROPERTY(QColor sliderBorderColor READ sliderBorderColor NOTIFY changed)
    Q_PROPERTY(double sliderOffset READ sliderOffset NOTIFY changed)
    Q_PROPERTY(bool showResult READ showResult NOTIFY changed)
    Q_PROPERTY(bool resultSuccess READ resultSuccess NOTIFY changed)
    Q_PROPERTY(bool bannerRaised READ bannerRaised NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(int animationMillis MEMBER animationMillis CONSTANT)
public:
    enum class SliderIcon { Arrow, Check, Cross };
    Q_ENUM(SliderIcon)

    BlockPuzzleCaptchaPage(std::function<void(QString)> onSuccess, std::function<void()> onFail,
                           QObject* parent = nullptr);

    // Width of the white box: 0.4 × the window, or the whole window when that would be under 330.
    Q_INVOKABLE static double boxWidth(double windowWidth);
    // {"x":…,"y":5} with "x" always written with a decimal point.
    static QString pointJson(double x);
    // The duration divided by 720 with two decimals, then "s验证成功".
    static QString successText(qint64 dragMillis);

    Q_INVOKABLE void loadCaptcha();
    Q_INVOKABLE void dragStart(double x);
    // `drawnWidth`: the width the background picture has on screen.
    Q_INVOKABLE void dragMove(double x, double drawnWidth);
    Q_INVOKABLE void dragEnd();
    // The close button: neither action runs.
    Q_INVOKABLE void close();
    // The view is gone.
    Q_INVOKABLE void release();

    QString originalImage() const;
    QString jigsawImage() const;
    QSize baseSize() const { return _baseSize; }
    QColor sliderColor() const { return _sliderColor; }
    SliderIcon sliderIcon() const { return _sliderIcon; }
    QColor sliderBorderColor() const { return _sliderBorderColor; }
    double sliderOffset() const { return _sliderOffset; }
    bool showResult() const { return _showResult; }
    bool resultSuccess() const { return _resultSuccess; }
    bool bannerRaised() const { return _bannerRaised; }
    QString bannerText() const;
    bool checking() const { return _checking; }
    bool checkPassed() const { return _checkPassed; }
    QString token() const { return _token; }
    QString secretKey() const { return _secretKey; }

    // Timings of the banner; tests shorten them.
    int animationMillis = 500;
    int holdMillis = 1000;
    std::function<qint64()> nowMillis;

signals:
    void changed();
    void closeRequested();
    // A puzzle answer arrived and was handled (or dropped); for tests.
    void puzzleHandled();
    void checkHandled();

private:
    QCoro::Task<> _loadCaptcha();
    QCoro::Task<> _checkCaptcha(QString token, double x);
    void checkSuccess(const QString& verification);
    void checkFail();
    void updateSliderColorIcon();
    void raiseBanner(bool success);
    void afterBanner(std::function<void()> done);

    std::function<void(QString)> _onSuccess;
    std::function<void()> _onFail;

    QString _originalImageBase64;
    QString _jigsawImageBase64;
    QString _token;
    QString _secretKey;
    QSize _baseSize;
    QColor _sliderColor = Qt::white;
    SliderIcon _sliderIcon = SliderIcon::Arrow;
    QColor _sliderBorderColor = Qt::white;
    double _sliderStartX = 0;
    double _sliderOffset = 0;
    double _drawnWidth = 0;
    bool _checking = false;
    bool _checkPassed = false;
    qint64 _dragMillis = 0;
    bool _showResult = false;
    bool _resultSuccess = false;
    bool _bannerRaised = false;
};

/*
 * Runs a slider puzzle from loading to verdict. loadCaptcha fetches the pictures, token and key;
 * dragStart, dragMove and dragEnd track the slider and convert its offset to picture pixels;
 * _checkCaptcha submits it. The verdict raises a banner, after which success hands a verification
 * string to the callback and asks to close, while failure loads a new puzzle. The view follows
 * through changed(), and _checking with _checkPassed decides the slider's look.
 */
#include "BlockPuzzleCaptchaPage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "EncryptUtil.h"
#include "HttpManager.h"
#include "WidgetUtil.h"

namespace {

const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kBlue(0x44, 0x7A, 0xB2);
const QString kGetPath = QStringLiteral("/admin-api/system/captcha/get");
const QString kCheckPath = QStringLiteral("/admin-api/system/captcha/check");

OrderedJson puzzleType() {
    return OrderedJson::object({{"captchaType", "blockPuzzle"}});
}

// An answer with no body that is not marked failed passes this test; successData then rejects it,
// so it counts as a refusal rather than a failed request.
bool unusable(const HttpAnswer& answer) {
    return answer.failed || (answer.body && !answer.body->isObject());
}

// repData of a "0000" answer, or none.
std::optional<QJsonObject> successData(const HttpAnswer& answer) {
    if (!answer.body) return std::nullopt;
    const QJsonObject envelope = answer.body->toObject();
    if (envelope.value(QStringLiteral("repCode")).toString() != QStringLiteral("0000")) return std::nullopt;
    const QJsonValue data = envelope.value(QStringLiteral("repData"));
    if (!data.isObject()) return std::nullopt;
    return data.toObject();
}

// The text is later placed in a data: URI. A missing or non-string field gives an empty string.
QString withoutLineBreaks(const QJsonObject& data, const char* key) {
    return data.value(QLatin1String(key)).toString().remove(QLatin1Char('\n'));
}

}  // namespace

// Loads nothing yet; loadCaptcha has to be called. Either callback may be empty, as both are
// tested before use.
BlockPuzzleCaptchaPage::BlockPuzzleCaptchaPage(std::function<void(QString)> onSuccess,
                                               std::function<void()> onFail, QObject* parent)
    : QObject(parent),
      nowMillis([] { return QDateTime::currentMSecsSinceEpoch(); }),
      _onSuccess(std::move(onSuccess)),
      _onFail(std::move(onFail)) {}

// Takes 40% of the window unless that is under 330, then the full width: 1000 gives 400, 800 would
// give 320 and so gives 800.
double BlockPuzzleCaptchaPage::boxWidth(double windowWidth) {
    const double width = 0.4 * windowWidth;
    return width >= 330 ? width : windowWidth;
}

// Whole numbers get a decimal part: 120 becomes {"x":120.0,"y":5}, while 87.5 and exponent forms
// stay as they are.
QString BlockPuzzleCaptchaPage::pointJson(double x) {
    QString number = QString::number(x, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
        number += QStringLiteral(".0");
    return QStringLiteral("{\"x\":%1,\"y\":5}").arg(number);
}

QString BlockPuzzleCaptchaPage::successText(qint64 dragMillis) {
    return QString::number(double(dragMillis) / 720.0, 'f', 2) + QStringLiteral("s验证成功");
}

// Returns an empty string before a puzzle is loaded, not a data: URI without content.
QString BlockPuzzleCaptchaPage::originalImage() const {
    if (_originalImageBase64.isEmpty()) return {};
    return QStringLiteral("data:image/png;base64,") + _originalImageBase64;
}

QString BlockPuzzleCaptchaPage::jigsawImage() const {
    if (_jigsawImageBase64.isEmpty()) return {};
    return QStringLiteral("data:image/png;base64,") + _jigsawImageBase64;
}

QString BlockPuzzleCaptchaPage::bannerText() const {
    return _resultSuccess ? successText(_dragMillis) : QStringLiteral("验证失败");
}

// Starts the coroutine and drops its task; puzzleHandled() tells when the load is over.
void BlockPuzzleCaptchaPage::loadCaptcha() {
    _loadCaptcha();
}

QCoro::Task<> BlockPuzzleCaptchaPage::_loadCaptcha() {
    _showResult = false;
    _checking = false;
    _checkPassed = false;
    _sliderColor = Qt::white;
    _sliderIcon = SliderIcon::Arrow;
    _sliderBorderColor = Qt::white;
    emit changed();

    // The page may be deleted while the request is pending, and touching a member after that would
    // be use of freed memory.
    QPointer<BlockPuzzleCaptchaPage> self(this);
    const HttpAnswer answer = co_await HttpManager::requestData(kGetPath, puzzleType(), {});
    if (!self) co_return;
    if (unusable(answer)) {
        emit puzzleHandled();
        co_return;
    }
    const std::optional<QJsonObject> data = successData(answer);
    if (!data) {
        _secretKey.clear();
        emit changed();
        emit puzzleHandled();
        co_return;
    }
    const QString original = withoutLineBreaks(*data, "originalImageBase64");
    const QString jigsaw = withoutLineBreaks(*data, "jigsawImageBase64");
    const std::optional<QRect> baseRect = WidgetUtil::getImageWH(QByteArray::fromBase64(original.toLatin1()));
    const std::optional<QRect> pieceRect = WidgetUtil::getImageWH(QByteArray::fromBase64(jigsaw.toLatin1()));
    // A puzzle that cannot be drawn is not taken: the one on screen stays usable.
    if (!baseRect || !pieceRect) {
        qCWarning(lcCaptcha) << "puzzle pictures do not decode; keeping the current puzzle";
        emit puzzleHandled();
        co_return;
    }
    // Only an accepted puzzle moves the slider back to the start and replaces pictures, key and
    // token, so these stay matched to one another.
    _sliderOffset = 0;
    _sliderStartX = 0;
    _checkPassed = false;
    _originalImageBase64 = original;
    _secretKey = data->value(QStringLiteral("secretKey")).toString();
    _jigsawImageBase64 = jigsaw;
    _token = data->value(QStringLiteral("token")).toString();
    _baseSize = baseRect->size();
    emit changed();
    emit puzzleHandled();
}

// _dragMillis holds the start time during a drag; dragEnd turns it into a duration.
void BlockPuzzleCaptchaPage::dragStart(double x) {
    _dragMillis = nowMillis();
    _sliderStartX = x;
}

// The offset is kept within 0 and drawnWidth: a start at 20 and a move to 10 give -10, stored as
// 0. The width is remembered for the scaling in dragEnd.
void BlockPuzzleCaptchaPage::dragMove(double x, double drawnWidth) {
    _drawnWidth = drawnWidth;
    double offset = x - _sliderStartX;
    if (offset < 0) offset = 0;
    if (offset > drawnWidth) offset = drawnWidth;
    _sliderOffset = offset;
    emit changed();
    updateSliderColorIcon();
}

void BlockPuzzleCaptchaPage::dragEnd() {
    // The server compares picture pixels; the offset is measured on the picture as drawn.
    double x = _sliderOffset;
    // An offset of 150 on a picture drawn 400 wide but 310 pixels wide gives 116.25. Without both
    // widths the offset is used unscaled, which also avoids dividing by zero.
    if (_drawnWidth > 0 && _baseSize.width() > 0) x = _sliderOffset * _baseSize.width() / _drawnWidth;
    _checkCaptcha(_token, x);
    // Needs a dragStart before it: a second dragEnd would subtract a duration instead of a start
    // time.
    _dragMillis = nowMillis() - _dragMillis;
}

void BlockPuzzleCaptchaPage::close() {
    emit closeRequested();
}

void BlockPuzzleCaptchaPage::release() {
    deleteLater();
}

QCoro::Task<> BlockPuzzleCaptchaPage::_checkCaptcha(QString token, double x) {
    _checking = true;
    emit changed();
    const QString point = pointJson(x);
    // The key is copied because a reload during the wait can replace _secretKey, and the
    // verification must use the key the point was sent with.
    const QString key = _secretKey;
    const QString sent = key.isEmpty() ? point : EncryptUtil::aesEncode(point, key);
    const OrderedJson body =
        OrderedJson::object({{"pointJson", sent}, {"captchaType", "blockPuzzle"}, {"token", token}});

    QPointer<BlockPuzzleCaptchaPage> self(this);
    const HttpAnswer answer = co_await HttpManager::requestData(kCheckPath, body, {});
    if (!self) co_return;
    if (unusable(answer)) {
        // No verdict was reached, so a new puzzle is loaded without a banner or a call to _onFail.
        loadCaptcha();
    } else {
        const std::optional<QJsonObject> data = successData(answer);
        // Only the JSON value true passes; the string "true" or a missing field counts as a
        // failure.
        if (data && data->value(QStringLiteral("result")) == QJsonValue(true)) {
            const QString verification = token + QStringLiteral("---") + point;
            checkSuccess(key.isEmpty() ? verification : EncryptUtil::aesEncode(verification, key));
        } else {
            checkFail();
        }
    }
    // Emitted once the banner is up, not after it has gone.
    emit checkHandled();
}

void BlockPuzzleCaptchaPage::checkSuccess(const QString& verification) {
    // Set before raiseBanner, which picks the slider's colour from it.
    _checkPassed = true;
    raiseBanner(true);
    afterBanner([this, verification] {
        if (_onSuccess) _onSuccess(verification);
        emit closeRequested();
    });
}

void BlockPuzzleCaptchaPage::checkFail() {
    _checkPassed = false;
    raiseBanner(false);
    afterBanner([this] {
        // The reload resets the slider state before its request is awaited, so _onFail already
        // sees it cleared.
        loadCaptcha();
        if (_onFail) _onFail();
    });
}

void BlockPuzzleCaptchaPage::raiseBanner(bool success) {
    _showResult = true;
    _resultSuccess = success;
    _bannerRaised = true;
    emit changed();
    updateSliderColorIcon();
}

// The banner holds, slides back, disappears, then `done` runs.
void BlockPuzzleCaptchaPage::afterBanner(std::function<void()> done) {
    // Both timers are bound to this object, so deleting the page cancels what is left, including
    // done.
    QTimer::singleShot(holdMillis, this, [this, done = std::move(done)] {
        _bannerRaised = false;
        emit changed();
        QTimer::singleShot(animationMillis, this, [this, done] {
            _showResult = false;
            emit changed();
            done();
        });
    });
}

// While an answer is pending, _checking is set and _checkPassed is not, so a call at that time
// gives the red look. _loadCaptcha clears both flags to bring back the idle one.
void BlockPuzzleCaptchaPage::updateSliderColorIcon() {
    if (_checking && _checkPassed) {
        _sliderColor = kGreen;
        _sliderIcon = SliderIcon::Check;
        _sliderBorderColor = kGreen;
    } else if (_checking) {
        _sliderColor = kRed;
        _sliderIcon = SliderIcon::Cross;
        _sliderBorderColor = kRed;
    } else {
        _sliderColor = _sliderOffset > 0 ? kBlue : QColor(Qt::white);
        _sliderIcon = SliderIcon::Arrow;
        _sliderBorderColor = kBlue;
    }
    emit changed();
}

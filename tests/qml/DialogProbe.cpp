#include "DialogProbe.h"

#include <QMetaEnum>

#include "BlockPuzzleCaptchaPage.h"

void DialogProbe::open(int kind, const QVariantMap& properties, bool dismissible) {
    DialogHost::instance().show(static_cast<DialogHost::Dialog>(kind), properties, dismissible);
}

void DialogProbe::confirm(const QString& message) {
    _answer = -1;
    emit answerChanged();
    _await(DialogHost::instance().confirm(message));
}

void DialogProbe::askBreak(const QString& message) {
    _answer = -1;
    emit answerChanged();
    _await(DialogHost::instance().askBreak(message));
}

QCoro::Task<> DialogProbe::_await(QCoro::Task<bool> asked) {
    const bool accepted = co_await asked;
    _answer = accepted ? 1 : 0;
    emit answerChanged();
}

QObject* DialogProbe::captchaPage() {
    auto* page = new BlockPuzzleCaptchaPage([](QString) {}, [] {});
    page->setParent(this);
    return page;
}

QVariantList DialogProbe::kinds() const {
    QVariantList kinds;
    const QMetaEnum meta = QMetaEnum::fromType<DialogHost::Dialog>();
    for (int i = 0; i < meta.keyCount(); ++i) kinds.append(meta.value(i));
    return kinds;
}

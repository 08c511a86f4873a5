#pragma once

#include <QObject>
#include <QVariantMap>

#include "DialogHost.h"

// What the QML test cannot do itself: open dialogs by kind the way controllers do, and await the answer of a
// dialog that asks.
class DialogProbe : public QObject {
    Q_OBJECT
    // -1 while an answer is pending, else 0 for false and 1 for true.
    Q_PROPERTY(int answer READ answer NOTIFY answerChanged)
public:
    Q_INVOKABLE void open(int kind, const QVariantMap& properties, bool dismissible);
    Q_INVOKABLE void confirm(const QString& message);
    Q_INVOKABLE void askBreak(const QString& message);
    // A captcha page as the login flow hands to its dialog, without loading a puzzle.
    Q_INVOKABLE QObject* captchaPage();
    // Every kind of dialog, in declaration order.
    Q_INVOKABLE QVariantList kinds() const;

    int answer() const { return _answer; }

signals:
    void answerChanged();

private:
    QCoro::Task<> _await(QCoro::Task<bool> asked);
    int _answer = -1;
};

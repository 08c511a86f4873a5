#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QStringList>

#include "MenuEntity.h"
#include "PlayletContentInfoEntity.h"
#include "SearchHistoryModel.h"

// What the pages share of the catalogue: the channel menus, the hot list (and the part of it the search
// pop-up still shows) and the search history of this run.
class Catalogue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppControl")
    Q_PROPERTY(SearchHistoryModel* history READ history CONSTANT)
public:
    using QObject::QObject;

    QList<MenuData> menuList;
    QList<PlayletContentInfoData> hotList;
    QList<PlayletContentInfoData> hotSearchList;

    SearchHistoryModel* history() { return &_history; }
    const QStringList& searchHistory() const { return _history.keywords(); }
    // Keeps the four newest distinct keywords, newest first.
    void historyAdd(const QString& keyword);
    // The pop-up's clear: no history, and the whole hot list back.
    void clearHistory();

private:
    SearchHistoryModel _history;
};

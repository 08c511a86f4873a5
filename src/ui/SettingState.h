#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// State of the settings view; it lasts as long as its controller, so an unsaved edit survives a redraw.
struct SettingState {
    // The last avatar file chosen; empty when the choice was cancelled.
    QStringList pickedFiles;
    QString nicknameController;
    bool sexEditing = false;
    bool nicknameEditing = false;
    bool birthdayEditing = false;
    bool areaEditing = false;
    // Picked in the date picker, "yyyy-MM-dd"; birthdayPicked tells whether this edit picked one.
    QString birthdayText;
    bool birthdayPicked = false;
    // Picked in the area picker: province, city and district joined by "-", with the district's code, where
    // the picker reopens; no code until this edit picks one.
    QString areaText;
    std::optional<qint64> areaCode;
    // The sex chosen in the editor: true male, false female; none until a choice is made.
    std::optional<bool> sexChoice;
};

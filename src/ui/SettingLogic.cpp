#include "SettingLogic.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

#include "ApiCommonService.h"
#include "ApiUserService.h"
#include "AppControl.h"
#include "AreaData.h"
#include "AvatarFile.h"
#include "BreakPreferences.h"
#include "DateUtil.h"
#include "PickerUtil.h"
#include "ToastUtil.h"

namespace {
// Stands in for a missing birthday, residence or sex; avatar, nickname and uid give an empty
// string instead.
const QString unset = QStringLiteral("未设置");
}

SettingLogic::SettingLogic(QObject* parent) : Controller(parent), _appControl(AppControl::instance()) {}

void SettingLogic::onInit() {
    connect(_appControl->session(), &Session::userInfoChanged, this, [this] {
        emit userChanged();
        emit sexShownChanged();
    });
}

QStringList SettingLogic::breakOptions() const {
    QStringList options;
    for (int minutes : BreakPreferences::choices)
        options.append(minutes == 0 ? QStringLiteral("关闭") : QStringLiteral("%1 分钟").arg(minutes));
    return options;
}

int SettingLogic::breakChoice() const {
    const auto chosen = std::find(BreakPreferences::choices.begin(), BreakPreferences::choices.end(),
                                  BreakPreferences::minutes());
    return static_cast<int>(chosen - BreakPreferences::choices.begin());
}

void SettingLogic::chooseBreak(int option) {
    if (option < 0 || option >= static_cast<int>(BreakPreferences::choices.size())) return;
    // The page follows the choice even when the disk refused it (a toast says so): it holds for this run.
    BreakPreferences::setMinutes(BreakPreferences::choices[option]);
    emit breakChoiceChanged();
}

std::optional<QString> SettingLogic::avatarProblem(const QString& path) {
    return AvatarFile::readNow(path).problem;
}

void SettingLogic::uploadAvatar() {
    emit avatarChooserRequested();
}

void SettingLogic::avatarChosen(const QUrl& file) {
    // Clearing first makes an empty URL, a cancelled choice, leave the list empty; the method then
    // returns without an upload or an uploadFinished signal.
    state.pickedFiles.clear();
    if (!file.isEmpty()) state.pickedFiles.append(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (state.pickedFiles.isEmpty()) return;
    _uploadAvatar(state.pickedFiles.first());
}

QCoro::Task<> SettingLogic::_uploadAvatar(QString path) {
    QPointer<SettingLogic> self(this);
    const AvatarFile::Read chosen = co_await AvatarFile::read(path);
    if (!self) co_return;
    if (chosen.problem) {
        ToastUtil::showToast(*chosen.problem);
        emit uploadFinished();
        co_return;
    }
    const auto result = co_await ApiCommonService::instance().uploadFile(path, chosen.content);
    if (!self) co_return;
    if (result.hasError()) {
        ToastUtil::showToast(QStringLiteral("上传失败：") + result.error().toString());
    } else if (!result.data().data || result.data().data->isEmpty()) {
        ToastUtil::showToast(QStringLiteral("上传失败：服务器没有返回图片地址"));
    } else {
        UserInfoData edited = _appControl->session()->userInfo();
        edited.avatar = *result.data().data;
        updateUserInfo(edited);
        ToastUtil::showToast(QStringLiteral("上传成功"));
    }
    emit uploadFinished();
}

void SettingLogic::editNickname() {
    setNicknameController(_appControl->session()->userInfo().nickname.value_or(QString()));
    _setEditing(&SettingState::nicknameEditing, true);
}

void SettingLogic::cancelNickname() {
    _setEditing(&SettingState::nicknameEditing, false);
}

void SettingLogic::saveNickname() {
    // Taken as typed: the server decides what a nickname may be, and its refusal is shown as for any save.
    _setEditing(&SettingState::nicknameEditing, false);
    UserInfoData edited = _appControl->session()->userInfo();
    edited.nickname = state.nicknameController;
    updateUserInfo(edited);
}

void SettingLogic::editBirthday() {
    const auto& birthday = _appControl->session()->userInfo().birthday;
    state.birthdayText = birthday ? DateUtil::int2TimeStr(*birthday) : QString();
    state.birthdayPicked = false;
    emit pendingChanged();
    _setEditing(&SettingState::birthdayEditing, true);
    showBirthdayDatePicker();
}

void SettingLogic::showBirthdayDatePicker() {
    QDate start = QDate::fromString(state.birthdayText, QStringLiteral("yyyy-MM-dd"));
    // Text that does not parse, such as the empty text of an unset birthday, starts the picker at
    // 1 January 1986.
    if (!start.isValid()) start = QDate(1986, 1, 1);
    QPointer<SettingLogic> self(this);
    PickerUtil::datePicker(
        [self](QDate date) {
            if (!self) return;
            self->state.birthdayText = PickerUtil::dateText(date);
            self->state.birthdayPicked = true;
            emit self->pendingChanged();
        },
        start);
}

void SettingLogic::cancelBirthday() {
    _setEditing(&SettingState::birthdayEditing, false);
}

void SettingLogic::saveBirthday() {
    _setEditing(&SettingState::birthdayEditing, false);
    const QDate date = QDate::fromString(state.birthdayText, QStringLiteral("yyyy-MM-dd"));
    if (!state.birthdayPicked || !date.isValid()) return;
    UserInfoData edited = _appControl->session()->userInfo();
    edited.birthday = PickerUtil::localMidnight(date);
    updateUserInfo(edited);
}

void SettingLogic::editArea() {
    state.areaText = _appControl->session()->userInfo().detailAddress.value_or(QString());
    state.areaCode.reset();
    emit pendingChanged();
    _setEditing(&SettingState::areaEditing, true);
    showAreaPicker();
}

void SettingLogic::showAreaPicker() {
    QPointer<SettingLogic> self(this);
    PickerUtil::areaPicker(
        [self](const AreaPick& pick) {
            if (!self) return;
            self->state.areaText =
                pick.province + QLatin1Char('-') + pick.city + QLatin1Char('-') + pick.district;
            self->state.areaCode = pick.code;
            emit self->pendingChanged();
        },
        state.areaCode ? state.areaCode
                       : AreaData::instance().districtCode(
                             _appControl->session()->userInfo().detailAddress.value_or(QString())));
}

void SettingLogic::cancelArea() {
    _setEditing(&SettingState::areaEditing, false);
}

void SettingLogic::saveArea() {
    _setEditing(&SettingState::areaEditing, false);
    if (!state.areaCode) return;
    // The record's areaId goes back as it came: the picker's codes are not the server's numbering.
    UserInfoData edited = _appControl->session()->userInfo();
    edited.detailAddress = state.areaText;
    updateUserInfo(edited);
}

void SettingLogic::editSex() {
    // A choice made earlier stays with the editor, so that "保存" sends what it shows.
    _setEditing(&SettingState::sexEditing, true);
}

void SettingLogic::chooseSex(bool male) {
    // Held in the state until saveSex; the record does not change yet.
    state.sexChoice = male;
    emit sexShownChanged();
}

void SettingLogic::cancelSex() {
    _setEditing(&SettingState::sexEditing, false);
}

void SettingLogic::saveSex() {
    _setEditing(&SettingState::sexEditing, false);
    if (!state.sexChoice) return;
    UserInfoData edited = _appControl->session()->userInfo();
    edited.sex = *state.sexChoice ? 1 : 2;
    updateUserInfo(edited);
}

void SettingLogic::updateUserInfo(UserInfoData edited) {
    _updateUserInfo(_appControl->session()->userInfo(), std::move(edited));
}

QCoro::Task<> SettingLogic::_updateUserInfo(UserInfoData before, UserInfoData edited) {
    _appControl->session()->setUserInfo(edited);
    QPointer<SettingLogic> self(this);
    const auto result = co_await ApiUserService::instance().updateUserInfo(
        edited.areaId, edited.avatar, edited.birthday, edited.detailAddress, edited.nickname, edited.sex);
    if (!self) co_return;
    const bool accepted = result.hasSuccess() && result.data().data == true;
    if (!accepted) {
        ToastUtil::showToast(result.hasError() ? result.error().toString() : QStringLiteral("保存失败"));
        // Until the reload answers, the rows show the record as it was before the refused change.
        if (_appControl->session()->userInfo() == edited) _appControl->session()->setUserInfo(before);
    }
    co_await _appControl->session()->getUserInfo(false);
    if (!self) co_return;
    emit updateFinished(accepted);
}

void SettingLogic::deleteAccount() {
    _setConfirmOpen(true);
}

void SettingLogic::confirmDeletion() {
    if (_deleting) return;
    _deleteAccount();
}

void SettingLogic::cancelDeletion() {
    if (!_deleting) _setConfirmOpen(false);
}

QCoro::Task<> SettingLogic::_deleteAccount() {
    _deleting = true;
    emit deletingChanged();
    QPointer<SettingLogic> self(this);
    const bool deleted = co_await _appControl->session()->delUser();
    // A deletion signs out and leaves the user centre, which takes this controller with it.
    if (!self) co_return;
    _deleting = false;
    emit deletingChanged();
    if (deleted) _setConfirmOpen(false);
}

QString SettingLogic::avatar() const {
    return _appControl->session()->userInfo().avatar.value_or(QString());
}

QString SettingLogic::nickname() const {
    return _appControl->session()->userInfo().nickname.value_or(QString());
}

QString SettingLogic::uid() const {
    const auto& id = _appControl->session()->userInfo().accountId;
    return id ? QString::number(*id) : QString();
}

QString SettingLogic::birthday() const {
    const auto& birthday = _appControl->session()->userInfo().birthday;
    return birthday ? DateUtil::int2TimeStr(*birthday) : unset;
}

QString SettingLogic::residence() const {
    return _appControl->session()->userInfo().detailAddress.value_or(unset);
}

QString SettingLogic::sex() const {
    const auto& sex = _appControl->session()->userInfo().sex;
    if (!sex) return unset;
    return *sex == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

QUrl SettingLogic::avatarFolder() const {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QDir(pictures).exists() ? pictures : QDir::homePath());
}

void SettingLogic::setNicknameController(const QString& text) {
    // Emitting nothing for an equal text lets a two-way binding with the text box come to rest.
    if (state.nicknameController == text) return;
    state.nicknameController = text;
    emit nicknameControllerChanged();
}

int SettingLogic::sexShown() const {
    if (state.sexChoice) return *state.sexChoice ? 1 : 2;
    return _appControl->session()->userInfo().sex == 1 ? 1 : 2;
}

void SettingLogic::_setConfirmOpen(bool open) {
    if (_confirmOpen == open) return;
    _confirmOpen = open;
    emit confirmOpenChanged();
}

// One helper serves the four editing flags through a pointer to member, and they share one signal.
// The flags are independent: opening one editor does not close another.
void SettingLogic::_setEditing(bool SettingState::*flag, bool on) {
    if (state.*flag == on) return;
    state.*flag = on;
    emit editingChanged();
}

#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QStringList>
#include <QUrl>
#include <optional>

#include "Controller.h"
#include "SettingState.h"
#include "UserInfoEntity.h"

class AppControl;

// Controller of the profile settings of the user centre: the rows' texts, their edit modes, the avatar
// upload, the pickers and account deletion. Every change is sent as the whole profile and followed by a
// reload of the user record; a refused or failed change reloads it too, so the rows show what the server
// holds.
class SettingLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the user centre")
    Q_PROPERTY(QString avatar READ avatar NOTIFY userChanged)
    Q_PROPERTY(QString nickname READ nickname NOTIFY userChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY userChanged)
    Q_PROPERTY(QString birthday READ birthday NOTIFY userChanged)
    Q_PROPERTY(QString residence READ residence NOTIFY userChanged)
    Q_PROPERTY(QString sex READ sex NOTIFY userChanged)
    Q_PROPERTY(bool nicknameEditing READ nicknameEditing NOTIFY editingChanged)
    Q_PROPERTY(bool birthdayEditing READ birthdayEditing NOTIFY editingChanged)
    Q_PROPERTY(bool areaEditing READ areaEditing NOTIFY editingChanged)
    Q_PROPERTY(bool sexEditing READ sexEditing NOTIFY editingChanged)
    Q_PROPERTY(QString nicknameController READ nicknameController WRITE setNicknameController NOTIFY
                   nicknameControllerChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY pendingChanged)
    Q_PROPERTY(QString areaText READ areaText NOTIFY pendingChanged)
    Q_PROPERTY(int sexShown READ sexShown NOTIFY sexShownChanged)
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY confirmOpenChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(QUrl avatarFolder READ avatarFolder CONSTANT)
    // The break reminder's options ("关闭", "30 分钟", …) and the one chosen, by its place among them.
    Q_PROPERTY(QStringList breakOptions READ breakOptions CONSTANT)
    Q_PROPERTY(int breakChoice READ breakChoice NOTIFY breakChoiceChanged)
public:
    // The server's limit for an uploaded picture.
    static constexpr qint64 avatarMaxBytes = 5 * 1024 * 1024;

    explicit SettingLogic(QObject* parent = nullptr);

    void onInit() override;

    SettingState state;

    // Why a file cannot be the avatar (its toast), or none: a readable, non-empty PNG, JPEG, GIF, WebP or
    // BMP picture (by its content) of at most avatarMaxBytes.
    static std::optional<QString> avatarProblem(const QString& path);

    // "更换": asks the view for the file chooser; the view answers with avatarChosen.
    Q_INVOKABLE void uploadAvatar();
    Q_INVOKABLE void avatarChosen(const QUrl& file);

    Q_INVOKABLE void editNickname();
    Q_INVOKABLE void cancelNickname();
    Q_INVOKABLE void saveNickname();
    Q_INVOKABLE void editBirthday();
    Q_INVOKABLE void showBirthdayDatePicker();
    Q_INVOKABLE void cancelBirthday();
    Q_INVOKABLE void saveBirthday();
    Q_INVOKABLE void editArea();
    Q_INVOKABLE void showAreaPicker();
    Q_INVOKABLE void cancelArea();
    Q_INVOKABLE void saveArea();
    Q_INVOKABLE void editSex();
    Q_INVOKABLE void chooseSex(bool male);
    Q_INVOKABLE void cancelSex();
    Q_INVOKABLE void saveSex();

    // "注销账号" opens the confirmation. Its "确定" deletes the account: taps while that runs do nothing, a
    // deletion closes it (and signs out), a refusal leaves it open with the server's message shown.
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void confirmDeletion();
    // "取消" or a click outside; ignored while the deletion runs.
    Q_INVOKABLE void cancelDeletion();

    // An option of the break reminder tapped; kept on this machine for every later run.
    Q_INVOKABLE void chooseBreak(int option);

    // Writes `edited` into the user record and sends it as the profile; then reloads the record.
    void updateUserInfo(UserInfoData edited);

    QString avatar() const;
    QString nickname() const;
    QString uid() const;
    QString birthday() const;
    QString residence() const;
    QString sex() const;
    bool nicknameEditing() const { return state.nicknameEditing; }
    bool birthdayEditing() const { return state.birthdayEditing; }
    bool areaEditing() const { return state.areaEditing; }
    bool sexEditing() const { return state.sexEditing; }
    QString nicknameController() const { return state.nicknameController; }
    void setNicknameController(const QString& text);
    QString birthdayText() const { return state.birthdayText; }
    QString areaText() const { return state.areaText; }
    // The option the sex editor shows chosen: 1 male, 2 female. The last choice made in it, else male for a
    // record whose sex is 1 and female for any other.
    int sexShown() const;
    bool confirmOpen() const { return _confirmOpen; }
    bool deleting() const { return _deleting; }
    // Where the file chooser starts: the user's pictures, or home when there is no such folder.
    QUrl avatarFolder() const;
    QStringList breakOptions() const;
    int breakChoice() const;

signals:
    void userChanged();
    void editingChanged();
    void nicknameControllerChanged();
    void pendingChanged();
    void sexShownChanged();
    void confirmOpenChanged();
    void deletingChanged();
    void breakChoiceChanged();
    void avatarChooserRequested();
    // An update has been answered and the record reloaded; accepted when the server took it.
    void updateFinished(bool accepted);
    void uploadFinished();

private:
    QCoro::Task<> _updateUserInfo(UserInfoData before, UserInfoData edited);
    QCoro::Task<> _uploadAvatar(QString path);
    QCoro::Task<> _deleteAccount();
    void _setEditing(bool SettingState::*flag, bool on);
    void _setConfirmOpen(bool open);

    AppControl* _appControl;
    bool _confirmOpen = false;
    bool _deleting = false;
};

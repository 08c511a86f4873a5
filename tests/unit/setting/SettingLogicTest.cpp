/*
 * Drives the settings controller against a scripted server that stores the profile it receives and
 * serves it back on the next fetch. A typical test edits and saves through the controller, waits
 * for its finished signal, then compares the request body, the toasts and the values shown. Server
 * scripts run on other threads, so once they are installed the held profile and the refusal are
 * touched only under the mutex. The pickers, toasts and break preferences are process-wide, so
 * tests have to put back what they change there.
 */
#include <fcntl.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "BreakPreferences.h"
#include "HomeFixture.h"
#include "NetworkIdle.h"
#include "PickerHost.h"
#include "SettingLogic.h"
#include "ToastUtil.h"

namespace {

const std::string getPath = "/app-api/user/member/get";
const std::string updatePath = "/app-api/user/member/update";
const std::string uploadPath = "/app-api/system/file/upload";
const std::string deletePath = "/app-api/user/member/";

// Serves two purposes: the update script copies exactly these keys, so accountId and coinQty
// survive an update, and sent() expects them in this order in the request body.
const QStringList profileKeys{"nickname", "avatar", "sex", "birthday", "areaId", "detailAddress"};

// The settings controller against a scripted back end that keeps the profile it was sent, unless told to
// answer updates with `refusal`.
class SettingLogicTest : public HomeFixture {
protected:
    // The scripts must be in place before the first fetch, and the fetch must finish before the
    // controller is created, so that each test starts with a filled record.
    void SetUp() override {
        HomeFixture::SetUp();
        app->session()->localInfo =
            LocalInfoEntity{QStringLiteral("t1"), 4102444800000, QStringLiteral("r1")};
        held = QJsonDocument::fromJson(R"({"accountId":7,"nickname":"小明","avatar":"http://127.0.0.1/a.png",
            "sex":2,"areaId":9001,"birthday":null,"detailAddress":"北京市-市辖区-东城区","coinQty":3})")
                   .object();
        // The scripts run on the server's threads.
        server.answer(getPath, [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return ScriptedReply(ok(json(held)));
        });
        server.answer(updatePath, [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            // Returns before the held profile is touched, so the reload after a refusal still
            // serves the old values.
            if (!refusal.empty()) return ScriptedReply(refusal);
            const QJsonObject body =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
            // Overwrites all six fields instead of merging, so a field missing from the request
            // does not quietly keep its old value and hide the mistake.
            for (const QString& key : profileKeys) held[key] = body[key];
            return ScriptedReply(ok("true"));
        });
        QCoro::waitFor(app->session()->getUserInfo());
        logic = ControllerRegistry::instance().put<SettingLogic>([] { return new SettingLogic; });
    }
    // A fresh record from the server, as after a reload by another page.
    void reload() { QCoro::waitFor(app->session()->getUserInfo()); }
    void TearDown() override {
        // The picker host outlives the fixture; an open picker would otherwise carry its callback
        // into the next test.
        PickerHost::instance().cancel();
        HomeFixture::TearDown();
    }

    static QByteArray json(const QJsonObject& object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // Changes only the server's copy. The controller sees it after reload() or after its next
    // update.
    void setHeld(const QString& key, const QJsonValue& value) {
        std::lock_guard lock(mutex);
        held[key] = value;
    }
    // Stays in force for later updates until it is replaced; an empty string makes the server
    // accept again.
    void refuseWith(std::string answer) {
        std::lock_guard lock(mutex);
        refusal = std::move(answer);
    }

    // Waits for the update under way and returns the profile it sent, keys checked in their order.
    QJsonObject sent() {
        // The spy sees only signals emitted from here on, so call sent() right after the save,
        // before anything else runs the event loop.
        QSignalSpy finished(logic, &SettingLogic::updateFinished);
        EXPECT_TRUE(finished.wait(5000));
        const auto updates = server.requests(updatePath);
        if (updates.empty()) return {};
        const QByteArray body = QByteArray::fromStdString(updates.back().body);
        qsizetype previous = -1;
        for (const QString& key : profileKeys) {
            // The search relies on the quoted key being followed directly by a colon. A missing
            // key gives -1, which fails even for the first key because previous also starts at -1
            // and the comparison is strict.
            const qsizetype at = body.indexOf("\"" + key.toUtf8() + "\":");
            EXPECT_GT(at, previous) << key.toStdString() << " in " << body.toStdString();
            previous = at;
        }
        return QJsonDocument::fromJson(body).object();
    }
    QStringList toastTexts() const {
        QStringList texts;
        for (const auto& call : toasts) texts.append(call.at(0).toString());
        return texts;
    }
    // The file is closed when it goes out of scope on return, so the content is flushed before the
    // caller uses the path.
    QString writeFile(const QString& name, const QByteArray& content) {
        QFile file(clean.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    // Encodes the same picture on each call, which lets the upload test look for these bytes in
    // the request.
    QByteArray png() const {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    std::mutex mutex;
    QJsonObject held;
    std::string refusal;
    SettingLogic* logic = nullptr;
    PickerHost& picker = PickerHost::instance();
    // Records from construction on, so toasts raised during SetUp count too; tests that compare
    // toasts per case clear it first.
    QSignalSpy toasts{&ToastUtil::instance(), &ToastUtil::toastRequested};
};

// The four edits build on each other: each request must carry the changes saved before it, as the
// birthday request does with the new nickname.
TEST_F(SettingLogicTest, EachRowSendsTheWholeProfileWithItsChangeAndShowsWhatTheServerHolds) {
    EXPECT_EQ(logic->nickname(), "小明");
    EXPECT_EQ(logic->uid(), "7");
    EXPECT_EQ(logic->birthday(), "未设置");
    EXPECT_EQ(logic->sex(), "女");

    logic->editNickname();
    EXPECT_EQ(logic->nicknameController(), "小明");
    logic->setNicknameController(QStringLiteral("新名字"));
    logic->saveNickname();
    QJsonObject body = sent();
    EXPECT_EQ(body["nickname"], "新名字");
    EXPECT_EQ(body["avatar"], "http://127.0.0.1/a.png");
    EXPECT_EQ(body["sex"], 2);
    // An absent key reads as undefined, not null, so this also proves that an unset birthday is
    // sent explicitly.
    EXPECT_TRUE(body["birthday"].isNull());
    EXPECT_EQ(body["areaId"], 9001);
    EXPECT_EQ(body["detailAddress"], "北京市-市辖区-东城区");
    EXPECT_EQ(logic->nickname(), "新名字");
    EXPECT_FALSE(logic->nicknameEditing());

    // No birthday yet: the picker starts at 1 January 1986.
    logic->editBirthday();
    EXPECT_EQ(picker.kind(), PickerHost::Kind::Date);
    EXPECT_EQ(QDate(picker.year(), picker.month(), picker.day()), QDate(1986, 1, 1));
    picker.setDate(1990, 3, 7);
    picker.confirm();
    // Confirming the picker only fills the editor's draft; the request goes out with
    // saveBirthday().
    EXPECT_EQ(logic->birthdayText(), "1990-03-07");
    EXPECT_TRUE(logic->birthdayEditing());
    logic->saveBirthday();
    body = sent();
    // The birthday travels as the milliseconds of local midnight, so the number depends on the
    // machine's time zone. At UTC+8, 7 March 1990 is 636739200000.
    EXPECT_EQ(body["birthday"].toInteger(), QDate(1990, 3, 7).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(body["nickname"], "新名字");
    EXPECT_EQ(logic->birthday(), "1990-03-07");
    // The next edit starts the picker at the saved birthday.
    logic->editBirthday();
    EXPECT_EQ(QDate(picker.year(), picker.month(), picker.day()), QDate(1990, 3, 7));
    picker.cancel();
    logic->cancelBirthday();

    // The picker starts at the district the residence names; only the names change, the record's areaId
    // goes back as it came.
    logic->editArea();
    EXPECT_EQ(picker.kind(), PickerHost::Kind::Area);
    EXPECT_EQ(picker.districts()->regions()[picker.districtIndex()].name, "东城区");
    picker.setArea(picker.provinceIndex(), 0, 1);
    // Copied by value, because the picker is opened again below and may refill its lists while
    // this name is still needed.
    const AreaNode district = picker.districts()->regions()[1];
    picker.confirm();
    EXPECT_EQ(logic->areaText(), "北京市-市辖区-" + district.name);
    logic->saveArea();
    body = sent();
    EXPECT_EQ(body["detailAddress"], "北京市-市辖区-" + district.name);
    EXPECT_EQ(body["areaId"], 9001);
    EXPECT_EQ(logic->residence(), "北京市-市辖区-" + district.name);
    // The next edit starts at the saved district.
    logic->editArea();
    EXPECT_EQ(picker.districts()->regions()[picker.districtIndex()].name, district.name);
    picker.cancel();
    logic->cancelArea();

    logic->editSex();
    EXPECT_EQ(logic->sexShown(), 2);
    logic->chooseSex(true);
    EXPECT_EQ(logic->sexShown(), 1);
    logic->saveSex();
    body = sent();
    EXPECT_EQ(body["sex"], 1);
    EXPECT_EQ(logic->sex(), "男");
    // One request for each of the four saves; the two edits that were reopened and cancelled add
    // none.
    EXPECT_EQ(server.count(updatePath), 4);
    EXPECT_TRUE(toasts.isEmpty()) << toastTexts().join(" | ").toStdString();
}

TEST_F(SettingLogicTest, TheNicknameIsSentAsTypedEvenWhenEmpty) {
    for (const QString& typed : {QStringLiteral("  阿糖 "), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        logic->editNickname();
        logic->setNicknameController(typed);
        logic->saveNickname();
        // The editor closes at once, before the answer has come; sent() does the waiting
        // afterwards.
        EXPECT_FALSE(logic->nicknameEditing());
        // An empty name must arrive as an empty JSON string: neither null nor a missing key
        // compares equal to it.
        EXPECT_EQ(sent()["nickname"], typed);
        EXPECT_EQ(logic->nickname(), typed);
    }
    EXPECT_TRUE(toasts.isEmpty()) << toastTexts().join(" | ").toStdString();
}

TEST_F(SettingLogicTest, TheSexEditorStartsFromTheRecordAndKeepsTheChoiceMadeInIt) {
    struct Case {
        QJsonValue sex;
        int shown;
    };
    // "男" for 1, "女" for anything else, unset included.
    const Case cases[] = {{1, 1}, {2, 2}, {QJsonValue::Null, 2}, {0, 2}};
    // These cases have to run before any chooseSex(), since a choice survives cancelSex() and
    // reload() and would mask the value from the record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex.toInteger(-1));
        setHeld("sex", c.sex);
        reload();
        logic->editSex();
        EXPECT_EQ(logic->sexShown(), c.shown);
        logic->cancelSex();
    }

    // A choice outlives a reload of the record and a second "修改"; saving then sends what is shown.
    setHeld("sex", 2);
    reload();
    logic->editSex();
    logic->chooseSex(true);
    logic->cancelSex();
    reload();
    // The server still holds 2 here, so the 1 comes from the earlier choice and not from the
    // record.
    EXPECT_EQ(logic->sexShown(), 1);
    logic->editSex();
    EXPECT_EQ(logic->sexShown(), 1);
    logic->saveSex();
    EXPECT_EQ(sent()["sex"], 1);
    EXPECT_EQ(logic->sex(), "男");
}

TEST_F(SettingLogicTest, AnEditWithoutAUsableValueSendsNothing) {
    logic->editBirthday();
    picker.cancel();
    // With the picker cancelled there is no date to send, so saving just closes the editor.
    logic->saveBirthday();
    EXPECT_FALSE(logic->birthdayEditing());
    logic->editArea();
    picker.cancel();
    logic->saveArea();
    EXPECT_FALSE(logic->areaEditing());
    // Saving the sex without ever choosing sends nothing, even though "女" shows chosen.
    setHeld("sex", QJsonValue::Null);
    reload();
    logic->editSex();
    logic->saveSex();
    EXPECT_FALSE(logic->sexEditing());

    // A request sent late would slip past an immediate count, so the zero below means something
    // only after the network has gone quiet.
    ASSERT_TRUE(networkIdle());
    EXPECT_TRUE(server.count(updatePath) == 0);
}

TEST_F(SettingLogicTest, ARefusedOrFailedUpdateShowsWhyAndTheRowsShowWhatTheServerHolds) {
    struct Case {
        const char* name;
        std::string answer;
        QString toast;
    };
    // The first answer carries its own message, which is shown as it is. The second reports code 0
    // but false data and no message, so the fixed text appears.
    const Case cases[] = {
        {"refused", R"({"code":400,"msg":"资料内容过长","data":null})", "资料内容过长"},
        {"not taken", R"({"code":0,"msg":"","data":false})", "保存失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuseWith(c.answer);
        toasts.clear();
        // Taken before the save so that the check below can prove exactly one reload per failed
        // update.
        const int reloads = server.count(getPath);
        logic->editNickname();
        logic->setNicknameController(QStringLiteral("被拒绝的名字"));
        logic->saveNickname();
        // Called for the wait and the key check; the returned body is not needed.
        sent();
        EXPECT_EQ(toastTexts(), QStringList{c.toast});
        EXPECT_EQ(server.count(getPath), reloads + 1);
        EXPECT_EQ(logic->nickname(), "小明");
        EXPECT_EQ(app->session()->userInfo().nickname, "小明");
    }

    // The back end is gone: neither the update nor the reload is answered; the record is put back.
    Config::instance().host = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
    toasts.clear();
    logic->editNickname();
    logic->setNicknameController(QStringLiteral("离线的名字"));
    logic->saveNickname();
    EXPECT_EQ(logic->nickname(), "离线的名字");  // shown while it is sent
    QSignalSpy finished(logic, &SettingLogic::updateFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0), false);
    // Both the update and the reload fail here, yet the user is told only once.
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_EQ(logic->nickname(), "小明");
}

TEST_F(SettingLogicTest, OnlyAReadablePictureOfAtMostFiveMegabytesIsUploaded) {
    QFile big(clean.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(png());
    // The file starts with a real picture and is then stretched to 50 MB, so its size, not its
    // content, is what gets it refused.
    ASSERT_TRUE(big.resize(50 * 1024 * 1024));
    big.close();
    struct Case {
        QString path;
        QString toast;
    };
    const Case cases[] = {
        {writeFile("notes.png", "just some text, named like a picture"),
         "只能上传图片文件（PNG、JPG、GIF、WEBP、BMP）"},
        {writeFile("empty.png", ""), "图片文件是空的"},
        {big.fileName(), "图片不能超过5MB"},
        {clean.filePath("gone.png"), "图片文件不存在或无法读取"},
    };
    for (const Case& c : cases) {
        toasts.clear();
        // Must exist before the file is chosen, because the verdict may be signalled before
        // avatarChosen() returns.
        QSignalSpy finished(logic, &SettingLogic::uploadFinished);
        logic->avatarChosen(QUrl::fromLocalFile(c.path));
        // The file is judged on a pool thread, which may be done before the choice returns.
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
        EXPECT_EQ(toastTexts(), QStringList{c.toast}) << c.path.toStdString();
    }
    // A cancelled choice does nothing at all.
    toasts.clear();
    logic->avatarChosen(QUrl());
    EXPECT_TRUE(toasts.isEmpty());
    ASSERT_TRUE(networkIdle());
    EXPECT_EQ(server.count(uploadPath), 0);

    // A picture with a misleading name is judged by its content.
    const QString picture = writeFile("photo.txt", png());
    // A false result means there is no objection to the file.
    EXPECT_FALSE(SettingLogic::avatarProblem(picture));
}

TEST_F(SettingLogicTest, AFifoChosenAsTheAvatarIsRefusedWithoutHoldingTheWindow) {
    const QString fifo = clean.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO to read waits for a writer: this one comes after a second and goes at once.
    std::atomic<bool> writerCame = false;
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Set before the open: had the window's thread been stuck waiting for this writer, it
        // could resume only after the flag was true, and the check below would catch it.
        writerCame = true;
        // Without a reader, a non-blocking open for writing fails at once instead of waiting, so
        // the thread always ends and can be joined; hence the test of fd.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    QSignalSpy finished(logic, &SettingLogic::uploadFinished);
    logic->avatarChosen(QUrl::fromLocalFile(fifo));
    // Holds only if avatarChosen() came back within the writer's one-second delay.
    EXPECT_FALSE(writerCame) << "the window's thread waited in open() for a writer";
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
    writer.join();
    EXPECT_EQ(toastTexts(), QStringList{"图片文件不存在或无法读取"});
    EXPECT_EQ(server.count(uploadPath), 0);
}

TEST_F(SettingLogicTest, AnUploadedPictureBecomesTheAvatarOnlyWhenTheServerNamesItsAddress) {
    const QString picture = writeFile("me.png", png());
    struct Case {
        const char* name;
        std::string answer;
        QString toast;
        bool updated;
    };
    const Case cases[] = {
        {"no address", R"({"code":0,"msg":"","data":null})", "上传失败：服务器没有返回图片地址", false},
        {"refused", R"({"code":1001,"msg":"只能上传图片文件","data":null})", "上传失败：只能上传图片文件",
         false},
        {"stored", R"({"code":0,"msg":"","data":"http://127.0.0.1/uploads/new.png"})", "上传成功", true},
    };
    // The successful case has to come last: the update count is cumulative, and the failed cases
    // expect it to be still zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(uploadPath, c.answer);
        toasts.clear();
        QSignalSpy finished(logic, &SettingLogic::uploadFinished);
        logic->avatarChosen(QUrl::fromLocalFile(picture));
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(toastTexts(), QStringList{c.toast});
        if (!c.updated) {
            EXPECT_EQ(server.count(updatePath), 0);
        }
    }
    const QByteArray upload = QByteArray::fromStdString(server.requests(uploadPath).back().body);
    EXPECT_TRUE(upload.contains("name=\"file\"")) << upload.left(300).toStdString();
    EXPECT_TRUE(upload.contains(png()));
    // The update follows a successful upload by itself, with no save call, so sent() only has to
    // wait for it.
    EXPECT_EQ(sent()["avatar"], "http://127.0.0.1/uploads/new.png");
    EXPECT_EQ(logic->avatar(), "http://127.0.0.1/uploads/new.png");
}

// Off until chosen; a choice is kept on this machine, and anything else on disk reads as off.
TEST_F(SettingLogicTest, TheBreakReminderIsOffUntilChosenAndTheChoiceOutlivesTheRun) {
    EXPECT_EQ(logic->breakOptions(), (QStringList{"关闭", "30 分钟", "60 分钟", "90 分钟"}));
    EXPECT_EQ(logic->breakChoice(), 0);
    QSignalSpy changed(logic, &SettingLogic::breakChoiceChanged);
    logic->chooseBreak(2);
    EXPECT_EQ(logic->breakChoice(), 2);
    EXPECT_EQ(changed.size(), 1);
    // Four options give the indexes 0 to 3, so 4 is the first one past the end. Such choices are
    // ignored and the last valid one stays.
    for (int option : {-1, 4, 99}) logic->chooseBreak(option);
    EXPECT_EQ(logic->breakChoice(), 2);

    // A restart: the run's memory goes with another path, and the file is read again.
    const QString stored = BreakPreferences::storePath;
    BreakPreferences::storePath = stored + ".other";
    EXPECT_EQ(BreakPreferences::minutes(), 0);
    BreakPreferences::storePath = stored;
    // Option 2 is the 60-minute entry, and what comes back from the file is the minutes, not the
    // index.
    EXPECT_EQ(BreakPreferences::minutes(), 60);
    // 45 is a proper number but not one of the offered intervals, so it reads as off just like
    // text that is no number.
    for (const char* junk : {"45", "-30", "30.5", "lots", ""}) {
        // Each value gets its own path, because a change of path is what makes the preferences
        // read the disk again.
        const QString path = stored + "." + QString::number(qHash(QByteArray(junk)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\nbreakMinutes=") + junk + "\n");
        file.close();
        BreakPreferences::storePath = path;
        EXPECT_EQ(BreakPreferences::minutes(), 0) << junk;
        EXPECT_EQ(logic->breakChoice(), 0) << junk;
    }
    // The path is static and would otherwise still point at the last junk file when the next test
    // runs.
    BreakPreferences::storePath = stored;
}

TEST_F(SettingLogicTest, TheConfirmationStaysWhileTheDeletionRunsAndSaysWhyItFailed) {
    // Only opens the confirmation; no request goes out before confirmDeletion().
    logic->deleteAccount();
    EXPECT_TRUE(logic->confirmOpen());
    logic->cancelDeletion();
    EXPECT_FALSE(logic->confirmOpen());
    EXPECT_EQ(server.count(deletePath), 0);

    struct Case {
        const char* name;
        std::string answer;
        QString toast;
    };
    const Case refusals[] = {
        {"refused", R"({"code":500,"msg":"系统繁忙","data":null})", "系统繁忙"},
        {"not done", R"({"code":0,"msg":"","data":false})", "注销失败"},
    };
    // Opened once for both cases: a failed deletion leaves the confirmation open, so the second
    // case can confirm again directly.
    logic->deleteAccount();
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        server.answer(deletePath, c.answer);
        toasts.clear();
        QSignalSpy busy(logic, &SettingLogic::deletingChanged);
        logic->confirmDeletion();
        logic->confirmDeletion();  // a second tap while the first runs
        logic->cancelDeletion();   // and a click outside
        EXPECT_TRUE(logic->deleting());
        // Waits for a new change of the busy state, beyond any already recorded when the deletion
        // began; that change is the return to idle.
        ASSERT_TRUE(busy.wait(5000));
        EXPECT_FALSE(logic->deleting());
        EXPECT_EQ(toastTexts(), QStringList{c.toast});
        EXPECT_TRUE(logic->confirmOpen());
        EXPECT_TRUE(app->isLogin());
    }
    // Two cases with two taps each give two requests, not four, so the tap during a running
    // deletion was dropped.
    EXPECT_EQ(server.count(deletePath), 2);

    server.answer(deletePath, R"({"code":0,"msg":"","data":true})");
    toasts.clear();
    // A successful deletion logs the user out, and the controller may be destroyed along the way.
    // The guarded pointer then turns null, and the last check is skipped instead of reading a dead
    // object.
    QPointer<SettingLogic> alive(logic);
    logic->confirmDeletion();
    QTRY_VERIFY_WITH_TIMEOUT(!app->isLogin(), 5000);
    EXPECT_EQ(toastTexts(), QStringList{"注销成功"});
    EXPECT_FALSE(app->session()->userInfo().accountId);
    if (alive) {
        EXPECT_FALSE(logic->confirmOpen());
    }
}

}  // namespace

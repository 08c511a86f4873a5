/*
 * Lets several SingleInstance objects in one process stand for separate launches. The record
 * folder and the runtime folder together identify an instance: the first start() becomes Primary,
 * and a later one hands its arguments over a local socket, which the first reports through
 * activated. Other tests write raw messages to that socket, or plant a lock and a socket and check
 * that a launch does not pass its command line to them. Socket traffic needs the event loop, hence
 * the waits.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "SingleInstance.h"

namespace {
// Serves as the identity of the record; the tests do not create it, and the socket is looked for
// in the runtime folder.
const QString recordFolder = QStringLiteral("/home/someone/.config/tangliguo/tangliguo");

TEST(SingleInstanceTest, ALaterLaunchHandsItsArgumentsToTheFirstAndAnotherRecordRunsApart) {
    QTemporaryDir runtime;
    SingleInstance first(recordFolder, runtime.path());
    ASSERT_EQ(first.start({"tangliguo"}), SingleInstance::Role::Primary);
    QSignalSpy activated(&first, &SingleInstance::activated);

    SingleInstance second(recordFolder, runtime.path());
    const QStringList arguments{"tangliguo", "--api-host", "http://127.0.0.1:8080", "第1集"};
    EXPECT_EQ(second.start(arguments), SingleInstance::Role::HandedOff);
    // wait() needs a new emission, so this relies on the first instance handling the message only
    // once the event loop runs here. The non-Latin argument checks that the text survives the
    // transfer.
    ASSERT_TRUE(activated.wait(2000));
    EXPECT_EQ(activated.first().first().toStringList(), arguments);

    // Another user's or another profile's record is another instance.
    SingleInstance elsewhere(QStringLiteral("/home/other/.config/tangliguo/tangliguo"), runtime.path());
    EXPECT_EQ(elsewhere.start({"tangliguo"}), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, TheRecordIsFreeAgainOnceTheFirstInstanceIsGone) {
    QTemporaryDir runtime;
    {
        // The inner scope destroys this instance, which must release its lock and socket, while
        // the runtime folder lives on for the next one.
        SingleInstance first(recordFolder, runtime.path());
        ASSERT_EQ(first.start({"tangliguo"}), SingleInstance::Role::Primary);
    }
    SingleInstance next(recordFolder, runtime.path());
    EXPECT_EQ(next.start({"tangliguo"}), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, MessagesThatAreNotAnArgumentListOrTooLargeAreIgnored) {
    QTemporaryDir runtime;
    SingleInstance first(recordFolder, runtime.path());
    ASSERT_EQ(first.start({"tangliguo"}), SingleInstance::Role::Primary);
    QSignalSpy activated(&first, &SingleInstance::activated);
    // A socket is not a regular file, so QDir::System is needed to list it. value(0) on an empty
    // list gives an empty QFileInfo, and the assertion below then fails without an index out of
    // range.
    const QString socketPath =
        QDir(runtime.path()).entryInfoList({"*.sock"}, QDir::System).value(0).filePath();
    ASSERT_FALSE(socketPath.isEmpty());

    // The first two have no argument list and give empty ones, the third keeps "ok" and loses 5
    // and null, and the last is 10 bytes over the limit.
    const QList<QByteArray> messages{"not json", R"({"a":1})", R"(["ok",5,null])",
                                     QByteArray(SingleInstance::maxMessageBytes + 10, '[')};
    for (const QByteArray& message : messages) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(message);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        // Gives the instance time to deal with one connection before the next, since the checks
        // below rely on the signals coming in sending order.
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 3; }, 2000));
    // Waiting for three signals would not notice a fourth, so the oversized message gets a little
    // longer to show up.
    QTest::qWait(100);
    // Anything readable still raises the window, with only the texts in it; the oversized one is dropped.
    ASSERT_EQ(activated.size(), 3);
    EXPECT_EQ(activated[0].first().toStringList(), QStringList());
    EXPECT_EQ(activated[2].first().toStringList(), QStringList{"ok"});
}

TEST(SingleInstanceTest, WithoutAPrivateRuntimeFolderNothingPlantedInTheSharedOneIsTrusted) {
    // The shared temporary folder, where another local user has made the runtime folder a launch would
    // create (so there is none to use) and planted a lock and a listening socket under this record's names.
    QTemporaryDir shared;
    QTemporaryDir home;
    // The environment belongs to the whole process, so the old values are kept and put back for
    // later tests.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // With XDG_RUNTIME_DIR unset, Qt falls back to a folder of this name under the temporary one;
    // a plain file in its place makes that impossible.
    QFile taken(
        QDir(shared.path()).filePath(QStringLiteral("runtime-") + qEnvironmentVariable("USER", "root")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Uses the same record as the launch below, so the launch would meet this lock and socket if
    // it settled on the shared folder.
    SingleInstance planted(recordFolder, shared.path());
    ASSERT_EQ(planted.start({"planted"}), SingleInstance::Role::Primary);
    QSignalSpy handedOver(&planted, &SingleInstance::activated);

    // Must come after the environment is changed, because the folder is chosen from it.
    const QString folder = SingleInstance::defaultRuntimeDir();
    SingleInstance launch(recordFolder, folder);
    EXPECT_EQ(launch.start({"tangliguo", "--app-key", "secret-key"}), SingleInstance::Role::Primary);
    // Lets a wrongly sent message arrive; without the wait an empty spy would prove nothing.
    QTest::qWait(200);
    EXPECT_TRUE(handedOver.isEmpty()) << "the command line went to the planted socket";
    EXPECT_FALSE(folder.startsWith(shared.path())) << folder.toStdString();
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everyone else, so the mask checks
    // that the owner alone has access.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);

    qputenv("TMPDIR", oldTmp);
    // A null value means the variable was not set before, which differs from set but empty, so it
    // is removed again.
    oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
}

TEST(SingleInstanceTest, AFolderOthersCanWriteToIsClosedAndWhatOthersLeftThereIsNotTrusted) {
    QTemporaryDir runtime;
    // The owner keeps full access while others may enter and write, which start() has to undo.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                              QFileDevice::ExeOther);
    SingleInstance planted(recordFolder, runtime.path());
    ASSERT_EQ(planted.start({"planted"}), SingleInstance::Role::Primary);
    QSignalSpy handedOver(&planted, &SingleInstance::activated);
    // Another user's lock and socket: only root can make such files here.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    // QDir::System brings in the socket beside the lock file, so both change owner.
    for (const QString& file : QDir(runtime.path()).entryList(QDir::Files | QDir::System))
        ASSERT_EQ(::chown(QFile::encodeName(QDir(runtime.path()).filePath(file)).constData(), 65534, 65534),
                  0);

    SingleInstance launch(recordFolder, runtime.path());
    // The same record and folder would normally mean HandedOff; because the files belong to
    // another user, the launch has to become Primary itself.
    EXPECT_EQ(launch.start({"tangliguo", "--app-key", "secret-key"}), SingleInstance::Role::Primary);
    QTest::qWait(200);
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_EQ(QFileInfo(runtime.path()).permissions() & 0x0077, 0);
}
}  // namespace

/*
 * Checks that a second launch hands its arguments to the running instance over a local socket. An
 * instance is identified by its record folder, and the socket lies in the runtime folder; each
 * test uses a temporary one, so a real running copy is not disturbed. Both ends live in one
 * process, so messages arrive only while the event loop runs.
 */
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "SingleInstance.h"

namespace {
const QString recordFolder = QStringLiteral("/home/someone/.config/tangliguo/tangliguo");

TEST(SingleInstanceTest, ALaterLaunchHandsItsArgumentsToTheFirstAndAnotherRecordRunsApart) {
    QTemporaryDir runtime;
    SingleInstance first(recordFolder, runtime.path());
    ASSERT_EQ(first.start({"tangliguo"}), SingleInstance::Role::Primary);
    // Has to be attached before the second launch, or its signal could be missed.
    QSignalSpy activated(&first, &SingleInstance::activated);

    SingleInstance second(recordFolder, runtime.path());
    // The program name, an option and non-ASCII text must all arrive unchanged and in order.
    const QStringList arguments{"tangliguo", "--api-host", "http://127.0.0.1:8080", "第1集"};
    EXPECT_EQ(second.start(arguments), SingleInstance::Role::HandedOff);
    ASSERT_TRUE(activated.wait(2000));
    EXPECT_EQ(activated.first().first().toStringList(), arguments);

    // Another user's or another profile's record is another instance.
    SingleInstance elsewhere(QStringLiteral("/home/other/.config/tangliguo/tangliguo"), runtime.path());
    EXPECT_EQ(elsewhere.start({"tangliguo"}), SingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, TheRecordIsFreeAgainOnceTheFirstInstanceIsGone) {
    QTemporaryDir runtime;
    {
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
    // The socket's file name is not assumed but looked up. QDir::System is needed because a socket
    // is not listed as a regular file.
    const QString socketPath =
        QDir(runtime.path()).entryInfoList({"*.sock"}, QDir::System).value(0).filePath();
    ASSERT_FALSE(socketPath.isEmpty());

    const QList<QByteArray> messages{"not json", R"({"a":1})", R"(["ok",5,null])",
                                     QByteArray(SingleInstance::maxMessageBytes + 10, '[')};
    for (const QByteArray& message : messages) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(message);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        // Lets the first instance take in each message before the next is sent, which keeps the
        // signals in sending order.
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 3; }, 2000));
    // Leaves time for a fourth signal to show up, so the exact count below really tests that the
    // oversized message was dropped.
    QTest::qWait(100);
    // Anything readable still raises the window, with only the texts in it; the oversized one is dropped.
    ASSERT_EQ(activated.size(), 3);
    EXPECT_EQ(activated[0].first().toStringList(), QStringList());
    // The 5 and the null are left out, since they are not texts.
    EXPECT_EQ(activated[2].first().toStringList(), QStringList{"ok"});
}
}  // namespace

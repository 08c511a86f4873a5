#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "PreferenceFile.h"

namespace {

// What the file holds is read back by the platform's preference store itself, text for text, whatever the
// characters; and a file the store wrote is read as it was.
TEST(PreferenceFileTest, EveryTextComesBackAsWrittenThroughThePreferenceStore) {
    QTemporaryDir dir;
    const QString texts[] = {
        "tlg1f:ab+/cd==",
        "[[1,2,3],[4,5,6]]",
        "40",
        "false",
        "",
        " leading and trailing ",
        "with \"quotes\" and \\",
        "two\nlines\r",
        "@Variant(x)",
        "a;b#c",
        "甜宠 😀",
        "=starts",
    };
    int n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // A path per case: the store keeps what it read of a file in memory.
        const PreferenceFile file(dir.filePath(QStringLiteral("%1/prefs.conf").arg(++n)), "unused");
        ASSERT_TRUE(file.write({{"key", text}, {"other", "x"}}));
        EXPECT_EQ(file.value("key"), text);
        EXPECT_EQ(QSettings(file.path(), QSettings::IniFormat).value("key").toString(), text);
        EXPECT_EQ(file.value("other"), "x");
        EXPECT_EQ(QDir(dir.filePath(QString::number(n))).entryList(QDir::Files), QStringList{"prefs.conf"});
    }

    const QString byStore = dir.filePath("store.conf");
    {
        QSettings store(byStore, QSettings::IniFormat);
        store.setValue("_playPositions", "[[1,2,3]]");
        store.setValue("muted", true);
    }
    const PreferenceFile file(byStore, "unused");
    EXPECT_EQ(file.value("_playPositions"), "[[1,2,3]]");
    EXPECT_EQ(file.value("muted"), "true");
    EXPECT_EQ(file.value("absent"), "");

    // The new content replaces the old whole, keys not written included.
    ASSERT_TRUE(file.write({{"volume", "7"}}));
    EXPECT_EQ(QSettings(dir.filePath("store.conf"), QSettings::IniFormat).allKeys(), QStringList{"volume"});
}

TEST(PreferenceFileTest, AWriteReplacesWhatAKilledRunLeftBesideTheFile) {
    QTemporaryDir dir;
    const PreferenceFile file(dir.filePath("prefs.conf"), "unused");
    QFile left(file.path() + ".new");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("[General]\nkey=half");
    left.close();
    EXPECT_EQ(file.value("key"), "");
    ASSERT_TRUE(file.write({{"key", "whole"}}));
    EXPECT_EQ(file.value("key"), "whole");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"prefs.conf"});
}

TEST(PreferenceFileTest, AFolderThatCannotBeMadeIsAFailedWrite) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("taken"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PreferenceFile file(dir.filePath("taken/prefs.conf"), "unused");
    EXPECT_FALSE(file.write({{"key", "value"}}));
    EXPECT_EQ(file.value("key"), "");
}

}  // namespace

/*
 * Checks QtSettingsStore against real INI files. value() returns an empty optional for a missing
 * key, and isString accepts only plain text: not values Qt stores in its @ByteArray or @Variant
 * forms, and not a missing key. Strings set with setString and flushed by sync() read back
 * unchanged after the file is reopened, including one that starts with '@'. The default file's
 * name must be the one the manual page gives under ~/.config/Orvane/.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kestova;

TEST(SettingsStore, TellsTextFromOtherTypesInTheIniFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kestova.conf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is written by hand and closed at the end of this scope, before the store opens
        // it.
        f.write("[Window]\nWidth=6875\nHeight=@ByteArray(7155)\nChannel=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
    }
    QtSettingsStore store(path);
    EXPECT_TRUE(SettingsStore::isString(store.value("Window/Width")));
    EXPECT_EQ(store.value("Window/Width")->toString(), "6875");
    EXPECT_TRUE(store.value("Window/Height").has_value());
    EXPECT_FALSE(SettingsStore::isString(store.value("Window/Height")));
    EXPECT_FALSE(SettingsStore::isString(store.value("Window/Channel")));
    EXPECT_FALSE(store.value("Window/Missing").has_value());
    EXPECT_FALSE(SettingsStore::isString(store.value("Window/Missing")));
}

TEST(SettingsStore, WrittenStringsReadBackAsStrings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kestova.conf");
    {
        QtSettingsStore store(path);
        store.setString("Path", "/opt/kestova");
        store.setString("Window/Channel", "Show");
        store.setString("Window/Width", "@odd"); // Qt escapes a leading '@'
        EXPECT_TRUE(store.sync());
    }
    QtSettingsStore again(path);
    EXPECT_EQ(again.value("Path")->toString(), "/opt/kestova");
    EXPECT_EQ(again.value("Window/Channel")->toString(), "Show");
    EXPECT_TRUE(SettingsStore::isString(again.value("Window/Width")));
    EXPECT_EQ(again.value("Window/Width")->toString(), "@odd");
}

TEST(SettingsStore, TheManualPageNamesTheUsersSettingsFile)
{
    const QString file = QtSettingsStore().fileName();
    // The manual must name the default file and never the Kestova.conf name these tests use.
    ASSERT_TRUE(file.endsWith(QStringLiteral("/Orvane/Kestova.ini"))) << file.toStdString();

    QFile page(QStringLiteral(KESTOVA_MANUAL_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("~/.config/Orvane/") + QFileInfo(file).fileName()));
    EXPECT_FALSE(text.contains(QStringLiteral("Kestova.conf")));
}

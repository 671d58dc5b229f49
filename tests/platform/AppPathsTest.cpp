/*
 * Checks where the program finds its files: the user's data and config folders, which are made
 * when asked for, and the shipped data, taken relative to the binary unless another folder has
 * been set.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/AppPaths.h"
#include "support/QtPrinters.h"

TEST(AppPaths, UserFoldersAreTheTestModeOnesAndAreMade)
{
    // This must stop the test, not just record a failure: the data folder is deleted below, and
    // outside test mode that would be the user's own.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString data = AppPaths::userDataDir();
    const QString config = AppPaths::configDir();
    EXPECT_EQ(data, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(config, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    EXPECT_TRUE(data.contains(QStringLiteral("qttest"))) << data.toStdString(); // never the user's own folder
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_NE(data, config);

    QDir(data).removeRecursively();
    EXPECT_EQ(AppPaths::userDataFile(QStringLiteral("main_prefs")), data + QStringLiteral("/main_prefs"));
    EXPECT_TRUE(QFileInfo(data).isDir()); // made again on demand
    EXPECT_EQ(AppPaths::userDataFile(QStringLiteral("watermark")), data + QStringLiteral("/watermark"));
    EXPECT_EQ(QFileInfo(AppPaths::recentItemsFile()).absolutePath(), config);
}

TEST(AppPaths, ShippedDataSitsBesideTheBinary)
{
    // cleanPath folds the ".." as text, so a binary in /x/bin gives /x/share/kestrix.
    const QString expected
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrix"));
    EXPECT_EQ(AppPaths::shippedDataDir(), expected);
    // the build tree puts the data there, as an installation does
    EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
    EXPECT_EQ(AppPaths::shippedDataPath(QStringLiteral("frame images/top.png")),
        expected + QStringLiteral("/frame images/top.png"));

    // The trailing slash must not be doubled in the joined path.
    AppPaths::setShippedDataDir(QStringLiteral("/opt/elsewhere/"));
    EXPECT_EQ(AppPaths::shippedDataPath(QStringLiteral("buttons")), QStringLiteral("/opt/elsewhere/buttons"));
    // An empty folder brings the default back; without this the override would outlast the test
    // within the process.
    AppPaths::setShippedDataDir(QString());
    EXPECT_EQ(AppPaths::shippedDataDir(), expected);
}

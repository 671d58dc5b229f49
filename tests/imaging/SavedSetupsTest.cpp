#include "imaging/SavedSetups.h"

#include "model/WaterVars.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(SavedSetups, ListsSetupFilesByNameWithTheirText)
{
    WaterVars.reset();
    const QString folder = watermarkFolder();
    QDir(folder).removeRecursively();
    SavedSetupsLoad(); // a missing folder is made; nothing to list
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(WaterVars.SavedSetupList.isEmpty());

    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("Sunset.zntss"), "sun");
    write(QStringLiteral("notes.txt"), "no");
    write(QStringLiteral("logo.zntss.zntss"), "double");
    write(QStringLiteral("Upper.ZNTSS"), QStringLiteral("caf\u00e9 \u20ac").toUtf8());
    QDir(folder).mkpath(QStringLiteral("old.zntss"));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        SavedSetupsLoad();
        EXPECT_EQ(WaterVars.SavedSetupList,
            (QStringList { QStringLiteral("Sunset"), QStringLiteral("Upper"), QStringLiteral("logo") }));
        EXPECT_EQ(WaterVars.SavedSetupListText,
            (QStringList { QStringLiteral("sun"), QStringLiteral("caf\u00e9 \u20ac"), QStringLiteral("double") }));
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    QDir(folder).removeRecursively();
    WaterVars.reset();
}

/*
 * Runs the listing of saved setups against a real folder, first missing and then filled with files
 * that should and should not appear. The folder is removed before and after, so leftovers cannot
 * change the result.
 */
#include "imaging/SavedSetups.h"

#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload through the argument's type and prints readable setups when a
// comparison fails.
inline void PrintTo(const SavedSetup& s, std::ostream* os)
{
    *os << "{" << s.name.toStdString() << " | " << s.text.toStdString() << "}";
}

TEST(SavedSetups, ListsSetupFilesByNameWithTheirText)
{
    const QString folder = watermarkFolder();
    QDir(folder).removeRecursively();
    const auto empty = listSavedSetups(); // a missing folder is made; nothing to list
    EXPECT_TRUE(QDir(folder).exists());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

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
        const auto listing = listSavedSetups();
        ASSERT_TRUE(listing.has_value());
        // Capitals sort before small letters, so logo comes last. The suffix matches in either
        // case, a doubled one is removed whole, and the text file and the folder are left out.
        EXPECT_EQ(*listing,
            (QList<SavedSetup> { { QStringLiteral("Sunset"), QStringLiteral("sun") },
                { QStringLiteral("Upper"), QStringLiteral("caf\u00e9 \u20ac") },
                { QStringLiteral("logo"), QStringLiteral("double") } }));
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    QDir(folder).removeRecursively();
}

#pragma once

#include "support/ProductLists.h"
#include "sitekit/KitFixture.h"

#include "generator/CreateSite.h"
#include "model/StartupValues.h"
#include "project/FactoryDefaults.h"
#include "support/FileBytes.h"
#include "support/TestRun.h"

#include <QColor>
#include <QDirIterator>
#include <QImage>

#include <sys/stat.h>

// Every file below folder with its bytes and the file it is (a file written anew is another one), by relative path.
struct Found {
    QByteArray bytes;
    ino_t inode = 0;
};

inline QHash<QString, Found> filesBelow(const QString& folder)
{
    QHash<QString, Found> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st { };
        ::lstat(QFile::encodeName(path).constData(), &st);
        files.insert(QDir(folder).relativeFilePath(path), Found { contents(path), st.st_ino });
    }
    return files;
}

// A picture of one colour with a mark that tells the builds apart.
inline bool writeMarkedPicture(const QString& path, const QColor& colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 32; ++x)
        image.setPixelColor(x, x % 48, Qt::white);
    return image.save(path, "JPEG");
}

// The kit's fixture with the values the program starts with (built-in values, then the factory defaults), so a
// build writes what the program would write for a new project.
class DriverTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        App.kBreak = QStringLiteral(":");
        applyBuiltInValues();
        CreateLoadSettingXMLDefault();
        prefs.outputFolder = m_dir.path();
        prefs.StartNUmber = 1;
        testRun().counters.TempStartNumber = 1;
        testRun().products.clear();
        testRun().productsWritten = 0;
        testNotifier().clear();
    }

    // A text product; cost "" gives a product with nothing to buy.
    static void addProduct(const QString& name, const QString& cost, const QString& desc = QString(),
        const QString& ship = QStringLiteral("0"), const QString& options = QString())
    {
        Product row;
        row.name = name;
        row.description = desc;
        row.shortDescription = desc;
        row.optionFlags = options;
        row.rotation = Rotation::None;
        setOwnNames(row, name);
        setOwnCosts(row, cost);
        setOwnShipping(row, ship);
        prefs.products.append(row);
    }

    // Every file below the output folder, relative, sorted.
    QStringList filesWritten() const
    {
        QStringList files;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_dir.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
};

// The driver's fixture with a home folder of its own, in a temporary folder beside the output folder (m_elsewhere):
// what a build keeps outside the site (the key of protected settings) goes there.
class DriverTestWithHome : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(m_elsewhere.isValid());
        m_home = qgetenv("HOME");
        qputenv("HOME", m_elsewhere.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(m_elsewhere.filePath(QStringLiteral("home")));
    }
    void TearDown() override { qputenv("HOME", m_home); }

    QTemporaryDir m_elsewhere;
    QByteArray m_home;
};

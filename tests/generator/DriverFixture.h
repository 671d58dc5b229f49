#pragma once

#include "support/ProductLists.h"
#include "sitekit/KitFixture.h"

#include "generator/CreateSite.h"
#include "model/StartupValues.h"
#include "project/FactoryDefaults.h"
#include "support/TestRun.h"

#include <QDirIterator>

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

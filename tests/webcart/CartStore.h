#pragma once

#include "project/ProductText.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "support/TestRun.h"
#include "support/RequirePeer.h"

// A small store for the cart script tests: products given by name, price and shipping, the per-build option
// lists made as the build makes them for the cookie cart (one row for a product priced above 0), factory cart
// settings, and the build counters at a chosen start.
struct TestProduct {
    QString name;
    QString cost;
    QString ship;
    QString path;
};

inline void setUpStore(const QList<TestProduct>& products, int startNumber = 3, int optionNum = 0)
{
    App.reset();
    App.KCr = QStringLiteral("\r");
    prefs.reset();
    shoppingcart.reset();
    shoppingcart.ShoppingCartSetPrefsOnLoad();
    testRun() = SiteRun::forOneWriter();
    prefs.dollars = QStringLiteral("$");
    prefs.dollarfieldText = QStringLiteral("$");
    prefs.filesuffix = QStringLiteral(".html");
    prefs.PopupMenu1 = 0;
    SiteRun::PriceList prices;
    prices.tempcount.clear();
    prices.priceEntries.clear();
    for (const TestProduct& p : products) {
        prefs.products.append(Product {
            p.name, QString(), p.name + QStringLiteral(" long"), QStringLiteral("1"), p.path, Rotation::None, {} });
        productText::setOwnOptions(prefs.products.last(), p.name, p.cost, p.ship);
        const bool priced = fw::val(p.cost) > 0;
        prices.tempcount << (priced ? 1 : 0);
        if (priced) {
            prices.priceEntries << PriceEntry { p.cost, p.ship, true, 0 };
        }
    }
    testRun().setPrices(prices);
    testRun().counters.TempStartNumber = startNumber;
    testRun().counters.CurrentOptionNum = optionNum;
    testRun().products = prefs.products;
}

inline void writeFile(const QString& dir, const QString& name, const QString& text)
{
    QFile file(QDir(dir).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Runs a node test file of tests/webcart/node with the given arguments; the test prints "FAIL: ..." lines and
// exits with a non-zero status when a check fails. node missing is a missing peer (support/RequirePeer.h).
inline void runNode(const QString& testFile, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("node"));
    KX_REQUIRE_PEER(!program.isEmpty(), "node");
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(program, QStringList { QStringLiteral(KESTRIX_SOURCE_DIR "/tests/webcart/node/") + testFile } + args);
    KX_REQUIRE_PEER(node.waitForStarted(120000), "node") << node.errorString().toStdString();
    ASSERT_TRUE(node.waitForFinished(300000)) << "node did not finish " << testFile.toStdString();
    const QString output = QString::fromUtf8(node.readAll());
    EXPECT_EQ(node.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(node.exitCode(), 0) << output.toStdString();
}

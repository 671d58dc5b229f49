// kestrix-orderbench: times the order scripts' check of an order on the server. It writes the order scripts and price
// rules of a store that sells 1,000 items (flat shipping, sales tax, the fee, a discount tier and a coupon) into a
// temporary folder, then has PHP check a posted cart of all 1,000 items many times and prints the median time of one
// check, against the goal of 50 ms.
//
// Usage: kestrix-orderbench [ROUNDS]      (needs php on the path; ROUNDS defaults to 200)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "sitekit/SiteRun.h"

namespace {

constexpr int kItems = 1000;

// Builds the posted cart of every item once, then checks it ROUNDS times and prints the median and the slowest.
const char kDriver[] = R"php(<?php
require __DIR__ . '/orderkit.php';
$rounds = (int)($argv[1] ?? 200);
$_SERVER['REQUEST_METHOD'] = 'POST';
$_POST = array('n' => array(), 'c' => array(), 'q' => array(), 'd' => array());
$goods = 0;
for ($i = 0; $i < %1; $i++) {
    $_POST['n'][$i] = (string)(1000 + $i);
    $_POST['d'][$i] = 'Item ' . $i;
    $_POST['c'][$i] = sprintf('%d.%02d', 1 + $i % 50, $i % 100);
    $_POST['q'][$i] = (string)(1 + $i % 3);
    $goods += (100 * (1 + $i % 50) + $i % 100) * (1 + $i % 3);
}
$_POST['orderedtotal'] = '%1';
$_POST['X1'] = '';
$_POST['X3'] = 'ground';
$_POST['X4'] = '0';
// The server's own figures, so that the check passes: fee, discount, tax and shipping as the rules give them.
$out = array();
$items = kx_read_items();
$problem = '';
$priced = kx_price_rules($problem);
$priced['rules']['adhoc'] = kx_adhoc_items();
kx_check_order($items, $priced['rules'], $priced['items'], $out);
$_POST['total'] = kx_money($out['total']);
$_POST['shiptotal'] = kx_money($out['shipping']);
$_POST['saletotal'] = kx_money($out['tax']);
$_POST['pftotal'] = kx_money($out['fee']);
$_POST['pdiscount'] = kx_money($out['discount']);
$times = array();
for ($r = 0; $r < $rounds; $r++) {
    $start = hrtime(true);
    $items = kx_read_items();
    $refusal = kx_check_posted_order($items, $out);
    $times[] = (hrtime(true) - $start) / 1e6;
    if ($refusal !== '') {
        fwrite(STDERR, "the check refused the cart: $refusal\n");
        exit(1);
    }
}
sort($times);
printf("%d items, %d rounds: median %.2f ms, slowest %.2f ms (goal: under 50 ms)\n", count($items), $rounds,
    $times[intdiv(count($times), 2)], end($times));
)php";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty()) {
        std::fprintf(stderr, "php is not on the path\n");
        return 2;
    }
    QTemporaryDir folder;
    App.KCr = QStringLiteral("\r");
    prefs.outputFolder = folder.path();
    prefs.BevelPHPEmail = true;
    prefs.oneship = prefs.GroundBox = true;
    prefs.S1Text = QStringLiteral("7.50");
    prefs.SalesBox = true;
    prefs.SalesValue = QStringLiteral("6.25");
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("1.50");
    shoppingcart.Discount = shoppingcart.DiscountType3 = true;
    shoppingcart.discountstart1 = QStringLiteral("100");
    shoppingcart.DiscountLevel1 = QStringLiteral("5");
    shoppingcart.discountstart2 = QStringLiteral("1000");
    shoppingcart.DiscountLevel2 = QStringLiteral("7.5");
    // The order script checks the orders against the items the run's pages sold.
    SiteRun site = SiteRun::forOneWriter();
    SiteRun::PriceList sold;
    for (int i = 0; i < kItems; ++i)
        sold.pricedItems.insert(QString::number(1000 + i),
            { QStringLiteral("%1.%2").arg(1 + i % 50).arg(i % 100, 2, 10, QLatin1Char('0')), QStringLiteral("0"),
                QStringLiteral("Item %1").arg(i) });
    sold.pricedItemsFolder = prefs.outputFolder;
    site.setPrices(std::move(sold));
    ShoppingcartProcessing::CreatePHPemail(site);

    QFile driver(folder.filePath(QStringLiteral("bench.php")));
    if (!driver.open(QIODevice::WriteOnly))
        return 2;
    driver.write(QString::fromLatin1(kDriver).arg(kItems).toUtf8());
    driver.close();
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(php, { driver.fileName(), argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("200") });
    run.waitForFinished(-1);
    return run.exitCode();
}

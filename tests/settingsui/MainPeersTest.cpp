// What the site properties window stores, run by real peers: the simple login typed into the window and saved,
// served by PHP's own server; the database statements the window shows, run on a private MariaDB.

#include "MainTestSupport.h"

#include "orderscripts/Peers.h"
#include "support/PhpServer.h"
#include "support/RequirePeer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// Runs what the site properties window produces on real servers instead of comparing texts. One
// path types a password into the window, saves it, puts the resulting PHP text in front of a small
// page and posts passwords to that page over HTTP. The other takes the SQL shown in two of the
// window's text fields, runs it in a new database, then inserts an order and reads it back.
class MainPeers : public MainWindowTest { };

// Posts the login form's password field to the page and returns what it answers.
QByteArray postPassword(const QUrl& url, const QString& password)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QUrlQuery form;
    // QUrlQuery leaves a "+" alone and takes "%41" as already encoded, so the password is
    // percent-encoded first. A double quote goes out as %22 and reaches PHP as typed.
    form.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(password)));
    QNetworkReply* reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits in a local loop until the reply has finished, which makes the call synchronous. A
    // failed request ends the wait too, and the body may then be empty.
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

TEST_F(MainPeers, TheSavedLoginAdmitsExactlyItsPassword)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    PhpServer server;
    KX_REQUIRE_PEER(server.start(site.path()), "php -S");
    // The samples after the first hold characters with a meaning in PHP string literals. The last
    // one, pasted unescaped between double quotes, would end the literal and echo INJECTED.
    const QStringList passwords = { QStringLiteral("vhq"), QStringLiteral("a\"b"), QStringLiteral("$x"),
        QStringLiteral("\\"), QStringLiteral("'"), QStringLiteral("\"; echo \"INJECTED") };
    int n = 0;
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        resetToFactory();
        // Emptied so that the text found after the Save must come from this Save.
        shoppingcart.PreprocessingText.clear();
        Main& w = open();
        w.fphploginbox->click();
        w.fphploginpass->setText(password);
        ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('\n')).toStdString();
        settle();
        ASSERT_FALSE(shoppingcart.PreprocessingText.isEmpty());

        const QString page = QStringLiteral("page%1.php").arg(n++);
        QFile f(QDir(site.path()).filePath(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((shoppingcart.PreprocessingText + QStringLiteral("<p>secret page</p>")).toUtf8());
        f.close();
        const QUrl url(server.base() + QLatin1Char('/') + page);
        const QByteArray admitted = postPassword(url, password);
        EXPECT_TRUE(admitted.contains("secret page")) << admitted.toStdString();
        const QByteArray refused = postPassword(url, password + QStringLiteral("x"));
        EXPECT_FALSE(refused.contains("secret page"));
        // A page that breaks in PHP would lack the secret text as well, so the login form itself
        // must be seen.
        EXPECT_TRUE(refused.contains("Enter your password"));
        EXPECT_FALSE(admitted.contains("INJECTED") || refused.contains("INJECTED"));
    }
    EXPECT_TRUE(server.complaints().isEmpty()) << server.complaints().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainPeers, TheDatabaseStatementsRunOnMariaDb)
{
    MariaDbServer database;
    KX_REQUIRE_PEER(database.start(), "MariaDB") << database.problem().toStdString();
    Main& w = open();
    // As the merchant copies them from the page, one after the other.
    const QString script = QStringLiteral("CREATE DATABASE shop; USE shop;\n") + w.EditField1->toPlainText()
        + QLatin1Char('\n') + w.EditField2->toPlainText() + QLatin1Char('\n');
    // Creating and filling the tables should print no rows, hence the empty text. The insert below
    // is a call of its own that names the database, and its join finds a row only if
    // LAST_INSERT_ID() tied the order to the customer.
    ASSERT_EQ(database.query(script), QString());
    // A customer and the order, as the order script inserts them.
    EXPECT_EQ(database.query(QStringLiteral("INSERT INTO customers (bname, baddress, bcity, bstate, bzip, bcountry, "
                                            "bphone, bfax, bemail, sname, saddress, scity, sstate, szip, scountry, "
                                            "sphone, sfax) VALUES ('Zoë', 'Weg 1', 'Köln', '', '50667', 'DE', '', "
                                            "'', 'z@example.com', 'Zoë', 'Weg 1', 'Köln', '', '50667', 'DE', '', "
                                            "'');"
                                            "INSERT INTO orders (customer, sdesc, cost, ship, date) VALUES "
                                            "(LAST_INSERT_ID(), '1 x Tea €', '4.50', '1.00', '2026-01-02 10:00');"
                                            "SELECT o.OrderNum, c.bname, o.sdesc FROM orders o JOIN customers c ON "
                                            "c.id = o.customer;"),
                  QStringLiteral("shop")),
        QString::fromUtf8("2\tZoë\t1 x Tea €"));
}

} // namespace

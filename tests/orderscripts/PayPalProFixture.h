#pragma once

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/PayPalPro.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "Peers.h"
#include "support/TestRun.h"
#include "support/PhpServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

// One answer of a served page, redirects not followed.
struct Reply {
    int status = 0;
    QString location;
    QString body;
};

// A shopper's browser for PHP pages: keeps its cookies (the PHP session), follows no redirect by itself.
class Shopper {
public:
    Reply get(const QString& url) { return finish(m_manager.get(request(url))); }
    Reply post(const QString& url, const QList<std::pair<QString, QString>>& fields)
    {
        QUrlQuery form;
        for (const auto& [name, value] : fields)
            form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        QNetworkRequest req = request(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // As a browser posts a form of the page it shows: from the server's own origin, or as `from` says.
        if (from.isEmpty())
            req.setRawHeader("Origin", QUrl(url).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString().toUtf8());
        for (const auto& [name, value] : from)
            req.setRawHeader(name, value);
        return finish(m_manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8()));
    }
    // Keeps a cookie for the server of `url`, as a page of another host of the domain may plant one.
    void keepCookie(const QString& url, const QByteArray& name, const QByteArray& value)
    {
        m_manager.cookieJar()->setCookiesFromUrl({ QNetworkCookie(name, value) }, QUrl(url));
    }

    // The headers by which a post names the page it comes from; none: the server's own origin.
    QList<std::pair<QByteArray, QByteArray>> from;

private:
    static QNetworkRequest request(const QString& url)
    {
        QNetworkRequest req { QUrl(url) };
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return req;
    }
    static Reply finish(QNetworkReply* reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.location = QString::fromUtf8(reply->rawHeader("Location"));
        r.body = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return r;
    }

    QNetworkAccessManager m_manager;
};

// One call that reached the stand-in: the method and its fields, URL-decoded.
struct Call {
    QString method;
    QMap<QString, QString> fields;
};

// Every module at its start values, an output folder of the test's own with the PayPal Pro set's settings, and
// (for the tests that run PHP) the stand-in of the payment service and PHP serving the output folder.
class PayPalProTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        App.reset();
        testRun() = SiteRun::forOneWriter();
        App.KCr = QStringLiteral("\r");
        testNotifier().clear();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("site"));
        QDir(m_dir.path()).mkpath(QStringLiteral("standin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("sessions"));
        prefs.outputFolder = site();
        prefs.filesuffix = QStringLiteral(".html");
        prefs.FileIndexName = QStringLiteral("index");
        prefs.AfileIndexName = QStringLiteral("albums");
        prefs.TypePop = 1;
        prefs.titlefield = QStringLiteral("Shop");
        shoppingcart.bevelPaypalPro = true;
        shoppingcart.PayCurrency = QStringLiteral("EUR");
        // What the store's pages sell: item 1 at 19.99.
        SiteRun::PriceList prices = testRun().prices();
        prices.pricedItems
            = { { QStringLiteral("1"), { QStringLiteral("19.99"), QStringLiteral("0"), QStringLiteral("Mug") } } };
        prices.pricedItemsFolder = prefs.outputFolder;
        testRun().setPrices(prices);
        shoppingcart.PaypalPro_apiuser = QStringLiteral("merchant_api1.example.com");
        shoppingcart.PaypalPro_password = QStringLiteral("pw'\\$1");
        shoppingcart.PaypalPro_signature = QStringLiteral("SIG-\"x\"");
        shoppingcart.CookieName = QStringLiteral("NewKtv2");
        shoppingcart.CookiePath = QStringLiteral("/");
        shoppingcart.PHPProcessBodyText = QStringLiteral("Thank you for your order!<br>\rIf not then ");
        shoppingcart.PHPProcessBody1Text = QStringLiteral("Click Here");
        const char* captions[] = { "Visa", "Mastercard", "American Express", "Discover", "Checks", "PO", "Cash" };
        for (int i = 10; i <= 16; ++i) {
            prefs.BI[i] = true;
            shoppingcart.BIText[i] = QString::fromLatin1(captions[i - 10]);
        }
    }

    void TearDown() override
    {
        if (m_pages.port() != 0) {
            EXPECT_EQ(m_pages.complaints(), QStringList()) << "PHP complained while serving the pages";
        }
        if (m_standin.port() != 0) {
            EXPECT_EQ(m_standin.complaints(), QStringList()) << "PHP complained while serving the stand-in";
        }
    }

    QString site() const { return m_dir.filePath(QStringLiteral("site")); }
    QString path(const QString& relative) const { return site() + QLatin1Char('/') + relative; }
    QString read(const QString& relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }
    bool write(const QString& file, const QString& text) const
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    }

    // The stand-in of the service; the settings point the pages at it.
    bool startStandin()
    {
        const QString standin = m_dir.filePath(QStringLiteral("standin"));
        if (!m_standin.start(standin, { QStringLiteral(KESTRIX_TEST_DATA_DIR "/nvp-standin.php"), {}, {} }))
            return false;
        shoppingcart.PaypalPro_endpoint = m_standin.base() + QStringLiteral("/nvp");
        shoppingcart.PaypalPro_url = m_standin.base() + QStringLiteral("/webscr&cmd=_express-checkout&token=");
        return true;
    }

    // The answer the stand-in gives to `method` from now on ("Success", "Failure", "garbage", ...).
    void answer(const QString& method, const QString& mode)
    {
        m_modes.insert(method, mode);
        write(m_dir.filePath(QStringLiteral("standin/modes.json")), QString::fromUtf8(QJsonDocument(m_modes).toJson()));
    }

    QList<Call> calls() const
    {
        QList<Call> found;
        for (const QJsonObject& o : loggedRequests(m_dir.filePath(QStringLiteral("standin/requests.log")))) {
            Call c { o.value(QStringLiteral("method")).toString(), {} };
            const QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it)
                c.fields.insert(it.key(), it.value().toString());
            found << c;
        }
        return found;
    }

    // Serves the output folder; further "-d" settings may be given.
    bool startPages(const QStringList& ini = {})
    {
        QStringList all { QStringLiteral("session.save_path=") + m_dir.filePath(QStringLiteral("sessions")) };
        all << ini;
        return m_pages.start(site(), { QString(), all, {} });
    }
    QString page(const QString& relative) const { return m_pages.base() + QLatin1Char('/') + relative; }

    // Everything the sessions of the pages hold, as PHP stores it.
    QString sessionFiles() const
    {
        QString all;
        const QDir dir(m_dir.filePath(QStringLiteral("sessions")));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    // Runs PHP's command line in the output folder; its standard output and errors. The exit status goes to exitCode
    // where given; otherwise a status other than 0 (or a run that does not end) fails the test.
    QString runPhp(const QString& code, int* exitCode = nullptr) const
    {
        QProcess p;
        p.setWorkingDirectory(site());
        p.start(PhpServer::php(),
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                QStringLiteral("display_errors=1"), QStringLiteral("-d"),
                QStringLiteral("session.save_path=") + m_dir.filePath(QStringLiteral("sessions")), QStringLiteral("-r"),
                code });
        const bool finished = p.waitForFinished(300000);
        if (!finished)
            p.kill();
        const int status = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        if (exitCode)
            *exitCode = status;
        else
            EXPECT_EQ(status, 0) << "php -r " << code.toStdString() << "\n" << said.toStdString();
        return said;
    }

    QTemporaryDir m_dir;
    PhpServer m_standin;
    PhpServer m_pages;
    QJsonObject m_modes;
};

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/PreprocessSnippets.h"
#include "support/PhpServer.h"
#include "support/QtPrinters.h"

namespace {

class PreprocessSnippetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset();
        shoppingcart.reset();
        App.KCr = QStringLiteral("\r");
        shoppingcart.ShoppingCartSetPrefsOnLoad(); // the factory login code
    }
};

const QStringList kPasswords = {
    QStringLiteral("vhq"),
    QStringLiteral("a\"b"),
    QStringLiteral("$x {$y} ${z}"),
    QStringLiteral("back\\slash\\"),
    QStringLiteral("\"; system('id'); $a=\""),
    QStringLiteral("?> <?php echo 1; ?>"),
    QStringLiteral("line\r\nbreak"),
    QString::fromUtf8("Pässwört €"),
};

// Posts the password field to the page and returns what it answers.
QByteArray post(const QUrl& url, const QString& password)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(password)));
    QNetworkReply* reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

TEST_F(PreprocessSnippetsTest, ErrorReportingLines)
{
    EXPECT_EQ(PreprocessSnippets::errorReporting(),
              QStringLiteral("<?php \rerror_reporting (E_ALL);  //Turn this on for full error reporting\r?> \r"));
}

TEST_F(PreprocessSnippetsTest, EscapedPasswordHoldsNoQuoteOrLineEnd)
{
    for (const QString& password : kPasswords) {
        SCOPED_TRACE(password.toStdString());
        const QString escaped = PreprocessSnippets::phpDoubleQuoted(password);
        EXPECT_FALSE(escaped.contains(QLatin1Char('"')));
        EXPECT_FALSE(escaped.contains(QLatin1Char('\r')) || escaped.contains(QLatin1Char('\n')));
        shoppingcart.PHPloginPass = password;
        EXPECT_EQ(PreprocessSnippets::login(),
                  shoppingcart.PHPLoginText1 + escaped + shoppingcart.PHPLoginText2);
    }
}

TEST_F(PreprocessSnippetsTest, LoginAdmitsExactlyItsPasswordUnderPhp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PhpServer server;
    if (PhpServer::php().isEmpty())
        GTEST_SKIP() << "php is not installed";
    ASSERT_TRUE(server.start(dir.path()));
    int n = 0;
    for (const QString& password : kPasswords) {
        SCOPED_TRACE(password.toStdString());
        shoppingcart.PHPloginPass = password;
        const QString page = QStringLiteral("page%1.php").arg(n++);
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((PreprocessSnippets::login() + QStringLiteral("<p>secret page</p>")).toUtf8());
        f.close();
        const QUrl url(server.base() + QLatin1Char('/') + page);
        EXPECT_TRUE(post(url, password).contains("secret page"));
        const QByteArray refused = post(url, password + QStringLiteral("x"));
        EXPECT_FALSE(refused.contains("secret page"));
        EXPECT_TRUE(refused.contains("Enter your password"));
    }
    EXPECT_TRUE(server.complaints().isEmpty()) << server.complaints().join(QLatin1Char('\n')).toStdString();
}

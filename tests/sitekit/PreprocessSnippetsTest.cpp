/*
 * Checks the PHP snippets that go in front of a shop page: the error reporting lines and the
 * password login. The login code is the merchant's password, escaped, between two stored pieces of
 * PHP. One list of awkward passwords is used twice, first to compare the generated text and then
 * to post to pages run by PHP's own web server.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/PreprocessSnippets.h"
#include "sitekit/ProjectSettings.h"
#include "support/PhpServer.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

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

// Each entry has something PHP could read as more than text, such as a quote, a variable, a
// closing tag or a line break. The one ending in a backslash would otherwise escape the quote that
// closes the string.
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
        // Even a quote behind a backslash fails here, so the escaper has to write quotes in
        // another form.
        EXPECT_FALSE(escaped.contains(QLatin1Char('"')));
        EXPECT_FALSE(escaped.contains(QLatin1Char('\r')) || escaped.contains(QLatin1Char('\n')));
        shoppingcart.PHPloginPass = password;
        EXPECT_EQ(PreprocessSnippets::login(liveProject()),
            shoppingcart.PHPLoginText1 + escaped + shoppingcart.PHPLoginText2);
    }
}

TEST_F(PreprocessSnippetsTest, LoginAdmitsExactlyItsPasswordUnderPhp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PhpServer server;
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    KX_REQUIRE_PEER(server.start(dir.path()), "php -S");
    int n = 0;
    for (const QString& password : kPasswords) {
        SCOPED_TRACE(password.toStdString());
        shoppingcart.PHPloginPass = password;
        // Each password gets a page of its own, so no answer can come from the page before.
        const QString page = QStringLiteral("page%1.php").arg(n++);
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The paragraph follows the login code and is sent only if that code lets the script run
        // on.
        f.write((PreprocessSnippets::login(liveProject()) + QStringLiteral("<p>secret page</p>")).toUtf8());
        // Closing writes the buffered text to disk before the server is asked for the page.
        f.close();
        const auto post = [&](const QString& typed) {
            return server.request(QLatin1Char('/') + page, { { QStringLiteral("password"), typed } }).body;
        };
        EXPECT_TRUE(post(password).contains("secret page"));
        // One character too many must be refused, which a comparison of beginnings alone would not
        // do.
        const QByteArray refused = post(password + QStringLiteral("x"));
        EXPECT_FALSE(refused.contains("secret page"));
        EXPECT_TRUE(refused.contains("Enter your password"));
    }
    // Checked after the last request, so it covers the pages of all passwords.
    EXPECT_TRUE(server.complaints().isEmpty()) << server.complaints().join(QLatin1Char('\n')).toStdString();
}

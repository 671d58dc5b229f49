#pragma once

#include "OrderFixture.h"

#include "support/ApacheServer.h"

/**
 * The fixture's store on a host as a merchant rents one (support/ApacheServer.h): Apache with mod_php as www-data, the
 * site uploaded by root, an opcode cache that never looks at a file again, and the data folder given to PHP's user
 * as the help tells the merchant to do. Its mail goes to the capture folder.
 */
class OnApache : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        KX_REQUIRE_PEER(!python().isEmpty(), "python3"); // reads the captured mail
    }

    void TearDown() override { EXPECT_EQ(m_host.complaints(), QStringList()) << "PHP complained on the real host"; }

    // Uploads the store written into the test's folder and starts the host on it, with further PHP settings `ini`.
    void startHost(const QStringList& ini = {})
    {
        ApacheServer::Options options;
        options.ini = ini;
        KX_REQUIRE_PEER(m_host.start(m_dir.path(), options), "Apache with mod_php") << m_host.problem().toStdString();
        ASSERT_TRUE(m_host.makeWritable(QStringLiteral("orderdata")));
        // As a browser posts the store's own checkout page.
        m_host.headers = { { "Origin", m_host.base().toUtf8() } };
    }

    // A post of the checkout page with the attempt's key, also in the cart's cookie; the receipt's text.
    QString post(const PhpServer::Fields& fields, const QString& key = newKey()) const
    {
        const QByteArray cookie = shoppingcart.CookieName.toUtf8() + "_attempt=" + key.toUtf8();
        return pageText(m_host
                            .request({ QStringLiteral("/process.php"), with(fields, QStringLiteral("kx_attempt"), key),
                                false, { { "Cookie", cookie } } })
                            .body);
    }

    // The mails sent to the merchant so far, oldest first.
    QList<ParsedMail> merchantMails() const
    {
        QList<ParsedMail> found;
        for (const ParsedMail& m : parseMails(m_host.mailDir())) {
            if (m.to.contains(prefs.phpto))
                found << m;
        }
        return found;
    }

    ApacheServer m_host;
};

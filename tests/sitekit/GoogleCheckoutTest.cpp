/*
 * Checks how a cart is written, signed and placed in a Google Checkout buy button.
 * CreateGoogleCartPlaintext builds the XML, CreateGoogleSignaturexml signs it with HMAC-SHA1, and
 * CreateGoogleCartButton puts the signature in a form without the key. Merchant ID, key and
 * currency come from the global shoppingcart, which the fixture fills before each test. Published
 * vectors, xmllint and openssl provide results that don't depend on the code under test.
 */
#include "sitekit/GoogleCheckout.h"

#include "model/ShoppingCart.h"
#include "sitekit/KitFixture.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include <QTemporaryDir>

using namespace ShoppingcartBackend;

namespace {

class GoogleCheckout : public KitTest {
protected:
    void SetUp() override
    {
        // The base setup goes first, so nothing it does to shoppingcart can undo the two values
        // set next.
        KitTest::SetUp();
        shoppingcart.GoogleID = QStringLiteral("1234567890");
        shoppingcart.GoogleKey = QStringLiteral("HsYXFoZfHAqyLcCRYeH8qQ");
    }
};

QByteArray bytes(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

// The known answers of RFC 2202 for HMAC-SHA1.
TEST_F(GoogleCheckout, HmacSha1KnownAnswers)
{
    QByteArray counting;
    for (char c = 1; c <= 25; ++c)
        counting += c;
    struct Case {
        QByteArray key;
        QByteArray data;
        const char* digest;
    };
    // SHA-1 works on blocks of 64 bytes, and HMAC hashes a longer key before using it. The two
    // 80-byte keys take that path, the last one with data longer than a block as well. The
    // truncation vector is compared at its full 20 bytes.
    const Case cases[] = {
        { bytes(0x0b, 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
        { "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
        { bytes(char(0xaa), 20), bytes(char(0xdd), 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3" },
        { counting, bytes(char(0xcd), 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da" },
        { bytes(0x0c, 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04" },
        { bytes(char(0xaa), 80), "Test Using Larger Than Block-Size Key - Hash Key First",
            "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
        { bytes(char(0xaa), 80), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
            "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digest);
        EXPECT_EQ(hmacSha1(c.key, c.data).toHex(), QByteArray(c.digest));
    }
    // The signature is the Base64 form of the digest; an empty key still signs.
    EXPECT_EQ(CreateGoogleSignaturexml(QStringLiteral("Jefe"), QStringLiteral("what do ya want for nothing?")),
        QString::fromLatin1(QByteArray::fromHex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79").toBase64()));
    // A 20-byte digest makes seven Base64 groups of four characters, hence 28 whatever the key or
    // text.
    EXPECT_EQ(CreateGoogleSignaturexml(QString(), QStringLiteral("x")).size(), 28);
}

TEST_F(GoogleCheckout, CartDocumentLinesAndText)
{
    const QString plain = CreateGoogleCartPlaintext(
        SiteRun::forOneWriter(), QStringLiteral("Mug & <Cup>"), QStringLiteral("Blue mug"), QStringLiteral("9.5"));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("</checkout-shopping-cart>\r\n\r\n")));
    // The count includes the two line ends that close the document. The signature covers every
    // byte, so a changed line end changes the signature too.
    EXPECT_EQ(plain.count(QStringLiteral("\r\n")), 17);
    EXPECT_TRUE(plain.contains(QStringLiteral("\r\n        <unit-price currency=\"USD\">9.5</unit-price>\r\n")));
    EXPECT_TRUE(plain.contains(QStringLiteral("<item-name>Mug &amp; &lt;Cup&gt;</item-name>")));
    // The currency is read from shoppingcart on each call, so the next cart already shows the new
    // one.
    shoppingcart.PayCurrency = QStringLiteral("EUR");
    EXPECT_TRUE(CreateGoogleCartPlaintext(
        SiteRun::forOneWriter(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"))
                    .contains(QStringLiteral("currency=\"EUR\"")));
    // The encoded cart is the plain one in Base64, in lines of 76.
    const QString encoded = CreateGoogleCartxml(
        SiteRun::forOneWriter(), QStringLiteral("Crème"), QStringLiteral("b"), QStringLiteral("1"));
    for (const QString& line : encoded.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 76);
    // By default fromBase64 skips characters outside its alphabet, so the line breaks needn't be
    // removed first. The accented letter shows that the cart is encoded as UTF-8.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(encoded.toLatin1())),
        CreateGoogleCartPlaintext(
            SiteRun::forOneWriter(), QStringLiteral("Crème"), QStringLiteral("b"), QStringLiteral("1")));
}

TEST_F(GoogleCheckout, BuyButtonFormHoldsNoKey)
{
    const QString form = CreateGoogleCartButton(SiteRun::forOneWriter(), QStringLiteral("Mug"), QStringLiteral("Mug"),
        QStringLiteral("9.50"), QStringLiteral("BB_BuyButtonForm7"));
    // The id is the one passed in, with its number, while the name stays the same without it.
    EXPECT_TRUE(form.startsWith(QStringLiteral("<form action=\"https://checkout.google.com/cws/v2/Merchant/1234567890/"
                                               "checkout\" id=\"BB_BuyButtonForm7\" method=\"post\" "
                                               "name=\"BB_BuyButtonForm\">\n")));
    // The signature must belong to the plain cart for the same name, description and price, not to
    // its Base64 form.
    EXPECT_TRUE(form.contains(QStringLiteral("<input name=\"signature\" type=\"hidden\" value=\"")
        + CreateGoogleSignaturexml(shoppingcart.GoogleKey,
            CreateGoogleCartPlaintext(
                SiteRun::forOneWriter(), QStringLiteral("Mug"), QStringLiteral("Mug"), QStringLiteral("9.50")))
        + QStringLiteral("\" />\n")));
    EXPECT_TRUE(form.contains(QStringLiteral("src=\"https://checkout.google.com/buttons/buy.gif?merchant_id=1234567890"
                                             "&amp;w=117&amp;h=48&amp;style=white&amp;variant=text&amp;oc=en_US\"")));
    EXPECT_FALSE(form.contains(shoppingcart.GoogleKey));
    EXPECT_TRUE(form.endsWith(QStringLiteral("</form>\n")));
    // Tags are dropped and the blank they leave in front is trimmed.
    EXPECT_EQ(
        googleItemText(QStringLiteral("<img src=\"thumbnails/a.jpg\"><br> Mug Large")), QStringLiteral("Mug Large"));
}

// Independent peers: xmllint reads the cart as well-formed XML, openssl computes the same signature.
TEST_F(GoogleCheckout, PeersAgreeWithCartAndSignature)
{
    KX_REQUIRE_PEER(installed("xmllint"), "xmllint");
    KX_REQUIRE_PEER(installed("openssl"), "openssl");
    // XML 1.0 forbids the character U+0001 even as a reference, so the last name passes xmllint
    // only if the cart leaves it out.
    const QString names[]
        = { QStringLiteral("Mug"), QStringLiteral("Fish & <Chips> \"é\""), QStringLiteral("\x01odd") };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString plain = CreateGoogleCartPlaintext(SiteRun::forOneWriter(), name, name, QStringLiteral("4.25"));
        // Starting at -1 keeps a run that never sets the code from passing as success.
        int code = -1;
        QByteArray errors;
        runProgram(QStringLiteral("xmllint"), { QStringLiteral("--noout"), QStringLiteral("-") }, plain.toUtf8(), &code,
            &errors);
        EXPECT_EQ(code, 0) << errors.toStdString();
        // With -binary, openssl prints the raw digest instead of hex text, ready for the Base64
        // step below.
        const QByteArray mac = runProgramChecked(QStringLiteral("openssl"),
            { QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-hmac"), shoppingcart.GoogleKey,
                QStringLiteral("-binary") },
            plain.toUtf8());
        EXPECT_EQ(QString::fromLatin1(mac.toBase64()), CreateGoogleSignaturexml(shoppingcart.GoogleKey, plain));
    }
}

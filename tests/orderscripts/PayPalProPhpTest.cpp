// The PayPal Pro pages run by PHP: served by `php -S` against a local stand-in of the service that answers in its
// name-value format and records every call.
#include "ItemNames.h"
#include "PayPalProFixture.h"
#include "Peers.h"
#include "support/TestRun.h"

namespace {

using Fields = QList<std::pair<QString, QString>>;

// The cart page's form: the cart (three of item 1 at 19.99, as the fixture's store sells it) and its totals, the
// express checkout's own fields and the cart's checkout key.
const Fields kCartForm { { QStringLiteral("kx_attempt"), QStringLiteral("0123456789abcdef0123456789abcdef") },
    { QStringLiteral("n[0]"), QStringLiteral("1") }, { QStringLiteral("d[0]"), QStringLiteral("Mug") },
    { QStringLiteral("c[0]"), QStringLiteral("19.99") }, { QStringLiteral("q[0]"), QStringLiteral("3") },
    { QStringLiteral("orderedtotal"), QStringLiteral("1") }, { QStringLiteral("X1"), QString() },
    { QStringLiteral("X3"), QStringLiteral("0") }, { QStringLiteral("X4"), QStringLiteral("0") },
    { QStringLiteral("total"), QStringLiteral("59.97") }, { QStringLiteral("paymentAmount"), QStringLiteral("59.97") },
    { QStringLiteral("paymentType"), QStringLiteral("Sale") },
    { QStringLiteral("currencyCodeType"), QStringLiteral("USD") } };

// The cart form with one value changed.
Fields cartFormWith(const QString& name, const QString& value)
{
    Fields form = kCartForm;
    for (auto& [n, v] : form) {
        if (n == name)
            v = value;
    }
    return form;
}

} // namespace

class PayPalProPhp : public PayPalProTest {
protected:
    void SetUp() override
    {
        PayPalProTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        KX_REQUIRE_PEER(startStandin(), "php -S (the service's stand-in)");
    }

    // Writes the set, with the order scripts and price rules beside it, and serves it.
    void serve(const QStringList& ini = {})
    {
        ShoppingcartProcessing::CreatePayPalProPHP(testRun());
        ShoppingcartProcessing::CreatePHPemail(testRun());
        ASSERT_TRUE(startPages(ini));
    }

    // The express road up to the review page: the cart form's post, the service's approval, the return. The last
    // reply, or the first that did not go where the road goes. Each road is another shopper's, with a cart key of
    // its own.
    Reply toReview(Shopper& shopper, const Fields& form = kCartForm)
    {
        Fields own = form;
        for (auto& [name, value] : own) {
            if (name == QLatin1String("kx_attempt"))
                value = QStringLiteral("%1").arg(++m_shoppers, 32, 16, QLatin1Char('0'));
        }
        const Reply start = shopper.post(page(QStringLiteral("ReviewOrder.php")), own);
        if (start.status != 302 || !start.location.startsWith(shoppingcart.PaypalPro_url))
            return start;
        const Reply approved = shopper.get(start.location);
        if (approved.status != 302)
            return approved;
        m_returnAddress = approved.location;
        return shopper.get(approved.location);
    }

    // The review page's Pay button: its form posts the checkout's attempt key to the payment page.
    Reply payFromReview(Shopper& shopper, const Reply& review)
    {
        static const QRegularExpression key(QStringLiteral("name=\"kx_attempt\" value=\"([0-9a-f]{32})\""));
        return shopper.post(page(QStringLiteral("DoExpressCheckoutPayment.php")),
            { { QStringLiteral("kx_attempt"), key.match(review.body).captured(1) } });
    }

    int count(const QString& method) const
    {
        int n = 0;
        for (const Call& c : calls())
            n += c.method == method ? 1 : 0;
        return n;
    }

    QString m_returnAddress;
    int m_shoppers = 0;
};

TEST_F(PayPalProPhp, EveryPageAndTheOrderScriptPassTheLinter)
{
    prefs.SI[0] = prefs.SI[6] = true;
    ShoppingcartProcessing::CreatePayPalProPHP(testRun());
    ShoppingcartProcessing::CreatePHPemail(testRun());
    const QStringList pages { QStringLiteral("constants.php"), QStringLiteral("CallerService.php"),
        QStringLiteral("ReviewOrder.php"), QStringLiteral("DoExpressCheckoutPayment.php"),
        QStringLiteral("GetExpressCheckoutDetails.php"), QStringLiteral("APIError.php"),
        QStringLiteral("process.php") };
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        QProcess lint;
        lint.start(PhpServer::php(),
            { QStringLiteral("-d"), QStringLiteral("short_open_tag=1"), QStringLiteral("-l"), path(name) });
        EXPECT_TRUE(lint.waitForFinished(120000));
        EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().toStdString();
    }
}

TEST_F(PayPalProPhp, CredentialsAndAddressesReadBackAsTyped)
{
    const QString values[] = { QStringLiteral("it's"), QStringLiteral("back\\slash\\"), QStringLiteral("$dollar {$x}"),
        QStringLiteral("\\'mixed\\\\'"), QStringLiteral("?> <?php echo 1;"), QStringLiteral("caf\u00E9 \u20AC") };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        shoppingcart.PaypalPro_apiuser = v + QStringLiteral("-user");
        shoppingcart.PaypalPro_password = v;
        shoppingcart.PaypalPro_signature = QStringLiteral("sig-") + v;
        shoppingcart.PaypalPro_endpoint = QStringLiteral("https://api.example/nvp?") + v;
        shoppingcart.PaypalPro_url = v + QStringLiteral("&token=");
        ShoppingcartProcessing::CreatePayPalPro_constants(SiteRun::forOneWriter());
        const QString said
            = runPhp(QStringLiteral("require 'constants.php'; echo json_encode(array(API_USERNAME, "
                                    "API_PASSWORD, API_SIGNATURE, API_ENDPOINT, PAYPAL_URL, USE_PROXY));"));
        const QJsonArray got = QJsonDocument::fromJson(said.toUtf8()).array();
        ASSERT_EQ(got.size(), 6) << said.toStdString();
        EXPECT_EQ(got[0].toString(), shoppingcart.PaypalPro_apiuser);
        EXPECT_EQ(got[1].toString(), shoppingcart.PaypalPro_password);
        EXPECT_EQ(got[2].toString(), shoppingcart.PaypalPro_signature);
        EXPECT_EQ(got[3].toString(), shoppingcart.PaypalPro_endpoint);
        EXPECT_EQ(got[4].toString(), shoppingcart.PaypalPro_url);
        EXPECT_EQ(got[5].toBool(true), false);
    }
}

TEST_F(PayPalProPhp, CallerPageReadsAnswersAndAmounts)
{
    ShoppingcartProcessing::CreatePayPalProPHP(testRun());
    ShoppingcartProcessing::CreatePHPemail(testRun());
    struct Answer {
        const char* text;
        const char* json;
    };
    const Answer answers[] = {
        { "", "[]" },
        { "ACK=Success&VERSION=2%2E3", R"({"ACK":"Success","VERSION":"2.3"})" },
        { "A=b=c", R"({"A":"b=c"})" },
        { "A=1&A=2", R"({"A":"2"})" },
        { "A=1&&B=", R"({"A":"1","B":""})" },
        { "A+B=c+d%26e", R"({"A B":"c d&e"})" },
        { "<html>garbage</html>", R"({"<html>garbage</html>":""})" },
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.text);
        const QString said = runPhp(
            QStringLiteral("require 'CallerService.php'; echo json_encode(deformatNVP(%1), JSON_UNESCAPED_SLASHES);")
                .arg(QLatin1String("'") + QLatin1String(a.text) + QLatin1String("'")));
        EXPECT_EQ(said, QString::fromUtf8(a.json));
    }
    struct Amount {
        const char* posted;
        const char* currency;
        const char* sent; // "" when refused
    };
    const Amount amounts[] = {
        { "12.5", "EUR", "12.50" },
        { " 7 ", "USD", "7.00" },
        { "12.345", "USD", "12.35" },
        { "12.344", "USD", "12.34" },
        { "0.004", "USD", "" },
        { "0", "USD", "" },
        { "-1", "USD", "" },
        { "1e3", "USD", "" },
        { "1,50", "USD", "" },
        { "$5", "USD", "" },
        { "", "USD", "" },
        { "1200", "JPY", "1200" },
        { "1200.50", "JPY", "" },
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.posted);
        const QString said
            = runPhp(QStringLiteral("require 'CallerService.php'; echo nvp_amount(nvp_amount_cents('%1'), '%2');")
                         .arg(QLatin1String(a.posted), QLatin1String(a.currency)));
        EXPECT_EQ(said, QString::fromLatin1(a.sent));
    }
}

// The express road pays the store's total once, names the items to the service, and ends in the order record of
// every order: the merchant's mail with the items and the ship-to address the service gave, the shopper's copy, the
// order number, the receipt.
TEST_F(PayPalProPhp, ExpressRoadPaysOnceTheAmountFixedWhenTheCheckoutStartedAndRecordsTheOrder)
{
    prefs.phpto = QStringLiteral("orders@example.com");
    prefs.ClientEmail = true;
    for (const int i : { 0, 1, 9 })
        prefs.BI[i] = true;
    for (int i = 0; i <= 6; ++i)
        prefs.SI[i] = true;
    shoppingcart.ordernum = true;
    serve();
    Shopper shopper;
    const Reply review = toReview(shopper);
    ASSERT_EQ(review.status, 200) << review.location.toStdString() << review.body.toStdString();
    EXPECT_TRUE(review.body.contains(QStringLiteral("<td class=\"field\">Order Total:</td>\n<td>EUR 59.97</td>")));
    EXPECT_TRUE(review.body.contains(QStringLiteral("<td>1 &lt;b&gt;Main&lt;/b&gt; St</td>")));
    EXPECT_TRUE(review.body.contains(QStringLiteral("<form action=\"DoExpressCheckoutPayment.php\" method=\"post\">")));

    const QList<Call> started = calls();
    ASSERT_EQ(started.size(), 2);
    const Call& set = started[0];
    EXPECT_EQ(set.method, QStringLiteral("SetExpressCheckout"));
    EXPECT_EQ(set.fields.value(QStringLiteral("USER")), shoppingcart.PaypalPro_apiuser);
    EXPECT_EQ(set.fields.value(QStringLiteral("PWD")), shoppingcart.PaypalPro_password);
    EXPECT_EQ(set.fields.value(QStringLiteral("SIGNATURE")), shoppingcart.PaypalPro_signature);
    EXPECT_EQ(set.fields.value(QStringLiteral("VERSION")), QStringLiteral("2.3"));
    EXPECT_EQ(set.fields.value(QStringLiteral("Amt")), QStringLiteral("59.97"));
    EXPECT_EQ(set.fields.value(QStringLiteral("PAYMENTACTION")), QStringLiteral("Sale"));
    EXPECT_EQ(set.fields.value(QStringLiteral("CURRENCYCODE")), QStringLiteral("EUR")); // the setting, not the form's
    EXPECT_EQ(set.fields.value(QStringLiteral("ReturnUrl")),
        page(QStringLiteral("ReviewOrder.php?currencyCodeType=EUR&paymentType=Sale&paymentAmount=59.97")));
    EXPECT_EQ(set.fields.value(QStringLiteral("CANCELURL")), page(QStringLiteral("checkout.html")));
    // The items, for the buyer's receipt from the service: they add up to the amount.
    const QMap<QString, QString> items { { QStringLiteral("L_NAME0"), QStringLiteral("Mug") },
        { QStringLiteral("L_NUMBER0"), QStringLiteral("1") }, { QStringLiteral("L_QTY0"), QStringLiteral("3") },
        { QStringLiteral("L_AMT0"), QStringLiteral("19.99") }, { QStringLiteral("ITEMAMT"), QStringLiteral("59.97") },
        { QStringLiteral("SHIPPINGAMT"), QStringLiteral("0.00") },
        { QStringLiteral("TAXAMT"), QStringLiteral("0.00") } };
    for (auto it = items.begin(); it != items.end(); ++it)
        EXPECT_EQ(set.fields.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(started[1].method, QStringLiteral("GetExpressCheckoutDetails"));
    EXPECT_EQ(started[1].fields.value(QStringLiteral("TOKEN")), QStringLiteral("EC-1X"));

    // A plain request of the payment page pays nothing.
    EXPECT_EQ(
        shopper.get(page(QStringLiteral("DoExpressCheckoutPayment.php"))).location, QStringLiteral("checkout.html"));
    EXPECT_EQ(calls().size(), 2);
    const Reply receipt = payFromReview(shopper, review);
    ASSERT_EQ(receipt.status, 200) << receipt.location.toStdString();
    const QString shown = receipt.body;
    EXPECT_TRUE(shown.contains(QStringLiteral("PayPal transaction ID: TX3&lt;i&gt;"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Thank you for your order!"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Product 1 Mug @ cost 19.99 with 3 ordered")));
    ASSERT_EQ(calls().size(), 3);
    const Call pay = calls()[2];
    EXPECT_EQ(pay.method, QStringLiteral("DoExpressCheckoutPayment"));
    const QMap<QString, QString> expected { { QStringLiteral("TOKEN"), QStringLiteral("EC-1X") },
        { QStringLiteral("PAYERID"), QStringLiteral("PAYER42") },
        { QStringLiteral("PAYMENTACTION"), QStringLiteral("Sale") }, { QStringLiteral("AMT"), QStringLiteral("59.97") },
        { QStringLiteral("CURRENCYCODE"), QStringLiteral("EUR") },
        { QStringLiteral("IPADDRESS"), QStringLiteral("127.0.0.1") } };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(pay.fields.value(it.key()), it.value()) << it.key().toStdString();

    EXPECT_EQ(pay.fields.value(QStringLiteral("L_NAME0")), QStringLiteral("Mug"));
    EXPECT_EQ(pay.fields.value(QStringLiteral("L_QTY0")), QStringLiteral("3"));

    // The order record: the merchant's mail names the items and the ship-to address; the shopper gets a copy.
    const QStringList sent = m_pages.mails();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.filter(QStringLiteral("To: payer@example.org")).size(), 1);
    const QString mail = sent.filter(QStringLiteral("To: orders@example.com")).value(0);
    // (The fixture's store has no labels for the mail's lines.)
    EXPECT_TRUE(mail.contains(QStringLiteral("\nMug19.993\n"))) << mail.toStdString();
    EXPECT_TRUE(mail.contains(QStringLiteral("1 <b>Main</b> St"))) << mail.toStdString();
    EXPECT_TRUE(mail.contains(QStringLiteral("San Jose")));
    EXPECT_TRUE(mail.contains(QStringLiteral("Pat Payer")));
    EXPECT_TRUE(mail.contains(QStringLiteral("Order Number = 2")));
    // Paid with PayPal: the mail says so where card lines would stand, and names the service's transaction id and the
    // invoice number the payment was filed under, by which the merchant finds it.
    EXPECT_TRUE(mail.contains(QStringLiteral("PayPal\nPaid with PayPal\n") + QString(64, QLatin1Char('*'))))
        << mail.toStdString();
    const QString invoice = pay.fields.value(QStringLiteral("INVNUM"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(invoice).hasMatch()) << invoice.toStdString();
    EXPECT_TRUE(mail.contains(QStringLiteral("\nPayment Reference = PayPal transaction TX3<i>, PayPal invoice ")
        + invoice + QStringLiteral(", correlation id corr3\n")));

    // A reload (the same post again) shows the same receipt and pays, numbers and mails nothing more.
    const Reply again = payFromReview(shopper, review);
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.body.contains(QStringLiteral("PayPal transaction ID: TX3&lt;i&gt;")));
    EXPECT_EQ(calls().size(), 3);
    EXPECT_EQ(m_pages.mails().size(), 2);
    // The session keeps no secret of the merchant.
    EXPECT_FALSE(sessionFiles().contains(QStringLiteral("SIG-")));
    EXPECT_FALSE(sessionFiles().contains(QStringLiteral("pw'")));
}

// The service is told each item by the one text the store gives it, which the receipt and the merchant's mail give
// too: for a table of names (the cart's separator, markup, a tag that closes a script, a quote, an ampersand,
// accents, an emoji), its name without markup and the store's price, whatever description the cart form posts.
TEST_F(PayPalProPhp, TheServiceTheReceiptAndTheMailNameEachItemByItsOneText)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    prefs.phpto = QStringLiteral("orders@example.com");
    const Fields form
        = itemNamesOrder(testRun(), 1, kCartForm, QStringLiteral("%1.00").arg(10 * std::size(kItemNames)));
    serve();
    Shopper shopper;
    const Reply review = toReview(shopper, form);
    ASSERT_EQ(review.status, 200) << review.location.toStdString() << review.body.toStdString();
    const Reply receipt = payFromReview(shopper, review);
    ASSERT_EQ(receipt.status, 200) << receipt.location.toStdString();
    const QList<Call> made = calls();
    ASSERT_EQ(made.size(), 3);
    const QList<ParsedMail> sent = parseMails(m_pages.mailDir());
    ASSERT_EQ(sent.size(), 1) << receipt.body.toStdString();
    const QString mail = sent.first().text();
    int slot = 0;
    for (const ItemName& name : kItemNames) {
        SCOPED_TRACE(name.typed);
        const QString text = QString::fromUtf8(name.text);
        for (const Call& call : { made[0], made[2] }) {
            EXPECT_EQ(call.fields.value(QStringLiteral("L_NAME%1").arg(slot)), text) << call.method.toStdString();
            EXPECT_EQ(call.fields.value(QStringLiteral("L_AMT%1").arg(slot)), QStringLiteral("10.00"));
        }
        // (as the receipt writes text: escaped, the apostrophe too)
        const QString shown = QStringLiteral("Product %1 ").arg(++slot)
            + text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#039;"))
            + QStringLiteral(" @ cost 10.00 with 1 ordered");
        EXPECT_TRUE(receipt.body.contains(shown)) << receipt.body.toStdString();
        // (The fixture's store has no labels for the mail's lines.)
        EXPECT_TRUE(mail.contains(QLatin1Char('\n') + text + QStringLiteral("10.001\n"))) << mail.toStdString();
    }
}

// A hand-made post of the cart page's form that carries card fields and others besides: the session, which the server
// keeps, holds the cart's fields alone (items, totals, the cart's fields and key), and the express road still pays
// that cart.
TEST_F(PayPalProPhp, TheSessionKeepsOnlyTheCartOfAHandMadePost)
{
    serve();
    Fields form = kCartForm;
    form << std::pair { QStringLiteral("CCnumber"), QStringLiteral("4111111111111111") }
         << std::pair { QStringLiteral("CCpass"), QStringLiteral("9753") }
         << std::pair { QStringLiteral("CCdate"), QStringLiteral("09/2031") }
         << std::pair { QStringLiteral("BEmail"), QStringLiteral("typed@example.org") }
         << std::pair { QStringLiteral("kx_stranger"), QStringLiteral("stranger-value") };
    Shopper shopper;
    const Reply review = toReview(shopper, form);
    ASSERT_EQ(review.status, 200) << review.location.toStdString() << review.body.toStdString();
    const QString kept = sessionFiles();
    for (const char* trace : { "CCnumber", "4111111111111111", "CCpass", "9753", "CCdate", "09/2031",
             "typed@example.org", "kx_stranger", "stranger-value" })
        EXPECT_FALSE(kept.contains(QLatin1String(trace))) << trace << " is kept in the session";
    // The cart itself is kept, and paid.
    EXPECT_TRUE(kept.contains(QStringLiteral("59.97")));
    const Reply receipt = payFromReview(shopper, review);
    EXPECT_TRUE(receipt.body.contains(QStringLiteral("Thank you for your order!"))) << receipt.body.toStdString();
    EXPECT_TRUE(receipt.body.contains(QStringLiteral("Product 1 Mug @ cost 19.99 with 3 ordered")));
    EXPECT_FALSE(sessionFiles().contains(QStringLiteral("4111111111111111")));
}

TEST_F(PayPalProPhp, ReturnAddressThatChangesTheOrderIsRefused)
{
    serve();
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        { "paymentAmount=59.97", "paymentAmount=0.01" },
        { "paymentAmount=59.97", "paymentAmount=59.970" },
        { "currencyCodeType=EUR", "currencyCodeType=USD" },
        { "paymentType=Sale", "paymentType=Authorization" },
        { "&paymentAmount=59.97", "" },
        { "token=EC-", "token=EC-9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Shopper shopper;
        const Reply start = shopper.post(page(QStringLiteral("ReviewOrder.php")), kCartForm);
        const Reply approved = shopper.get(start.location);
        ASSERT_EQ(approved.status, 302);
        QString tampered = approved.location;
        ASSERT_TRUE(tampered.contains(QLatin1String(c.from)));
        tampered.replace(QLatin1String(c.from), QLatin1String(c.to));
        const Reply back = shopper.get(tampered);
        EXPECT_EQ(back.status, 302);
        EXPECT_EQ(back.location, QStringLiteral("APIError.php"));
        const Reply error = shopper.get(page(QStringLiteral("APIError.php")));
        EXPECT_TRUE(error.body.contains(QStringLiteral("does not match the order that was started")));
        // Nothing approved, nothing paid: the payment page sends the shopper back to the cart.
        const Reply pay = shopper.get(page(QStringLiteral("DoExpressCheckoutPayment.php")));
        EXPECT_EQ(pay.location, QStringLiteral("checkout.html"));
        EXPECT_EQ(count(QStringLiteral("DoExpressCheckoutPayment")), 0);
    }
    // The review page opened on its own leads through the entry page, which checks the same.
    Shopper stranger;
    const Reply direct
        = stranger.get(page(QStringLiteral("GetExpressCheckoutDetails.php?token=EC-1X&paymentAmount=1")));
    EXPECT_EQ(direct.location, QStringLiteral("ReviewOrder.php?token=EC-1X&paymentAmount=1"));
}

TEST_F(PayPalProPhp, EntryPageStartsNoCheckoutForWhatIsNoAmount)
{
    serve();
    // The checkout is for the store's own total of the posted cart: a cart whose total is no amount, or not the
    // store's, starts none.
    for (const char* amount : { "", "abc", "-5", "0", "0.00", "1e3", "1,50", "0.01" }) {
        SCOPED_TRACE(amount);
        Shopper shopper;
        const Reply start = shopper.post(page(QStringLiteral("ReviewOrder.php")),
            cartFormWith(QStringLiteral("total"), QString::fromLatin1(amount)));
        EXPECT_EQ(start.location, QStringLiteral("APIError.php"));
        EXPECT_TRUE(shopper.get(page(QStringLiteral("APIError.php"))).body.contains(QStringLiteral("the store")));
    }
    // The amount the form names for the service counts for nothing: the checkout is for the store's total.
    Shopper cheat;
    cheat.post(
        page(QStringLiteral("ReviewOrder.php")), cartFormWith(QStringLiteral("paymentAmount"), QStringLiteral("0.01")));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls()[0].fields.value(QStringLiteral("Amt")), QStringLiteral("59.97"));
    // A request that is no post of the cart page (a visit, or a post without the cart's key) starts nothing and
    // opens no session: it says so and leads back to the cart.
    for (const bool post : { false, true }) {
        SCOPED_TRACE(post ? "a post without the key" : "a visit");
        Shopper bare;
        Fields keyless = kCartForm;
        keyless.removeIf([](const auto& field) { return field.first == QLatin1String("kx_attempt"); });
        const Reply refused = post ? bare.post(page(QStringLiteral("ReviewOrder.php")), keyless)
                                   : bare.get(page(QStringLiteral("ReviewOrder.php")));
        EXPECT_EQ(refused.status, 403);
        EXPECT_TRUE(refused.location.isEmpty());
        EXPECT_TRUE(refused.body.contains(QStringLiteral("not started from the store's cart page")));
        EXPECT_TRUE(refused.body.contains(QStringLiteral("<a href=\"checkout.html\">the cart</a>")));
    }
    EXPECT_EQ(calls().size(), 1);
}

// A page of another host of the domain, which planted the cart's checkout key for the whole domain, neither starts an
// express checkout with it nor pays one the shopper approved: naming its own origin, or naming none where the browser
// says the post came from another origin of the site. The shopper's own pages go on as before.
TEST_F(PayPalProPhp, APostOfAnotherHostStartsAndPaysNothingWhateverKeyItCarries)
{
    serve();
    const QByteArray key = kCartForm.first().second.toUtf8();
    const QList<QList<std::pair<QByteArray, QByteArray>>> siblings { { { "Origin", "http://evil.example" } },
        { { "Origin", "null" }, { "Sec-Fetch-Site", "same-site" } } };
    for (const auto& sibling : siblings) {
        SCOPED_TRACE(sibling.first().second.toStdString());
        Shopper planted;
        planted.keepCookie(page(QString()), "NewKtv2_attempt", key);
        planted.from = sibling;
        const Reply refused = planted.post(page(QStringLiteral("ReviewOrder.php")), kCartForm);
        EXPECT_EQ(refused.status, 403);
        EXPECT_TRUE(refused.body.contains(QStringLiteral("not started from the store's cart page")));
    }
    EXPECT_TRUE(calls().isEmpty());

    Shopper shopper;
    const Reply review = toReview(shopper);
    ASSERT_EQ(review.status, 200) << review.location.toStdString() << review.body.toStdString();
    for (const auto& sibling : siblings) {
        SCOPED_TRACE(sibling.first().second.toStdString());
        shopper.from = sibling;
        const Reply refused = payFromReview(shopper, review);
        EXPECT_TRUE(refused.body.contains(QStringLiteral("No order was received"))) << refused.body.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("DoExpressCheckoutPayment")), 0);
    EXPECT_TRUE(m_pages.mails().isEmpty());
    shopper.from.clear();
    EXPECT_TRUE(payFromReview(shopper, review).body.contains(QStringLiteral("Thank you for your order!")));
    EXPECT_EQ(count(QStringLiteral("DoExpressCheckoutPayment")), 1);
}

TEST_F(PayPalProPhp, AnswersOtherThanSuccessEndAtTheErrorPageWithTheServicesWordsAsText)
{
    serve();
    struct Case {
        const char* method;
        const char* mode;
        bool paid;
    };
    const Case cases[] = {
        { "SetExpressCheckout", "SUCCESS", true },
        { "SetExpressCheckout", "SuccessWithWarning", false },
        { "SetExpressCheckout", "Failure", false },
        { "SetExpressCheckout", "garbage", false },
        { "GetExpressCheckoutDetails", "Failure", false },
        { "DoExpressCheckoutPayment", "Failure", false },
        // A payment made with a warning was made: its receipt shows, not an error over money taken.
        { "DoExpressCheckoutPayment", "SuccessWithWarning", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.mode);
        m_modes = {};
        answer(QString::fromLatin1(c.method), QString::fromLatin1(c.mode));
        const int paymentsBefore = count(QStringLiteral("DoExpressCheckoutPayment"));
        Shopper shopper;
        Reply last = toReview(shopper);
        if (last.status == 200)
            last = payFromReview(shopper, last);
        if (c.paid) {
            EXPECT_EQ(last.status, 200);
            EXPECT_TRUE(last.body.contains(QStringLiteral("PayPal transaction ID:")));
            continue;
        }
        EXPECT_EQ(last.status, 302);
        EXPECT_EQ(last.location, QStringLiteral("APIError.php"));
        const QString error = shopper.get(page(QStringLiteral("APIError.php"))).body;
        EXPECT_TRUE(error.contains(QStringLiteral("The PayPal API has returned an error!")));
        EXPECT_FALSE(error.contains(QStringLiteral("<script>alert")));
        EXPECT_FALSE(error.contains(QStringLiteral("<b>error")));
        if (QLatin1String(c.mode) != QLatin1String("garbage")) {
            EXPECT_TRUE(error.contains(QStringLiteral("<td>Ack:</td>\n<td>%1</td>").arg(QLatin1String(c.mode))));
            EXPECT_TRUE(
                error.contains(QStringLiteral("<td>&lt;script&gt;alert(&quot;short&quot;)&lt;/script&gt;</td>")));
            EXPECT_TRUE(error.contains(QStringLiteral("<td>Internal &lt;b&gt;error&lt;/b&gt; &amp; more</td>")));
            EXPECT_LT(error.indexOf(QStringLiteral("10001")), error.indexOf(QStringLiteral("Second message")));
        }
        // A payment that failed is not tried again by a reload: the shopper goes back to the cart.
        EXPECT_EQ(shopper.get(page(QStringLiteral("DoExpressCheckoutPayment.php"))).location,
            QStringLiteral("checkout.html"));
        EXPECT_LE(count(QStringLiteral("DoExpressCheckoutPayment")), paymentsBefore + 1);
    }
}

TEST_F(PayPalProPhp, TransferThatFailsShowsItsErrorOnceAndNeverSendsCredentialsInTheClear)
{
    struct Case {
        QString endpoint;
        const char* number; // curl's error number
    };
    const Case cases[] = {
        { QStringLiteral("http://127.0.0.1:%1/nvp").arg(PhpServer::freePort()), "7" },
        // Plain HTTP to any host but this machine is refused before a connection is made.
        { QStringLiteral("http://payments.invalid/nvp"), "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString());
        shoppingcart.PaypalPro_endpoint = c.endpoint;
        ShoppingcartProcessing::CreatePayPalPro_constants(SiteRun::forOneWriter());
        if (m_pages.port() == 0)
            serve();
        Shopper shopper;
        const Reply start = shopper.post(page(QStringLiteral("ReviewOrder.php")), kCartForm);
        EXPECT_EQ(start.location, QStringLiteral("APIError.php"));
        const QString error = shopper.get(page(QStringLiteral("APIError.php"))).body;
        EXPECT_TRUE(error.contains(QStringLiteral("<td>Error Number:</td>\n<td>%1</td>").arg(QLatin1String(c.number))))
            << error.toStdString();
        // The error page empties the session: a second look shows the service's rows, empty.
        const QString second = shopper.get(page(QStringLiteral("APIError.php"))).body;
        EXPECT_TRUE(second.contains(QStringLiteral("<td>Ack:</td>\n<td></td>")));
    }
}

TEST_F(PayPalProPhp, CallsReachOnlyAServiceWhoseCertificateAndNameCheckOut)
{
    // The stand-in behind a TLS front whose certificate names 127.0.0.1; the pages trust one authority or another.
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    KX_REQUIRE_PEER(!socat.isEmpty(), "socat");
    KX_REQUIRE_PEER(makeCertificate(m_dir.path(), QStringLiteral("service"))
            && makeCertificate(m_dir.path(), QStringLiteral("stranger")),
        "openssl");
    const int port = PhpServer::freePort();
    QProcess front;
    front.start(socat,
        { QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,verify=0,cert=%2")
                .arg(port)
                .arg(m_dir.filePath(QStringLiteral("service.pem"))),
            QStringLiteral("TCP:127.0.0.1:%1").arg(m_standin.port()) });
    KX_REQUIRE_PEER(front.waitForStarted(120000) && PhpServer::waitForPort(port), "socat (the TLS front)");

    struct Case {
        const char* host;
        const char* authority;
        bool reached;
    };
    const Case cases[] = {
        { "127.0.0.1", "service", true },
        { "127.0.0.1", "stranger", false }, // a certificate no trusted authority signed
        { "localhost", "service", false }, // a certificate for another name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.authority);
        shoppingcart.PaypalPro_endpoint = QStringLiteral("https://%1:%2/nvp").arg(QLatin1String(c.host)).arg(port);
        const QString authority = m_dir.filePath(QLatin1String(c.authority) + QStringLiteral(".crt"));
        serve({ QStringLiteral("curl.cainfo=") + authority, QStringLiteral("openssl.cafile=") + authority });
        const int before = calls().size();
        Shopper shopper;
        const Reply start = shopper.post(page(QStringLiteral("ReviewOrder.php")), kCartForm);
        EXPECT_EQ(calls().size(), before + (c.reached ? 1 : 0));
        if (c.reached) {
            EXPECT_TRUE(start.location.startsWith(shoppingcart.PaypalPro_url)) << start.location.toStdString();
        } else {
            EXPECT_EQ(start.location, QStringLiteral("APIError.php"));
            EXPECT_TRUE(shopper.get(page(QStringLiteral("APIError.php")))
                            .body.contains(QStringLiteral("<td>Error Number:</td>\n<td>60</td>")));
        }
    }
    front.terminate();
    front.waitForFinished(5000);
}

TEST_F(PayPalProPhp, ReturnAndCancelAddressesKeepTheShoppersSchemeAndFolder)
{
    prefs.outputFolder = path(QStringLiteral("shop"));
    QDir().mkpath(prefs.outputFolder);
    SiteRun::PriceList prices = testRun().prices();
    prices.pricedItemsFolder = prefs.outputFolder; // the store is built into the folder "shop"
    testRun().setPrices(prices);
    prefs.filesuffix = QStringLiteral(".php");
    const QString https = m_dir.filePath(QStringLiteral("https.php"));
    // (as a browser that reached the store over https names it as its origin)
    ASSERT_TRUE(write(https,
        QStringLiteral(
            "<?php $_SERVER['HTTPS'] = 'on'; $_SERVER['HTTP_ORIGIN'] = 'https://' . $_SERVER['HTTP_HOST'];")));
    ShoppingcartProcessing::CreatePayPalProPHP(testRun());
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(startPages({ QStringLiteral("auto_prepend_file=") + https }));
    Shopper shopper;
    shopper.post(page(QStringLiteral("shop/ReviewOrder.php?ignored=/x/y")), kCartForm);
    ASSERT_EQ(calls().size(), 1);
    const QString host = QStringLiteral("https://127.0.0.1:%1/shop/").arg(m_pages.port());
    EXPECT_EQ(calls()[0].fields.value(QStringLiteral("ReturnUrl")),
        host + QStringLiteral("ReviewOrder.php?currencyCodeType=EUR&paymentType=Sale&paymentAmount=59.97"));
    EXPECT_EQ(calls()[0].fields.value(QStringLiteral("CANCELURL")), host + QStringLiteral("checkout.php"));
}

namespace {

// An order of the checkout page with a card: one mug (item 1 at 19.99, as the fixture's store sells it).
const Fields kCardOrder { { QStringLiteral("n[0]"), QStringLiteral("1") },
    { QStringLiteral("d[0]"), QStringLiteral("Mug") }, { QStringLiteral("c[0]"), QStringLiteral("19.99") },
    { QStringLiteral("q[0]"), QStringLiteral("1") }, { QStringLiteral("orderedtotal"), QStringLiteral("1") },
    { QStringLiteral("total"), QStringLiteral("19.99") },
    { QStringLiteral("BName"), QStringLiteral("  Ann Marie Lee ") },
    { QStringLiteral("BEmail"), QStringLiteral("ann@example.org") },
    { QStringLiteral("Bill_Type"), QStringLiteral("American Express") },
    { QStringLiteral("CCnumber"), QStringLiteral("3782 822463-10005") },
    { QStringLiteral("CCdate"), QStringLiteral("7/2027") }, { QStringLiteral("CCpass"), QStringLiteral("9876") },
    { QStringLiteral("Street"), QStringLiteral("1 Elm & Oak") },
    { QStringLiteral("City"), QStringLiteral("Springfield") }, { QStringLiteral("State"), QStringLiteral("IL") },
    { QStringLiteral("Zip"), QStringLiteral("62701") } };

// The card order with one field changed ("name=value"), and an attempt key of its own.
Fields cardOrder(const QString& change, int attempt)
{
    Fields posted = kCardOrder;
    const qsizetype equals = change.indexOf(QLatin1Char('='));
    for (auto& field : posted) {
        if (equals > 0 && field.first == change.left(equals))
            field.second = change.mid(equals + 1);
    }
    posted.append({ QStringLiteral("kx_attempt"), QStringLiteral("attempt-key-%1-0123456789").arg(attempt) });
    return posted;
}

} // namespace

TEST_F(PayPalProPhp, DirectPaymentChargesOnlyCardsTheServiceKnowsAndGoesOnOnlyWhenCharged)
{
    prefs.phpto = QStringLiteral("orders@example.com");
    prefs.ClientEmail = true;
    prefs.BI[0] = prefs.BI[9] = true; // the billing section, with the shopper's address for the copy
    // The payment calls' time limit is two seconds; the stand-in's slow answer comes after four.
    QFile limits(m_dir.filePath(QStringLiteral("limits.php")));
    ASSERT_TRUE(limits.open(QIODevice::WriteOnly));
    limits.write("<?php\ndefine('KX_CONNECT_SECONDS', 2);\ndefine('KX_TOTAL_SECONDS', 2);\n");
    limits.close();
    write(m_dir.filePath(QStringLiteral("standin/delay")), QStringLiteral("4"));
    serve({ QStringLiteral("auto_prepend_file=") + limits.fileName() });
    struct Case {
        const char* mode;
        const char* change; // a field given another value, "name=value"
        bool called;
        const char* shows; // the receipt's words, or "APIError.php" for the error page
    };
    const Case cases[] = {
        { "Success", "", true, "Thank you for your order!" },
        { "SUCCESS", "CCdate=07/27", true, "Thank you for your order!" },
        // Made with a warning and naming its transaction: the order is taken.
        { "SuccessWithWarning", "", true, "Thank you for your order!" }, { "Failure", "", true, "APIError.php" },
        // An answer that cannot be read: the money may have been taken.
        { "garbage", "", true, "Your payment could not be confirmed" },
        { "Success", "Bill_Type=Checks", false, "This store takes payment by card only." },
        { "Success", "Bill_Type=Mastercard ", false, "This payment type cannot be charged to a card." },
        { "Success", "total=abc", false, "The order total is not valid." },
        { "Success", "total=0", false, "The order total is not valid." },
        // A control character in a field: refused before the call.
        { "Success", "BName=Ann \x1b Lee", false, "The order form holds a field that cannot be taken" },
        // Taken, as it was charged, and marked for the merchant.
        { "otheramount", "", true, "The payment service approved another amount than your order" },
        // The service calls it a repeat of a payment this store has no record of; no answer; a server error; no
        // answer in time: the money may have been taken.
        { "duplicate", "", true, "Your payment could not be confirmed" },
        { "empty", "", true, "Your payment could not be confirmed" },
        { "broken", "", true, "Your payment could not be confirmed" },
        { "slow", "", true, "Your payment could not be confirmed" }, // last: the stand-in is busy until it answers
    };
    int attempt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.change);
        answer(QStringLiteral("doDirectPayment"), QString::fromLatin1(c.mode));
        const int callsBefore = calls().size();
        const int mailsBefore = m_pages.mails().size();
        // The shopper's copies counted afresh, as an hour later.
        QFile::remove(path(QStringLiteral("orderdata/ordercopies.php")));
        Shopper shopper;
        const Reply r
            = shopper.post(page(QStringLiteral("process.php")), cardOrder(QString::fromLatin1(c.change), ++attempt));
        EXPECT_EQ(calls().size(), callsBefore + (c.called ? 1 : 0));
        if (QLatin1String(c.shows) == QLatin1String("APIError.php")) {
            EXPECT_EQ(r.status, 302);
            EXPECT_EQ(r.location, QStringLiteral("APIError.php"));
            EXPECT_EQ(m_pages.mails().size(), mailsBefore);
            continue;
        }
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.contains(QLatin1String(c.shows))) << r.body.toStdString();
        const bool taken = r.body.contains(QStringLiteral("Thank you for your order!"));
        const bool unknown = QLatin1String(c.shows) == QLatin1String("Your payment could not be confirmed");
        EXPECT_EQ(taken, !unknown && c.called);
        // The merchant hears of every order that was, or may have been, charged; the shopper of those taken.
        EXPECT_EQ(m_pages.mails().size(), mailsBefore + (taken ? 2 : unknown ? 1 : 0));
    }
    const Call charge = calls()[0];
    EXPECT_EQ(charge.method, QStringLiteral("doDirectPayment"));
    const QMap<QString, QString> expected { { QStringLiteral("PAYMENTACTION"), QStringLiteral("Sale") },
        { QStringLiteral("AMT"), QStringLiteral("19.99") },
        { QStringLiteral("CREDITCARDTYPE"), QStringLiteral("Amex") },
        // The card number goes with its digits only, as the shopper's blanks and dashes would be refused.
        { QStringLiteral("ACCT"), QStringLiteral("378282246310005") },
        { QStringLiteral("EXPDATE"), QStringLiteral("072027") }, { QStringLiteral("CVV2"), QStringLiteral("9876") },
        { QStringLiteral("FIRSTNAME"), QStringLiteral("Ann") }, { QStringLiteral("LASTNAME"), QStringLiteral("Lee") },
        { QStringLiteral("STREET"), QStringLiteral("1 Elm & Oak") },
        { QStringLiteral("CITY"), QStringLiteral("Springfield") }, { QStringLiteral("STATE"), QStringLiteral("IL") },
        { QStringLiteral("ZIP"), QStringLiteral("62701") }, { QStringLiteral("COUNTRYCODE"), QStringLiteral("US") },
        { QStringLiteral("CURRENCYCODE"), QStringLiteral("EUR") } };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(charge.fields.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(calls()[1].fields.value(QStringLiteral("EXPDATE")), QStringLiteral("072027"));
    // Neither the card number nor its security code is kept in the shopper's session.
    EXPECT_FALSE(sessionFiles().contains(QStringLiteral("378282246310005")));
    EXPECT_FALSE(sessionFiles().contains(QStringLiteral("9876")));
}

TEST_F(PayPalProPhp, DirectPaymentSendsTheShoppersCountryWhenTheCheckoutAsksForIt)
{
    prefs.SI[0] = prefs.SI[6] = true;
    serve();
    struct Case {
        const char* posted;
        const char* sent;
    };
    const Case cases[]
        = { { "de", "DE" }, { " Germany ", "DE" }, { "united  kingdom", "GB" }, { "", "US" }, { "Narnia", "NARNIA" } };
    int attempt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        Shopper shopper;
        Fields order = cardOrder(QString(), ++attempt);
        order.append({ QStringLiteral("Country"), QString::fromLatin1(c.posted) });
        shopper.post(page(QStringLiteral("process.php")), order);
        EXPECT_EQ(calls().last().fields.value(QStringLiteral("COUNTRYCODE")), QString::fromLatin1(c.sent));
    }
}

#pragma once

#include <QRegularExpression>
#include <QUuid>

#include "orderscripts/ShoppingcartProcessing.h"
#include "project/FactoryDefaults.h"
#include "sitekit/KitFixture.h"

#include "Peers.h"
#include "support/TestRun.h"

// The order processors a merchant can choose, as the settings say them.
enum class Processor { PhpMail, PhpPrint, AuthorizeNet, TwoCheckout, Echo, PayflowPro, PayflowLink };

// Whether text shows the test card's number: whole, or its first eight digits, with or without its blanks. Its first
// four digits alone are no sign of it, as an invoice number or a time can hold them by chance.
inline bool showsCardNumber(const QString& text)
{
    static const QRegularExpression card(QStringLiteral("4111[ -]?1111"));
    return text.contains(card);
}

inline const char* processorName(Processor p)
{
    switch (p) {
    case Processor::PhpMail:
        return "PHP mail";
    case Processor::PhpPrint:
        return "PHP print";
    case Processor::AuthorizeNet:
        return "Authorize.net";
    case Processor::TwoCheckout:
        return "2Checkout";
    case Processor::Echo:
        return "ECHO";
    case Processor::PayflowPro:
        return "Payflow Pro";
    case Processor::PayflowLink:
        return "Payflow Link";
    }
    return "";
}

/**
 * A store with the factory settings, every billing and shipping field asked for, a PHP order script for the chosen
 * processor, written into the test's output folder, which php -S serves. The card gateways are the stand-in.
 */
class OrderTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        CreateLoadSettingXMLDefault();
        App.KCr = QStringLiteral("\r");
        prefs.outputFolder = m_dir.path();
        prefs.BasicBox = true;
        PageFrame frame;
        testRun().loadCustom(frame);
        frame.headHTML = testRun().CreateHead();
        testRun().setFrame(frame);
        prefs.titlefield = QStringLiteral("My Store");
        testRun().pageTags.bodyTag = QStringLiteral("<body>");
        prefs.BI.fill(true);
        prefs.SI.fill(true);
        prefs.phpto = QStringLiteral("merchant@example.com");
        prefs.phpfrom = QStringLiteral("shop@example.com");
        prefs.phpsubject = QStringLiteral("New order");
        shoppingcart.PHPProcessBodyText = QStringLiteral("Thank you for your order!");
        shoppingcart.PHPProcessBodyfailText = QStringLiteral("Your transaction was declined.");
        // What the store sells, as a build of its pages records it, and its shipping: ground at a flat 5.00.
        SiteRun::PriceList prices = testRun().prices();
        prices.pricedItems = { { QStringLiteral("101"),
                                   { QStringLiteral("12.50"), QStringLiteral("0"), QStringLiteral("Blue mug") } },
            { QStringLiteral("205"), { QStringLiteral("4.00"), QStringLiteral("0"), QStringLiteral("Tea towel") } } };
        prices.pricedItemsFolder = prefs.outputFolder;
        testRun().setPrices(prices);
        prefs.oneship = true;
        prefs.GroundBox = true;
        prefs.twodaybox = prefs.overnightBox = prefs.zeroshipbox = false;
        prefs.S1Text = QStringLiteral("5.00");
        testNotifier().clear();
    }

    void choose(Processor p)
    {
        prefs.BevelPHPEmail = p == Processor::PhpMail;
        prefs.BevelPHPprint = p == Processor::PhpPrint;
        shoppingcart.BevelAuthorizenet = p == Processor::AuthorizeNet;
        shoppingcart.Bevel2Checkout = p == Processor::TwoCheckout;
        shoppingcart.BevelECHO = p == Processor::Echo;
        shoppingcart.BevelVeriSign = p == Processor::PayflowPro || p == Processor::PayflowLink;
        shoppingcart.VerPro = p == Processor::PayflowPro;
    }

    // Points every gateway address at the stand-in.
    void useStandIn(const GatewayStandIn& standIn)
    {
        shoppingcart.AuthorizeNetURL = standIn.url(QStringLiteral("/gateway/transact.dll"));
        shoppingcart.TwoCheckoutURL = standIn.url(QStringLiteral("/2co/buyer/purchase"));
        shoppingcart.ECHOServerURL = standIn.url(QStringLiteral("/scripts/INR200.EXE"));
        shoppingcart.VeriAddress
            = shoppingcart.VerPro ? standIn.hostAndPort() : standIn.url(QStringLiteral("/payflowlink.cfm"));
    }

    // Serves the output folder; the scripts trust the stand-in's certificate (trust) and nothing else; ini: further
    // PHP settings. Every request first runs ".limits.php" of the test's folder where a test writes one (see
    // shortLimits()). A server that did not start fails the test's assertion naming php.
    ::testing::AssertionResult serve(
        const QString& trust = {}, const QStringList& env = {}, const QStringList& ini = {})
    {
        const QString authority = trust.isEmpty() ? m_dir.filePath(QStringLiteral("none.crt")) : trust;
        QFile limits(m_dir.filePath(QStringLiteral(".limits.php")));
        if (!limits.exists() && limits.open(QIODevice::WriteOnly))
            limits.write("<?php\n");
        const QStringList settings
            = QStringList { QStringLiteral("curl.cainfo=") + authority, QStringLiteral("openssl.cafile=") + authority,
                  QStringLiteral("session.save_path=") + m_dir.filePath(QStringLiteral(".sessions")),
                  QStringLiteral("auto_prepend_file=") + limits.fileName() }
            + ini;
        QDir(m_dir.path()).mkpath(QStringLiteral(".sessions"));
        const bool started = m_server.start(
            m_dir.path(), { QString(), settings, QStringList { QStringLiteral("CURL_CA_BUNDLE=") + authority } + env });
        // As a browser posts the store's own checkout page.
        m_server.headers = { { "Origin", m_server.base().toUtf8() } };
        if (!started)
            return ::testing::AssertionFailure() << missingPeerMessage("php -S");
        return ::testing::AssertionSuccess();
    }

    // The time limits of the payment calls from the next request on: a total of `seconds` (0: the scripts' own).
    void shortLimits(int seconds)
    {
        QFile limits(m_dir.filePath(QStringLiteral(".limits.php")));
        if (limits.open(QIODevice::WriteOnly))
            limits.write(seconds == 0 ? QByteArray("<?php\n")
                                      : "<?php\ndefine('KX_CONNECT_SECONDS', " + QByteArray::number(seconds)
                        + ");\ndefine('KX_TOTAL_SECONDS', " + QByteArray::number(seconds) + ");\n");
    }

    // An order as the checkout page posts it: two items (slot 1 skipped, as for an entry of quantity 0), the totals,
    // the billing and shipping address, the payment type and the card.
    static PhpServer::Fields order()
    {
        return {
            { QStringLiteral("n[0]"), QStringLiteral("101") },
            { QStringLiteral("d[0]"), QStringLiteral("Blue mug") },
            { QStringLiteral("c[0]"), QStringLiteral("12.50") },
            { QStringLiteral("q[0]"), QStringLiteral("2") },
            { QStringLiteral("f[0]"), QStringLiteral("gift wrap") },
            { QStringLiteral("n[2]"), QStringLiteral("205") },
            { QStringLiteral("d[2]"), QStringLiteral("Tea towel") },
            { QStringLiteral("c[2]"), QStringLiteral("4.00") },
            { QStringLiteral("q[2]"), QStringLiteral("1") },
            { QStringLiteral("f[2]"), QString() },
            { QStringLiteral("orderedtotal"), QStringLiteral("3") },
            { QStringLiteral("ship_type_name"), QStringLiteral("ground") },
            { QStringLiteral("shiptotal"), QStringLiteral("5.00") },
            { QStringLiteral("saletotal"), QStringLiteral("0.00") },
            { QStringLiteral("total"), QStringLiteral("34.00") },
            { QStringLiteral("BName"), QStringLiteral("Jo Ann Smith") },
            { QStringLiteral("BCompany"), QStringLiteral("Smith & Sons") },
            { QStringLiteral("BStreet"), QStringLiteral("1 High Street") },
            { QStringLiteral("BCity"), QStringLiteral("Springfield") },
            { QStringLiteral("BState"), QStringLiteral("IL") },
            { QStringLiteral("BZip"), QStringLiteral("62701") },
            { QStringLiteral("BCountry"), QStringLiteral("US") },
            { QStringLiteral("BPhone"), QStringLiteral("555-0100") },
            { QStringLiteral("BFax"), QString() },
            { QStringLiteral("BEmail"), QStringLiteral("jo@example.org") },
            { QStringLiteral("Bill_Type"), QStringLiteral("Visa") },
            { QStringLiteral("CCnumber"), QStringLiteral("4111 1111 1111 1234") },
            { QStringLiteral("CCdate"), QStringLiteral("09/2031") },
            { QStringLiteral("CCpass"), QStringLiteral("987") },
            { QStringLiteral("Name"), QStringLiteral("Jo Ann Smith") },
            { QStringLiteral("Street"), QStringLiteral("1 High Street") },
            { QStringLiteral("City"), QStringLiteral("Springfield") },
            { QStringLiteral("State"), QStringLiteral("IL") },
            { QStringLiteral("Zip"), QStringLiteral("62701") },
            { QStringLiteral("Country"), QStringLiteral("US") },
            { QStringLiteral("Phone"), QStringLiteral("555-0100") },
            { QStringLiteral("Fax"), QString() },
            { QStringLiteral("theComments"), QStringLiteral("Leave at the door") },
        };
    }

public:
    // The fields with one value changed (or added at the end).
    static PhpServer::Fields with(PhpServer::Fields fields, const QString& name, const QString& value)
    {
        for (auto& [n, v] : fields) {
            if (n == name) {
                v = value;
                return fields;
            }
        }
        fields.append({ name, value });
        return fields;
    }

    // A checkout attempt's key as the checkout page makes one: 32 hex digits.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::Id128); }

protected:
    // Posts the fields to the order script as the checkout page does: with the key of a checkout attempt of its own
    // unless the fields carry one.
    PhpServer::Reply post(const PhpServer::Fields& fields)
    {
        for (const auto& [name, value] : fields) {
            if (name == QLatin1String("kx_attempt"))
                return m_server.request(QStringLiteral("/process.php"), fields);
        }
        return m_server.request(QStringLiteral("/process.php"), with(fields, QStringLiteral("kx_attempt"), newKey()));
    }

    // The path of name in the folder where the order scripts keep their records.
    QString data(const QString& name) const { return out(QStringLiteral("orderdata/") + name); }

    QList<ParsedMail> mails() const { return parseMails(m_server.mailDir()); }
    void forgetMails() const
    {
        QDir dir(m_server.mailDir());
        for (const QString& name : dir.entryList({ QStringLiteral("mail.*") }, QDir::Files))
            dir.remove(name);
    }

    // What php -l says of a written file: "" when it passed without a word.
    QString lint(const QString& relative) { return PhpServer::lint(out(relative)); }

    // The number an order counter ("transaction" or "ordernum") holds: its file's line after the one that exits;
    // "<not hidden>" when the file does not begin with that line, "<missing>" when there is none (no order took a
    // number yet).
    QString counter(const QString& name) const
    {
        const QString relative = QStringLiteral("orderdata/") + name + QStringLiteral(".php");
        if (!QFileInfo::exists(out(relative)))
            return QStringLiteral("<missing>");
        const QString text = QString::fromUtf8(readBytes(relative));
        const QString exitLine = QStringLiteral("<?php exit; __halt_compiler();\n");
        return text.startsWith(exitLine) ? text.mid(exitLine.size()).trimmed() : QStringLiteral("<not hidden>");
    }

    // What a script run by the command-line PHP said on its error stream besides the order scripts' own log lines
    // (an order refused for its amounts leaves one): PHP's errors, warnings, notices and deprecations.
    static QStringList cliComplaints(const QByteArray& errors)
    {
        QStringList found;
        for (const QByteArray& line : errors.split('\n')) {
            if (!line.isEmpty() && !line.startsWith("order script: "))
                found << QString::fromUtf8(line);
        }
        return found;
    }

    // The text of the receipt page without markup, its character references read, blanks run together.
    static QString pageText(const QByteArray& body)
    {
        QString text = QString::fromUtf8(body);
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        for (const auto& [entity, character] :
            { std::pair { "&#039;", "'" }, { "&quot;", "\"" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&amp;", "&" } })
            text.replace(QLatin1String(entity), QLatin1String(character));
        return text.simplified();
    }

    PhpServer m_server;
};

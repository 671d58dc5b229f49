// The order roads on a host as a merchant rents one: Apache with mod_php running as www-data, the site uploaded by
// root, an opcode cache that never looks at a file twice, directory listings on, every shopper behind one address.
// Each store runs twice: once as uploaded (PHP can write nothing of the site) and once with its data folder given to
// PHP's user, as the help tells the merchant to do.
#include "OrderFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

#include "coupons/CouponFiles.h"
#include "generator/SiteFolder.h"
#include "orderscripts/OrderRules.h"
#include "platform/OutputFolder.h"
#include "orderscripts/PayPalPro.h"
#include "platform/AppPaths.h"
#include "platform/WriteWatch.h"
#include "sitekit/AdHocRecords.h"
#include "support/ApacheServer.h"
#include "support/TestRun.h"

namespace {

const QString kThanks = QStringLiteral("Thank you for your order!");
const QString kMerchant = QStringLiteral("merchant@example.com");
const QString kCoupon = QStringLiteral("GOOD,1,5,12/31/2099");
const QString kDataFolder = QStringLiteral("orderdata");

enum class Store { Mail, Gateway, PayPalPro };

struct Road {
    Store store;
    bool writable; // the data folder given to PHP's user
};

std::string roadName(const Road& road)
{
    const char* store = road.store == Store::Mail ? "MailStore"
        : road.store == Store::Gateway            ? "GatewayStore"
                                                  : "PayPalProStore";
    return std::string(store) + (road.writable ? "DataFolderWritable" : "AsUploaded");
}
std::string roadTestName(const ::testing::TestParamInfo<Road>& info)
{
    return roadName(info.param);
}
void PrintTo(const Road& road, std::ostream* os)
{
    *os << roadName(road);
}

// The page's words that tell the shopper the store cannot take orders now and has charged nothing.
bool refusedForTheHost(const QString& page)
{
    return page.contains(QStringLiteral("cannot take"), Qt::CaseInsensitive)
        && page.contains(QStringLiteral("charged"), Qt::CaseInsensitive) && !page.contains(kThanks);
}

// The receipt's order number, or "" when the page shows none.
QString orderNumber(const QString& page)
{
    static const QRegularExpression number(QStringLiteral("Order Number = (\\d+)"));
    return number.match(page).captured(1);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The guesses an outsider would try of a digest of a path: its unkeyed digests, as hex of either case and base64.
QList<QByteArray> digestGuesses(const QString& path)
{
    QList<QByteArray> guesses;
    for (const auto algorithm :
        { QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256, QCryptographicHash::Sha512 }) {
        const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), algorithm);
        guesses << digest.toHex() << digest.toHex().toUpper() << digest.toBase64();
    }
    return guesses;
}

} // namespace

class RealHost : public OrderTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        KX_REQUIRE_PEER(!python().isEmpty(), "python3"); // reads the captured mail
        ASSERT_TRUE(m_projectDir.isValid());
        buildStore();
        if (HasFatalFailure() || IsSkipped())
            return;
        ApacheServer::Options options;
        if (m_gateway)
            options.trust = m_gateway->trustFile();
        KX_REQUIRE_PEER(m_host.start(m_dir.path(), options), "Apache with mod_php") << m_host.problem().toStdString();
        if (writable()) {
            ASSERT_TRUE(m_host.makeWritable(kDataFolder));
        }
        // As a browser posts the store's own checkout page.
        m_host.headers = { { "Origin", m_host.base().toUtf8() } };
    }

    void TearDown() override
    {
        EXPECT_EQ(m_host.complaints(), QStringList()) << "PHP complained on the real host";
        if (m_nvp) {
            EXPECT_EQ(m_nvp->complaints(), QStringList()) << "PHP complained while serving the stand-in";
        }
    }

    Store store() const { return GetParam().store; }
    bool writable() const { return GetParam().writable; }

    // The store as a build writes it: every billing and shipping field, order numbers, a copy for the shopper, a
    // coupon, and the site's list of its own files naming the project's file in the merchant's own folder.
    void buildStore()
    {
        prefs.phpto = kMerchant;
        prefs.ClientEmail = true;
        shoppingcart.ordernum = true;
        shoppingcart.CouponsEnabled = true;
        shoppingcart.couponsPath.clear();
        ASSERT_TRUE(writeFile(AppPaths::userDataFile(QStringLiteral("coupon.txt")), kCoupon.toUtf8() + "\r\n"));
        ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
        switch (store()) {
        case Store::Mail:
            choose(Processor::PhpMail);
            break;
        case Store::Gateway:
            m_gateway = std::make_unique<GatewayStandIn>();
            KX_REQUIRE_PEER(m_gateway->start(), "the gateway stand-in") << m_gateway->problem().toStdString();
            m_gateway->setMode(QStringLiteral("approve"));
            choose(Processor::AuthorizeNet);
            useStandIn(*m_gateway);
            break;
        case Store::PayPalPro: {
            m_nvpDir = std::make_unique<QTemporaryDir>();
            m_nvp = std::make_unique<PhpServer>();
            KX_REQUIRE_PEER(
                m_nvp->start(m_nvpDir->path(), { QStringLiteral(KESTRIX_TEST_DATA_DIR "/nvp-standin.php"), {}, {} }),
                "php -S (the service's stand-in)");
            choose(Processor::PhpMail);
            prefs.BevelPHPEmail = false;
            shoppingcart.bevelPaypalPro = true;
            shoppingcart.PayCurrency = QStringLiteral("USD");
            shoppingcart.PaypalPro_apiuser = QStringLiteral("merchant_api1.example.com");
            shoppingcart.PaypalPro_password = QStringLiteral("secret");
            shoppingcart.PaypalPro_signature = QStringLiteral("signature");
            shoppingcart.PaypalPro_endpoint = m_nvp->base() + QStringLiteral("/nvp");
            shoppingcart.PaypalPro_url = m_nvp->base() + QStringLiteral("/webscr&cmd=_express-checkout&token=");
            const char* captions[] = { "Visa", "Mastercard", "American Express", "Discover", "Checks", "PO", "Cash" };
            for (int i = 10; i <= 16; ++i) {
                prefs.BI[i] = true;
                shoppingcart.BIText[i] = QString::fromLatin1(captions[i - 10]);
            }
            ShoppingcartProcessing::CreatePayPalProPHP(testRun());
            break;
        }
        }
        ShoppingcartProcessing::CreatePHPemail(testRun());

        // The merchant keeps the project in a folder of their own; the build lists its files beside the site.
        QDir(m_projectDir.path()).mkpath(QStringLiteral("Merchant Stores"));
        m_projectFile = m_projectDir.filePath(QStringLiteral("Merchant Stores/Corner Shop.kestrix"));
        ASSERT_TRUE(writeFile(m_projectFile, "project"));
        prefs.albumFilePath = m_projectFile;
        QStringList written;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        ASSERT_TRUE(updateSiteFileList(liveProject(), *OutputFolder::open(m_dir.path()), written, true, FileSet()));
    }

    // What the service charged so far: the calls that reached the stand-in to take money.
    int charges() const
    {
        switch (store()) {
        case Store::Mail:
            return 0;
        case Store::Gateway:
            return int(m_gateway->requests().size());
        case Store::PayPalPro:
            return int(paypalCalls().size());
        }
        return 0;
    }
    // The amount of the last charge, as the service was told it.
    QString lastChargedAmount() const
    {
        if (store() == Store::Gateway && !m_gateway->requests().isEmpty()) {
            static const QRegularExpression amount(QStringLiteral("(?:^|&)x_amount=([^&]*)"));
            return amount.match(m_gateway->requests().last().value(QStringLiteral("body")).toString()).captured(1);
        }
        if (store() == Store::PayPalPro && !paypalCalls().isEmpty())
            return paypalCalls().last().value(QStringLiteral("AMT")).toString();
        return QString();
    }
    QList<QJsonObject> paypalCalls() const
    {
        return directPayments(m_nvpDir->filePath(QStringLiteral("requests.log")));
    }
    // The service answers after two seconds from now on (slow), or at once.
    void slowService(bool slow) const
    {
        if (m_gateway) {
            m_gateway->setDelay(2);
            m_gateway->setMode(slow ? QStringLiteral("slow") : QStringLiteral("approve"));
        }
        if (m_nvp) {
            writeFile(m_nvpDir->filePath(QStringLiteral("delay")), "2");
            writeFile(m_nvpDir->filePath(QStringLiteral("modes.json")),
                slow ? QByteArray(R"({"doDirectPayment": "slow"})") : QByteArray("{}"));
        }
    }

    // A post of the checkout page: the order with its attempt key, the key also in the cart's cookie.
    ApacheServer::Request checkout(const PhpServer::Fields& fields, const QString& key) const
    {
        const QByteArray cookie = shoppingcart.CookieName.toUtf8() + "_attempt=" + key.toUtf8();
        return { QStringLiteral("/process.php"), with(fields, QStringLiteral("kx_attempt"), key), false,
            { { "Cookie", cookie } } };
    }
    QString post(const PhpServer::Fields& fields, const QString& key) const
    {
        return pageText(m_host.request(checkout(fields, key)).body);
    }

    // The order of a shopper with the given e-mail address.
    static PhpServer::Fields orderOf(const QString& email) { return with(order(), QStringLiteral("BEmail"), email); }

    QList<ParsedMail> hostMails() const { return parseMails(m_host.mailDir()); }
    int mailsTo(const QString& address) const
    {
        int n = 0;
        for (const ParsedMail& m : hostMails())
            n += m.to.contains(address) ? 1 : 0;
        return n;
    }

    // What an order that was refused for want of a writable place left: nothing charged, nothing mailed to the
    // shopper, a page that says so.
    void expectRefusedBeforeAnyCharge(const QString& page, int chargesBefore, const QString& shopper) const
    {
        EXPECT_TRUE(refusedForTheHost(page)) << page.toStdString();
        EXPECT_EQ(charges(), chargesBefore) << "the service was called";
        EXPECT_EQ(mailsTo(shopper), 0);
    }

    // The cases of the table, run one after the other on one server; each tells its own shoppers and attempts.
    void doublePosts();
    void couponLimit();
    void shoppersBehindOneAddress();
    void changesAfterTheBuild();
    void listing();

    // Where PHP can write nothing: the merchant has been mailed once, naming the folder, and nobody else at all.
    void expectOneNoticeToTheMerchant() const
    {
        const QList<ParsedMail> sent = hostMails();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].to, QStringList { kMerchant });
        EXPECT_TRUE(sent[0].text().contains(m_host.docRoot() + QLatin1Char('/') + kDataFolder))
            << sent[0].text().toStdString();
    }

    std::unique_ptr<GatewayStandIn> m_gateway;
    std::unique_ptr<QTemporaryDir> m_nvpDir;
    std::unique_ptr<PhpServer> m_nvp;
    QTemporaryDir m_projectDir;
    QString m_projectFile;
    ApacheServer m_host;
};

// One attempt posted four times at once (two tabs, a double click) and twice more after (reloads): one charge and one
// merchant mail, every page the receipt with its order number. Where PHP can write nothing, every post is refused
// before any charge, the shopper reads why, and the merchant learns which folder to make writable.
void RealHost::doublePosts()
{
    const QString shopper = QStringLiteral("double@example.org");
    const QString key = newKey();
    const int chargesBefore = charges();
    const int merchantBefore = mailsTo(kMerchant);
    slowService(true);
    QList<ApacheServer::Request> tabs;
    for (int k = 0; k < 4; ++k)
        tabs << checkout(orderOf(shopper), key);
    QStringList pages;
    for (const PhpServer::Reply& r : m_host.requestTogether(tabs)) {
        EXPECT_EQ(r.status, 200);
        pages << pageText(r.body);
    }
    slowService(false);
    pages << post(orderOf(shopper), key) << post(orderOf(shopper), key);

    for (const QString& page : pages) {
        EXPECT_FALSE(page.contains(QStringLiteral("could not be recorded"))) << page.toStdString();
        if (writable()) {
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_EQ(orderNumber(page), orderNumber(pages.first())) << page.toStdString();
        }
    }
    if (writable()) {
        EXPECT_FALSE(orderNumber(pages.first()).isEmpty()) << pages.first().toStdString();
        EXPECT_EQ(charges(), chargesBefore + (store() == Store::Mail ? 0 : 1));
        EXPECT_EQ(mailsTo(kMerchant), merchantBefore + 1);
        EXPECT_EQ(mailsTo(shopper), 1);
    } else {
        for (const QString& page : pages)
            expectRefusedBeforeAnyCharge(page, chargesBefore, shopper);
        // The true cause, the folder and the fix, in the server's log, and once in a mail to the merchant.
        const QString log = m_host.errorLog();
        EXPECT_TRUE(log.contains(m_host.docRoot() + QLatin1Char('/') + kDataFolder)) << log.toStdString();
        EXPECT_TRUE(log.contains(ApacheServer::phpUser())) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("write"), Qt::CaseInsensitive)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("most copies"))) << "a cause that is not the true one";
        expectOneNoticeToTheMerchant();
    }
}

// Twenty-five unknown codes from one address: the good code is then answered "try later", never "invalid"; where the
// counts cannot be kept the lookup answers as without them. An order that carries the coupon the cart page redeemed
// is taken at the discounted total.
void RealHost::couponLimit()
{
    for (int k = 1; k <= 25; ++k) {
        const PhpServer::Reply r = m_host.request(
            QStringLiteral("/coupon.php"), { { QStringLiteral("value"), QStringLiteral("NOPE%1").arg(k) } }, true);
        EXPECT_EQ(r.status, 200);
        if (k == 1) {
            EXPECT_EQ(r.body.trimmed(), "invalid");
        }
        EXPECT_FALSE(r.body.contains("GOOD"));
    }
    const QString answer = QString::fromUtf8(
        m_host.request(QStringLiteral("/coupon.php"), { { QStringLiteral("value"), QStringLiteral("GOOD") } }, true)
            .body.trimmed());
    EXPECT_NE(answer, QStringLiteral("invalid"));
    if (writable()) {
        EXPECT_TRUE(answer.contains(QStringLiteral("later"), Qt::CaseInsensitive)) << answer.toStdString();
    } else {
        EXPECT_EQ(answer, kCoupon);
    }

    const QString shopper = QStringLiteral("coupon@example.org");
    const int chargesBefore = charges();
    PhpServer::Fields redeemed = orderOf(shopper);
    redeemed = with(redeemed, QStringLiteral("X4"), kCoupon);
    redeemed = with(redeemed, QStringLiteral("pdiscount"), QStringLiteral("5.00"));
    redeemed = with(redeemed, QStringLiteral("total"), QStringLiteral("29.00"));
    const QString page = post(redeemed, newKey());
    if (!writable()) {
        expectRefusedBeforeAnyCharge(page, chargesBefore, shopper);
        return;
    }
    EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
    EXPECT_EQ(mailsTo(shopper), 1);
    if (store() != Store::Mail) {
        EXPECT_EQ(charges(), chargesBefore + 1);
        EXPECT_EQ(lastChargedAmount(), QStringLiteral("29.00"));
    }
}

// Eight shoppers behind one address (a carrier's NAT, an office, the host's proxy) each get their copy; one shopper's
// fourth copy within the hour is not sent, while the order itself is taken.
void RealHost::shoppersBehindOneAddress()
{
    const int chargesBefore = charges();
    const int merchantBefore = mailsTo(kMerchant);
    for (int k = 1; k <= 8; ++k) {
        const QString shopper = QStringLiteral("shopper%1@example.org").arg(k);
        SCOPED_TRACE(shopper.toStdString());
        const QString page = post(orderOf(shopper), newKey());
        if (writable()) {
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_EQ(mailsTo(shopper), 1);
        } else {
            expectRefusedBeforeAnyCharge(page, chargesBefore, shopper);
        }
    }
    const QString first = QStringLiteral("shopper1@example.org");
    for (int k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const QString page = post(orderOf(first), newKey());
        if (writable()) {
            EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
            EXPECT_EQ(mailsTo(first), std::min(k, 3));
        } else {
            expectRefusedBeforeAnyCharge(page, chargesBefore, first);
        }
    }
    if (writable()) {
        EXPECT_EQ(mailsTo(kMerchant), merchantBefore + 11);
        EXPECT_EQ(charges(), chargesBefore + (store() == Store::Mail ? 0 : 11));
    }
}

// An ad hoc item and a coupon made after the site has taken orders (so the opcode cache holds every script it ran)
// count at once, as soon as their files are uploaded.
void RealHost::changesAfterTheBuild()
{
    // An order with a coupon first, so that the server has compiled everything an order runs, the ad hoc items' file
    // and the coupon lookup included.
    const QString earlier
        = post(with(with(with(orderOf(QStringLiteral("early@example.org")), QStringLiteral("X4"), kCoupon),
                        QStringLiteral("pdiscount"), QStringLiteral("5.00")),
                   QStringLiteral("total"), QStringLiteral("29.00")),
            newKey());
    EXPECT_EQ(earlier.contains(kThanks), writable()) << earlier.toStdString();

    recordAdHocItem(
        { QStringLiteral("900"), QStringLiteral("Gift voucher"), QStringLiteral("7.25"), QStringLiteral("0"), false });
    ASSERT_EQ(ShoppingcartProcessing::publishAdHocItems(SiteRun::forOneWriter()),
        ShoppingcartProcessing::AdHocPublished::Sellable);
    const QString late = QStringLiteral("LATE,1,8,12/31/2099");
    ASSERT_TRUE(writeFile(AppPaths::userDataFile(QStringLiteral("coupon.txt")),
        (kCoupon + QStringLiteral("\r\n") + late + QStringLiteral("\r\n")).toUtf8()));
    ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
    ASSERT_TRUE(m_host.upload(m_dir.path()));

    PhpServer::Fields voucher;
    for (const auto& [name, value] : orderOf(QStringLiteral("adhoc@example.org"))) {
        if (!QRegularExpression(QStringLiteral("^[ndcqf]\\[")).match(name).hasMatch())
            voucher.append({ name, value });
    }
    voucher = with(voucher, QStringLiteral("n[0]"), QStringLiteral("900"));
    voucher = with(voucher, QStringLiteral("d[0]"), QStringLiteral("Gift voucher"));
    voucher = with(voucher, QStringLiteral("c[0]"), QStringLiteral("7.25"));
    voucher = with(voucher, QStringLiteral("q[0]"), QStringLiteral("1"));
    voucher = with(voucher, QStringLiteral("orderedtotal"), QStringLiteral("1"));
    voucher = with(voucher, QStringLiteral("total"), QStringLiteral("12.25"));
    int chargesBefore = charges();
    QString page = post(voucher, newKey());
    if (writable()) {
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Gift voucher"))) << page.toStdString();
        if (store() != Store::Mail) {
            EXPECT_EQ(charges(), chargesBefore + 1);
            EXPECT_EQ(lastChargedAmount(), QStringLiteral("12.25"));
        }
    } else {
        expectRefusedBeforeAnyCharge(page, chargesBefore, QStringLiteral("adhoc@example.org"));
    }

    // The new coupon: the lookup knows it (where this address has used up its lookups, it is asked to try later),
    // and an order that redeemed it is taken at its discount.
    const QString answer = QString::fromUtf8(
        m_host.request(QStringLiteral("/coupon.php"), { { QStringLiteral("value"), QStringLiteral("LATE") } }, true)
            .body.trimmed());
    EXPECT_EQ(answer, writable() ? QStringLiteral("later") : late);
    chargesBefore = charges();
    page = post(with(with(with(orderOf(QStringLiteral("late@example.org")), QStringLiteral("X4"), late),
                         QStringLiteral("pdiscount"), QStringLiteral("8.00")),
                    QStringLiteral("total"), QStringLiteral("26.00")),
        newKey());
    if (!writable()) {
        expectRefusedBeforeAnyCharge(page, chargesBefore, QStringLiteral("late@example.org"));
        return;
    }
    EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
    if (store() != Store::Mail) {
        EXPECT_EQ(charges(), chargesBefore + 1);
        EXPECT_EQ(lastChargedAmount(), QStringLiteral("26.00"));
    }
}

// After orders, coupon lookups and refusals: no folder the scripts write is listed, no file they wrote shows its
// content, they wrote nowhere but their data folder, and the site's file list holds no trace of the merchant's own
// folders.
void RealHost::listing()
{
    const QString shopper = QStringLiteral("listing@example.org");
    const QString page = post(orderOf(shopper), newKey());
    EXPECT_EQ(page.contains(kThanks), writable()) << page.toStdString();
    post(with(orderOf(shopper), QStringLiteral("total"), QStringLiteral("1.00")), newKey()); // refused by the check
    for (const char* code : { "NOPE", "GOOD" })
        m_host.request(QStringLiteral("/coupon.php"), { { QStringLiteral("value"), QLatin1String(code) } }, true);

    const QDir root(m_host.docRoot());
    QStringList folders { kDataFolder };
    QStringList written; // what the scripts wrote: files that are not the uploaded site's
    QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        if (it.fileInfo().isDir()) {
            if (!QFileInfo(out(relative)).isDir() || relative.startsWith(kDataFolder + QLatin1Char('/')))
                folders << relative;
        } else if (!QFileInfo::exists(out(relative)) || fileBytes(out(relative)) != fileBytes(it.filePath())) {
            written << relative;
        }
    }
    folders.removeDuplicates();
    if (writable()) {
        EXPECT_TRUE(std::any_of(written.cbegin(), written.cend(), [](const QString& file) {
            return file.startsWith(kDataFolder + QStringLiteral("/attempts/"));
        })) << written.join(QLatin1Char(' ')).toStdString();
    } else {
        EXPECT_EQ(written, QStringList());
    }

    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const PhpServer::Reply r = m_host.request(QLatin1Char('/') + folder + QLatin1Char('/'), {}, true);
        EXPECT_FALSE(r.body.contains("Index of")) << r.body.toStdString();
        for (const QString& name :
            QDir(root.filePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(r.body.contains(name.toUtf8())) << name.toStdString() << " listed";
    }
    for (const QString& file : written) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.startsWith(kDataFolder + QLatin1Char('/'))) << "written outside the data folder";
        const QByteArray bytes = fileBytes(root.filePath(file));
        if (QFileInfo(file).fileName() == QStringLiteral("index.html")) {
            EXPECT_FALSE(bytes.contains(".php")) << "an index that names files";
            continue;
        }
        // A mark the scripts keep of an attempt is an empty file: it shows nothing, however it is served.
        if (bytes.isEmpty())
            continue;
        EXPECT_TRUE(bytes.startsWith("<?php exit; __halt_compiler();")) << bytes.left(80).toStdString();
        const PhpServer::Reply r = m_host.request(QLatin1Char('/') + file, {}, true);
        for (const QByteArray& line : bytes.split('\n').mid(1)) {
            if (line.trimmed().size() >= 4) {
                EXPECT_FALSE(r.body.contains(line.trimmed())) << "served: " << line.toStdString();
            }
        }
    }

    // The site's list of its own files: the build wrote one; served, it names no folder of the merchant's and holds
    // no digest of the project's path that a guesser could test.
    ASSERT_TRUE(QFileInfo::exists(out(QStringLiteral("kestrix-files.json"))));
    const PhpServer::Reply list = m_host.request(QStringLiteral("/kestrix-files.json"), {}, true);
    const QString canonical = QFileInfo(m_projectFile).canonicalFilePath();
    for (const QString& path : { m_projectFile, canonical }) {
        EXPECT_FALSE(list.body.contains(QFileInfo(path).path().toUtf8()));
        for (const QByteArray& guess : digestGuesses(path))
            EXPECT_FALSE(list.body.contains(guess)) << "an unkeyed digest of " << path.toStdString();
    }
    EXPECT_FALSE(list.body.contains("Merchant Stores"));
}

// The table: each store, as uploaded and with its data folder made writable, on one server for all its cases.
TEST_P(RealHost, OrderRoads)
{
    {
        SCOPED_TRACE("one attempt posted again and again");
        doublePosts();
    }
    {
        SCOPED_TRACE("the coupon limit");
        couponLimit();
    }
    {
        SCOPED_TRACE("shoppers behind one address");
        shoppersBehindOneAddress();
    }
    {
        SCOPED_TRACE("an ad hoc item and a coupon after the build");
        changesAfterTheBuild();
    }
    {
        SCOPED_TRACE("listings and served files");
        listing();
    }
    if (!writable()) {
        SCOPED_TRACE("the merchant's notice");
        expectOneNoticeToTheMerchant();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RealHost,
    ::testing::Values(Road { Store::Mail, false }, Road { Store::Mail, true }, Road { Store::Gateway, false },
        Road { Store::Gateway, true }, Road { Store::PayPalPro, false }, Road { Store::PayPalPro, true }),
    roadTestName);

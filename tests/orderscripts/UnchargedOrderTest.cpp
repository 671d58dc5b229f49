// The stores that charge nothing themselves: the order goes to the merchant by mail (plain, or encrypted with GnuPG
// for a merchant who charges the card by hand), or a card store lets a payment type through that needs no card. A
// worker ended while it mails such an order, or after, leaves one order under one number: its reloads show the receipt
// and mail nothing again, and the merchant hears of what the ended worker may not have told, once.
#include "AttemptFixture.h"

#include <pwd.h>

namespace {

enum class Store { MailOrder, GnuPGMail, NonCardType };

// Where the worker is ended: while the merchant's mail is under way (its program goes with it, having sent nothing);
// once the mail program took the merchant's mail, before the script heard back; or once the mail went and was
// recorded, while the order waits to be kept in the spool (its database could not be reached), before the order's
// record is finished.
enum class Point { DuringTheMail, AfterTheMail, BeforeTheFinalSave };

struct UnchargedCell {
    Store store;
    Point point;
    Host host;
    bool otherFirst = false; // another shopper's order comes before the reloads
};

std::string cellName(const UnchargedCell& c)
{
    return std::string(c.store == Store::MailOrder ? "MailOrder"
                   : c.store == Store::GnuPGMail   ? "GnuPGMail"
                                                   : "NonCardType")
        + (c.point == Point::DuringTheMail       ? "_DuringTheMail"
                : c.point == Point::AfterTheMail ? "_AfterTheMail"
                                                 : "_BeforeTheFinalSave")
        + (c.host == Host::Apache ? "_OnApache" : "_OnPhpS") + (c.otherFirst ? "_OtherOrderFirst" : "");
}

void PrintTo(const UnchargedCell& c, std::ostream* out)
{
    *out << cellName(c);
}

/**
 * The merchant's GnuPG key pair, made in a key ring of its own: the store encrypts to its copy of the ring (given to
 * the web server's user where the store runs on Apache), the merchant decrypts with another copy. Every agent the
 * rings started is stopped with the object.
 */
class MerchantKeyRing {
public:
    ~MerchantKeyRing()
    {
        for (const QString& ring : { own(), store() })
            runProgram(
                m_gpgconf, { QStringLiteral("--homedir"), ring, QStringLiteral("--kill"), QStringLiteral("all") });
    }

    // Makes the key pair; the store's copy belongs to the web server's user where webUser. false (why in problem())
    // where gpg is missing or fails.
    bool make(bool webUser)
    {
        m_gpg = QStandardPaths::findExecutable(QStringLiteral("gpg"));
        m_gpgconf = QStandardPaths::findExecutable(QStringLiteral("gpgconf"));
        if (m_gpg.isEmpty() || m_gpgconf.isEmpty() || !m_dir.isValid())
            return fail(QStringLiteral("gpg or gpgconf is not installed"));
        QDir().mkpath(own());
        QFile::setPermissions(own(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        int code = -1;
        runProgram(m_gpg,
            batch(own())
                + QStringList { QStringLiteral("--quick-gen-key"), QStringLiteral("Merchant <merchant@example.com>"),
                    QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never") },
            {}, &code);
        runProgram(m_gpgconf, { QStringLiteral("--homedir"), own(), QStringLiteral("--kill"), QStringLiteral("all") });
        if (code != 0)
            return fail(QStringLiteral("gpg made no key"));
        // The public ring alone, as a merchant uploads it.
        QDir().mkpath(store());
        for (const char* name : { "pubring.kbx", "trustdb.gpg" }) {
            if (!QFile::copy(
                    own() + QLatin1Char('/') + QLatin1String(name), store() + QLatin1Char('/') + QLatin1String(name)))
                return fail(QStringLiteral("the key ring could not be copied"));
        }
        QFile::setPermissions(
            m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(store(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (webUser) {
            const passwd* user = ::getpwnam(ApacheServer::phpUser().toLatin1().constData());
            if (!user)
                return fail(QStringLiteral("the web server's user is missing"));
            for (const QString& path :
                { store(), store() + QStringLiteral("/pubring.kbx"), store() + QStringLiteral("/trustdb.gpg") }) {
                if (::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0)
                    return fail(QStringLiteral("the key ring could not be given to the web server's user"));
            }
        }
        return true;
    }
    QString problem() const { return m_problem; }
    QString gpg() const { return m_gpg; }
    // The folder the store's settings name: its key ring is ".gnupg" in it.
    QString storeHome() const { return m_dir.filePath(QStringLiteral("store")); }

    // The text of an armoured message; "" where it cannot be decrypted.
    QString decrypt(const QString& armoured) const
    {
        const qsizetype begin = armoured.indexOf(QStringLiteral("-----BEGIN PGP MESSAGE-----"));
        const qsizetype end = armoured.indexOf(QStringLiteral("-----END PGP MESSAGE-----"));
        if (begin < 0 || end < begin)
            return QString();
        return QString::fromUtf8(runProgram(m_gpg, batch(own()) + QStringList { QStringLiteral("--decrypt") },
            armoured.mid(begin, end - begin + 25).toUtf8()));
    }

private:
    QString own() const { return m_dir.filePath(QStringLiteral("own")); }
    QString store() const { return storeHome() + QStringLiteral("/.gnupg"); }
    static QStringList batch(const QString& ring)
    {
        return { QStringLiteral("--homedir"), ring, QStringLiteral("--batch"), QStringLiteral("--pinentry-mode"),
            QStringLiteral("loopback"), QStringLiteral("--passphrase"), QString() };
    }
    bool fail(const QString& problem)
    {
        m_problem = problem;
        return false;
    }

    QTemporaryDir m_dir { QDir::tempPath() + QStringLiteral("/kx-keys-XXXXXX") };
    QString m_gpg;
    QString m_gpgconf;
    QString m_problem;
};

// A mail as the merchant or the shopper reads it: a sealed one decrypted.
struct ReadMail {
    QString subject;
    QString text;
    bool sealed = false; // encrypted to the merchant's key
    bool toMerchant = false;
};

} // namespace

class UnchargedOrderKill : public AttemptRecord, public ::testing::WithParamInterface<UnchargedCell> {
protected:
    // Every mail sent so far, oldest first, sealed ones decrypted with the merchant's key.
    QList<ReadMail> readMails(const MerchantKeyRing& keys) const
    {
        QList<ReadMail> all;
        for (const ParsedMail& m : mails()) {
            ReadMail read { m.subject, m.text(), false, m.to.contains(kMerchant) };
            if (read.text.contains(QStringLiteral("-----BEGIN PGP MESSAGE-----"))) {
                read.sealed = true;
                read.text = keys.decrypt(read.text);
            }
            all << read;
        }
        return all;
    }
    // The number an order counter of the store's data folder holds ("transaction" or "ordernum").
    QString counterOf(const QString& name) const
    {
        QFile f(dataPath(name + QStringLiteral(".php")));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll()).section(QLatin1Char('\n'), 1).trimmed();
    }
};

// Each store that charges nothing, its worker ended at each point of the table, and the server restarted; then two
// reloads of the post (Back and Submit, a reload) and another shopper's order, or that order first. The checkout is one
// order under one order number, which its reloads show with the thanks: no reload mails anything again, and no card is
// charged. The merchant has at most one order mail of it (with GnuPG: one sealed mail with the card), and where the
// ended worker may not have told them, one notice under the same number that says so; the shopper has one copy. The
// other order is another number's, told once.
TEST_P(UnchargedOrderKill, OneCheckoutIsOneOrderUnderOneNumber)
{
    const UnchargedCell c = GetParam();
    MerchantKeyRing keys;
    prefs.ClientEmail = true;
    if (c.store == Store::NonCardType) {
        choose(Processor::AuthorizeNet);
        useStandIn(*gateway());
        shoppingcart.AuthCheckBox = true;
    } else {
        choose(Processor::PhpMail);
    }
    if (c.store == Store::GnuPGMail) {
        KX_REQUIRE_PEER(keys.make(c.host == Host::Apache), "gpg (gpg, gpgconf)") << keys.problem().toStdString();
        shoppingcart.PHPSecure = true;
        shoppingcart.BuiltInEncrypt = false;
        shoppingcart.PGP = false;
        shoppingcart.PGPPath = keys.gpg();
        shoppingcart.PGPphpPath = keys.storeHome();
        shoppingcart.PGPUser = kMerchant;
    }
    if (c.point == Point::BeforeTheFinalSave) {
        shoppingcart.MYSQL = true;
        shoppingcart.MYSQLhost = QStringLiteral("/nonexistent/mysqld.sock");
        shoppingcart.MYSQLdb = shoppingcart.MYSQLuser = QStringLiteral("shop");
    }
    m_road = Road::AuthorizeNet;
    serveStore({ QStringLiteral("PHP_CLI_SERVER_WORKERS=4") }, {}, c.host);
    if (IsSkipped() || HasFatalFailure())
        return;
    answer(QStringLiteral("approve"));
    const auto orderOf = [&c](const QString& key) {
        PhpServer::Fields fields = attempt(key);
        if (c.store == Store::NonCardType) {
            fields = with(fields, QStringLiteral("Bill_Type"), QStringLiteral("Checks"));
            for (const char* name : { "CCnumber", "CCdate", "CCpass" })
                fields = with(fields, QLatin1String(name), QString());
        }
        return fields;
    };
    const QString key = newKey();

    const auto postNow = [&] { return postLater(orderOf(key)); };
    if (c.point == Point::BeforeTheFinalSave) {
        ASSERT_NO_FATAL_FAILURE(endTheWorkerAtTheSpool(key, postNow));
    } else {
        ASSERT_NO_FATAL_FAILURE(endTheWorkerAtItsMail(
            key, c.point == Point::DuringTheMail ? mailHoldMerchant() : mailHoldAfterMerchant(), postNow));
    }
    int sentBefore = 0;
    for (const ReadMail& m : readMails(keys))
        sentBefore += m.toMerchant ? 1 : 0;
    EXPECT_EQ(sentBefore, c.point == Point::DuringTheMail ? 0 : 1) << "the merchant's mail went, or did not";

    ASSERT_NO_FATAL_FAILURE(restart());
    QString other;
    if (c.otherFirst)
        other = send(orderOf(newKey()));
    const QStringList reloads { send(orderOf(key)), send(orderOf(key)) };
    if (!c.otherFirst)
        other = send(orderOf(newKey()));

    // One number, the thanks, on every reload; the other order has a number of its own.
    const QStringList shown = orderNumbers(reloads.join(QLatin1Char(' ')));
    ASSERT_EQ(shown.size(), 1) << reloads.join(QLatin1Char('\n')).toStdString();
    const QString number = shown[0];
    for (const QString& page : reloads) {
        EXPECT_TRUE(page.contains(kThanks)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Order Number = ") + number + QLatin1Char(' '))) << page.toStdString();
        EXPECT_FALSE(page.contains(kNotConfirmed)) << page.toStdString();
    }
    EXPECT_TRUE(other.contains(kThanks)) << other.toStdString();
    const QStringList otherNumbers = orderNumbers(other);
    ASSERT_EQ(otherNumbers.size(), 1) << other.toStdString();
    EXPECT_NE(otherNumbers[0], number);
    EXPECT_EQ(counterOf(QStringLiteral("ordernum")), QStringLiteral("3"));
    EXPECT_EQ(counterOf(QStringLiteral("transaction")), QStringLiteral("12"));
    EXPECT_EQ(charges(), 0);

    // The merchant: each mail of one order number; this checkout's, as the point of the table leaves them.
    QStringList subjects;
    int sealed = 0;
    int copies = 0;
    for (const ReadMail& m : readMails(keys)) {
        const QStringList named = orderNumbers(m.text);
        EXPECT_EQ(named.size(), 1) << m.subject.toStdString() << ": " << m.text.toStdString();
        if (named.value(0) == number) {
            if (m.toMerchant) {
                subjects << m.subject;
                sealed += m.sealed ? 1 : 0;
                if (m.sealed) {
                    EXPECT_TRUE(m.text.contains(QStringLiteral("Credit Card Number= 4111111111111234\n")))
                        << m.text.toStdString();
                } else {
                    EXPECT_FALSE(showsCardNumber(m.text)) << m.text.toStdString();
                }
                if (m.subject.startsWith(QStringLiteral("ORDER SCRIPT STOPPED"))) {
                    EXPECT_TRUE(m.text.contains(QStringLiteral("a mail that names the same order number is of this "
                                                               "same order, to be fulfilled once")))
                        << m.text.toStdString();
                    EXPECT_TRUE(m.text.contains(QStringLiteral("taken without a payment"))) << m.text.toStdString();
                    // A reload that reports it adds the order as it was posted again.
                    EXPECT_EQ(m.text.contains(QStringLiteral("Product 101 Blue mug")), !c.otherFirst)
                        << m.text.toStdString();
                }
            } else {
                ++copies;
                EXPECT_FALSE(m.sealed);
                EXPECT_FALSE(showsCardNumber(m.text)) << m.text.toStdString();
            }
        } else if (m.toMerchant) {
            EXPECT_EQ(m.subject, QStringLiteral("New order"));
        }
    }
    const QStringList expected = c.point == Point::DuringTheMail
        ? QStringList { QStringLiteral("ORDER SCRIPT STOPPED: New order") }
        : c.point == Point::AfterTheMail
        ? QStringList { QStringLiteral("New order"), QStringLiteral("ORDER SCRIPT STOPPED: New order") }
        : QStringList { QStringLiteral("New order") };
    EXPECT_EQ(subjects, expected);
    EXPECT_EQ(sealed, c.store == Store::GnuPGMail && c.point != Point::DuringTheMail ? 1 : 0);
    EXPECT_EQ(copies, 1);
    if (c.point != Point::BeforeTheFinalSave) {
        EXPECT_TRUE(spool().contains(QStringLiteral("ORDER SCRIPT STOPPED"))) << spool().toStdString();
    }
    EXPECT_EQ(chargeMarks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(AttemptRecord, UnchargedOrderKill,
    ::testing::Values(UnchargedCell { Store::MailOrder, Point::DuringTheMail, Host::PhpS },
        UnchargedCell { Store::MailOrder, Point::AfterTheMail, Host::PhpS },
        UnchargedCell { Store::MailOrder, Point::BeforeTheFinalSave, Host::PhpS },
        UnchargedCell { Store::GnuPGMail, Point::DuringTheMail, Host::PhpS },
        UnchargedCell { Store::GnuPGMail, Point::AfterTheMail, Host::PhpS },
        UnchargedCell { Store::GnuPGMail, Point::BeforeTheFinalSave, Host::PhpS },
        UnchargedCell { Store::NonCardType, Point::DuringTheMail, Host::PhpS },
        UnchargedCell { Store::NonCardType, Point::AfterTheMail, Host::PhpS },
        UnchargedCell { Store::NonCardType, Point::BeforeTheFinalSave, Host::PhpS },
        UnchargedCell { Store::MailOrder, Point::DuringTheMail, Host::Apache },
        UnchargedCell { Store::MailOrder, Point::AfterTheMail, Host::Apache },
        UnchargedCell { Store::GnuPGMail, Point::AfterTheMail, Host::Apache },
        UnchargedCell { Store::GnuPGMail, Point::BeforeTheFinalSave, Host::Apache },
        UnchargedCell { Store::NonCardType, Point::DuringTheMail, Host::Apache },
        UnchargedCell { Store::MailOrder, Point::DuringTheMail, Host::PhpS, true },
        UnchargedCell { Store::GnuPGMail, Point::AfterTheMail, Host::Apache, true },
        UnchargedCell { Store::NonCardType, Point::AfterTheMail, Host::PhpS, true }),
    [](const ::testing::TestParamInfo<UnchargedCell>& info) { return cellName(info.param); });

// The order mail of a payment cannot be sent (the host's mail fails for a while), and the spool keeps the order: the
// shopper reads that the store has kept it, and no one is told yet. Once mail goes again, the next order's request
// mails the merchant one notice of each payment kept so, under its number (approved, or not known), and says where it
// is kept; later requests and the order's own reloads tell no one again, and the spool keeps each order once.
TEST_F(AttemptRecord, APaymentOnlyTheSpoolKeptIsMailedToTheMerchantOnceMailGoesAgain)
{
    struct Case {
        const char* name;
        const char* answer;
        const char* subject;
        QString page;
    };
    const Case cases[] = {
        { "approved", "approve", "ORDER NOT MAILED: New order", kThanks },
        { "a payment not known", "garbage", "PAYMENT UNKNOWN: New order", kNotConfirmed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStore(Road::AuthorizeNet);
        answer(QLatin1String(c.answer));
        ASSERT_TRUE(writeFile(mailFail(), "fail"));
        const QString key = newKey();
        const QString first = send(attempt(key));
        EXPECT_TRUE(first.contains(c.page)) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("The store has kept your order and will see to it.")))
            << first.toStdString();
        const QStringList numbered = orderNumbers(first);
        ASSERT_EQ(numbered.size(), 1) << first.toStdString();
        const QString number = numbered[0];
        // Mail still fails: nothing more is tried.
        answer(QStringLiteral("approve"));
        EXPECT_TRUE(send(attempt(newKey())).contains(QStringLiteral("The store has kept your order")));
        EXPECT_TRUE(mails().isEmpty());

        QFile::remove(mailFail());
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(send(attempt(newKey())).contains(kThanks));
            const QString again = send(attempt(key));
            EXPECT_TRUE(again.contains(c.page)) << again.toStdString();
            EXPECT_TRUE(again.contains(QStringLiteral("Order Number = ") + number + QLatin1Char(' ')));
        }
        QList<ParsedMail> told;
        for (const ParsedMail& m : merchantMails()) {
            if (orderNumbers(m.text()).contains(number))
                told << m;
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].subject, QLatin1String(c.subject));
        EXPECT_TRUE(told[0].text().contains(QStringLiteral("its order mail could not be sent to you; the order is kept "
                                                           "in the order spool on the server")))
            << told[0].text().toStdString();
        EXPECT_EQ(orderNumbers(told[0].text()), QStringList { number });
        // The other order kept while mail failed, told of once too; the three after it by their order mails.
        EXPECT_EQ(merchantMails().size(), 5);
        EXPECT_EQ(merchantMails(QStringLiteral("New order")).size(), 3);
        EXPECT_EQ(spool().count(QStringLiteral("Order Number = ") + number + QLatin1Char('\n')), 1)
            << spool().toStdString();
        EXPECT_EQ(chargeMarks(), QStringList());
        EXPECT_EQ(charges(), 5);
    }
}

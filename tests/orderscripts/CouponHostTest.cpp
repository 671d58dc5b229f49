// The coupon list on a host as a merchant rents one, while PHP cannot read it: the lookup script uploaded with the
// wrong rights after PHP compiled it, or the list on the server that it names. No good code is refused for it: the
// lookup answers "later", an order that carries a coupon waits, charging nothing, and the merchant learns why from the
// error log and, once within the hour, by mail. Mended, both work again at once.
#include "OnApacheFixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include "coupons/CouponFiles.h"
#include "platform/AppPaths.h"
#include "support/TestRun.h"

namespace {

const QString kCoupon = QStringLiteral("GOOD,1,5,12/31/2099");

} // namespace

class CouponsOnRealHost : public OnApache {
protected:
    // The store takes coupons, kept in the lookup or, with `serverList`, in that file on the server.
    void startStore(const QString& serverList)
    {
        choose(Processor::PhpMail);
        shoppingcart.CouponsEnabled = true;
        shoppingcart.couponsPath = serverList;
        ASSERT_TRUE(writeFile(AppPaths::userDataFile(QStringLiteral("coupon.txt")), kCoupon.toUtf8() + "\r\n"));
        ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
        ShoppingcartProcessing::CreatePHPemail(testRun());
        startHost();
    }

    QString lookup(const QString& code) const
    {
        return QString::fromUtf8(
            m_host.request(QStringLiteral("/coupon.php"), { { QStringLiteral("value"), code } }, true).body.trimmed());
    }

    // The fixture's order with the coupon redeemed: 34.00 less 5.00.
    static PhpServer::Fields redeemed()
    {
        return with(
            with(with(order(), QStringLiteral("X4"), kCoupon), QStringLiteral("pdiscount"), QStringLiteral("5.00")),
            QStringLiteral("total"), QStringLiteral("29.00"));
    }
};

TEST_F(CouponsOnRealHost, AListPhpCannotReadRefusesNoGoodCode)
{
    // The list several stores share lies outside the site, in a folder PHP's user may enter.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    QFile::setPermissions(shared.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString serverList = shared.filePath(QStringLiteral("coupons.txt"));
    ASSERT_TRUE(writeFile(serverList, kCoupon.toUtf8() + "\r\n"));
    startStore(QString());
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString script = m_host.docRoot() + QStringLiteral("/coupon.php");
    const auto readable = [](const QString& path, bool byAll) {
        return QFile::setPermissions(path,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | (byAll ? QFileDevice::ReadGroup | QFileDevice::ReadOther : QFileDevice::Permissions()));
    };
    const struct {
        const char* name;
        std::function<void()> useIt; // the store as uploaded for the case, the lookup compiled
        QString file; // the file that loses its rights
        QString cause; // as the error log names it
    } cases[] = {
        { "the lookup uploaded with the wrong rights", [] {}, script, QStringLiteral("cannot be read") },
        { "the list on the server with the wrong rights",
            [&] {
                // The lookup, rewritten to name the list on the server, goes up as the merchant edits it there.
                const QByteArray text
                    = readBytes(QStringLiteral("coupon.php"))
                          .replace("\n$listFile = null;\n", "\n$listFile = '" + serverList.toUtf8() + "';\n");
                ASSERT_TRUE(writeFile(out(QStringLiteral("coupon.php")), text));
                ASSERT_TRUE(m_host.upload(m_dir.path()));
            },
            serverList, QStringLiteral("the coupon list ") + serverList + QStringLiteral(" cannot be read") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.useIt();
        // Compiled and kept by the opcode cache, as every script is once a shopper asked it.
        ASSERT_EQ(lookup(QStringLiteral("GOOD")), kCoupon);
        ASSERT_TRUE(readable(c.file, false));
        const int mailsBefore = int(merchantMails().size());
        EXPECT_EQ(lookup(QStringLiteral("GOOD")), QStringLiteral("later"));
        EXPECT_EQ(lookup(QStringLiteral("NOPE")), QStringLiteral("later"));
        for (int k = 0; k < 2; ++k) {
            const QString page = post(redeemed());
            EXPECT_TRUE(page.contains(QStringLiteral("The store cannot check coupons at the moment")))
                << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("Thank you for your order!")));
        }
        EXPECT_TRUE(m_host.errorLog().contains(c.cause)) << m_host.errorLog().toStdString();
        EXPECT_TRUE(m_host.errorLog().contains(ApacheServer::phpUser()));
        // One notice within the hour, whatever the cause and whichever script met it first.
        const QList<ParsedMail> mails = merchantMails();
        EXPECT_EQ(mails.size(), &c == &cases[0] ? mailsBefore + 1 : mailsBefore);
        if (&c == &cases[0] && !mails.isEmpty()) {
            EXPECT_TRUE(mails.last().subject.contains(QStringLiteral("CANNOT CHECK COUPONS")));
            EXPECT_TRUE(mails.last().text().contains(QStringLiteral("cannot be read")))
                << mails.last().text().toStdString();
        }

        ASSERT_TRUE(readable(c.file, true));
        EXPECT_EQ(lookup(QStringLiteral("GOOD")), kCoupon);
        const QString page = post(redeemed());
        EXPECT_TRUE(page.contains(QStringLiteral("Thank you for your order!"))) << page.toStdString();
        EXPECT_TRUE(merchantMails().last().text().contains(QStringLiteral("29.00")));
    }
}

#include "webcart/ShoppingcartBackend.h"

#include "cartbuttons/ButtonsForCart.h"
#include "sitekit/KitFixture.h"
#include "sitekit/OrderScriptWriters.h"
#include "sitekit/SiteOutput.h"
#include "support/TestRun.h"

#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace ShoppingcartBackend;

namespace {

class CurrentPrices : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ButtonsForCart.reset();
        orderScriptWriters() = {};
        testNotifier().clear();
    }
    void TearDown() override
    {
        orderScriptWriters() = {};
        ButtonsForCart.reset();
    }

    // Whether the page in `folder` asks the store for its current prices, and keeps what the shopper typed over its
    // showing again.
    static QString asks(const QString& folder, const QString& name)
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        const QString page = QString::fromUtf8(file.readAll());
        if (!page.contains(QStringLiteral("\"orderprices.php?n=\"")))
            return QStringLiteral("no");
        return page.contains(QStringLiteral("var priceKeepsTyped = true;")) ? QStringLiteral("keeps typed")
                                                                            : QStringLiteral("yes");
    }
};

} // namespace

// The pages ask where the order scripts that answer stand beside them: the checkout page of a store whose order
// scripts are PHP (they answer), and its cart pages unless the checkout is on another host; never the pages of a
// store with ASP, form-mail or no order script, nor pages written into a demonstration folder, which gets no script.
TEST_F(CurrentPrices, AskedWhereTheOrderScriptsStandBeside)
{
    struct Case {
        const char* name;
        std::function<void()> settings;
        bool redirected;
        const char* cartPages;
        const char* checkoutPage;
    };
    const Case cases[] = {
        { "PHP mail", [] { prefs.BevelPHPEmail = true; }, false, "yes", "keeps typed" },
        { "a card gateway", [] { shoppingcart.BevelAuthorizenet = true; }, false, "yes", "keeps typed" },
        { "PayPal Pro", [] { shoppingcart.bevelPaypalPro = true; }, false, "yes", "keeps typed" },
        { "PHP mail, the cart posted to the checkout page",
            [] {
                prefs.BevelPHPEmail = true;
                shoppingcart.FinalCheckoutPost = true;
            },
            false, "yes", "keeps typed" },
        { "PHP mail, the checkout on another host",
            [] {
                prefs.BevelPHPEmail = true;
                shoppingcart.finalCheckout = true;
                shoppingcart.FinalCheckoutPost = true;
                shoppingcart.finalURL = QStringLiteral("https://secure.example.com/checkout1.php");
            },
            false, "no", "keeps typed" },
        { "ASP mail", [] { prefs.BevelASPEmail = true; }, false, "no", "no" },
        { "form mail",
            [] {
                shoppingcart.BevelFormmail = true;
                shoppingcart.FormMailURL = QStringLiteral("https://forms.example.com/send");
            },
            false, "no", "no" },
        { "no order script", [] {}, false, "no", "no" },
        { "PHP mail, a demonstration folder", [] { prefs.BevelPHPEmail = true; }, true, "no", "no" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.BevelPHPEmail = prefs.BevelASPEmail = false;
        shoppingcart.BevelAuthorizenet = shoppingcart.bevelPaypalPro = shoppingcart.BevelFormmail = false;
        shoppingcart.finalCheckout = shoppingcart.FinalCheckoutPost = false;
        c.settings();
        QTemporaryDir folder;
        const QString written = c.redirected ? folder.path() : prefs.outputFolder;
        {
            SiteRun run = SiteRun::forOneWriter();
            if (c.redirected)
                run.writeInto(SiteOutput::redirected(folder.path()));
            CreateShoppingCartPage(run, true);
            CreateShoppingCartPage(run, false);
            CreateCheckoutPage(run, false);
        }
        EXPECT_EQ(asks(written, QStringLiteral("checkout.html")), QLatin1String(c.cartPages));
        EXPECT_EQ(asks(written, QStringLiteral("viewcart.html")), QLatin1String(c.cartPages));
        EXPECT_EQ(
            asks(written,
                shoppingcart.FinalCheckoutPost ? QStringLiteral("checkout1.php") : QStringLiteral("checkout1.html")),
            QLatin1String(c.checkoutPage));
        EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    }
}

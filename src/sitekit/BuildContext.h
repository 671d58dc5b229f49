#pragma once

#include "sitekit/PayPalLinks.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/TaxRegions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct ProjectSettings;

/**
 * The values a build works out from the project for its pages, in place of the stored settings they come from. The
 * build makes them once when it starts (forBuild) and its run carries them (SiteRun::values, read through
 * SiteRun::context()); every writer reads them there, so no writer assigns a stored setting and the project is the
 * same after a build as before. The cart pages written outside a build (the coupon window, the ad hoc sample page)
 * run with values of their own (forCartPages); a writer called on its own (a window's preview, a test of one writer)
 * reads the project's own values (ofProject).
 */
struct BuildContext {
    // Which index buttons the pages show (the stored prefs.TypePop: 0 both, 1 the index, 2 the albums); a build
    // makes the one page-set kind, 1.
    int pageSetKind = 0;
    // Products per index page (the stored prefs.spanpop, a number as text); a build puts every product on its one
    // index page.
    QString productsPerPage;

    bool showsIndexButton() const { return pageSetKind == 0 || pageSetKind == 1; }
    bool showsAlbumButton() const { return pageSetKind == 0 || pageSetKind == 2; }
    bool albumsFirst() const { return pageSetKind == 2; } // the order pages lead back to the album index
    // The album index page's name without its suffix (the stored prefs.AfileIndexName), "albums" when none is set.
    QString albumIndexName;

    // Whether the pages sell through PayPal's own buttons (the stored prefs.BevelPayPal) and whether the checkout
    // offers PayPal beside the own cart (the stored shoppingcart.PayPal2). A build of the own-cart variant of PayPal
    // (shoppingcart.PayPalAlt2) writes cart pages instead of PayPal's buttons, and its checkout offers PayPal.
    bool payPalButtons = false;
    bool payPalBesideCart = false;
    // The currency sign the pages show (the stored prefs.dollars). A build starts from the sign typed into the
    // currency field when that field is on; the cart scripts take it without the euro sign (CheckDollar), and a
    // product page goes on with the typed sign. It changes while the run goes on, as the page frame's body tags do.
    QString currencySign;
    // The shipping total the cart starts from, worked out from the shipping mode (defaultShipping).
    QString shippingDefault;
    // The line end after each row of the product and cart tables and each quantity control: the store's line end
    // for a store of ten products or fewer, nothing for a larger one (no stored setting: the project has none).
    QString rowLineEnd;
    // The border width of the product and cart tables (the stored prefs.TbBdrPop); the pages of a run have "0"
    // unless shoppingcart.ProductTableBorder is on and the width is 1 or more.
    QString tableBorder;
    // The names of the build's products, in order, once the build has made its product list: the cart's thumbnail
    // names are worked out from the whole list, once for the build instead of once a product. Empty outside a build.
    QStringList productNames;
    // The prices of the option table (the costs of the stored option table); a build sells an option without a price
    // at 0.
    std::array<QString, 30> optionCosts;

    // Code the project keeps ready-made in the form the settings windows stored and older projects carry (the
    // stored prefs.PayVC, PayWA1 and PayWA2; prefs.JSVerify; the tax region texts of the cart settings). A build
    // and the cart pages written outside one make it afresh from the plain settings, escaped for where it lands,
    // so that a caption, an account or a switch changed since the window's Save leaves nothing stale.
    PayPalLinks::Parts payPal;
    QString requiredFields; // the required-fields test, read through RequiredFields::shownScript
    TaxRegionTexts tax;

    // Texts the writers make alike for many pages of a run (the cart script's functions that every product page
    // carries), each by its name with the values it was made from: made at the first page that needs it, and made
    // anew when one of those values differs. The run's own, so another build never sees them; outside a run the
    // context is made afresh at each read, and these with it.
    struct SharedText {
        QStringList from;
        QString text;
        // A text that each page completes with parts of its own, kept as the pieces between those parts.
        QStringList pieces;
        // The same for code (the cart script's functions).
        ProgramTemplate::Code code;
        QList<ProgramTemplate::Code> codePieces;
    };
    QHash<QString, SharedText> sharedTexts;

    // The values as the project holds them.
    static BuildContext ofProject(const ProjectSettings& settings);
    // The project's values as the pages written outside a build show them (the cart pages): the code afresh, the
    // table border normalised.
    static BuildContext forCartPages(const ProjectSettings& settings);
    // What a build works out: the code afresh, the one page-set kind, every product on one page.
    static BuildContext forBuild(const ProjectSettings& settings);

    // The cart's starting shipping total for the shipping mode: "999" with the free choice of methods unless
    // there is no shipping, the first offered method's cost with one cost or a cost per number of items, "0"
    // otherwise; a plain non-negative number, as the cart scripts take it.
    static QString defaultShipping(const ProjectSettings& settings);
};

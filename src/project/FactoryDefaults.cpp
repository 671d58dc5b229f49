#include "project/FactoryDefaults.h"

#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"
#include "model/WaterVars.h"
#include "platform/Notifier.h"

#include <iterator>

const std::array<QString, 30>& factoryOptionNames()
{
    static const std::array<QString, 30> names = [] {
        const char* const sizes[] = { "4 x 6", "4 x 6 Black and White", "4 x 6 Hand Tinted", "5 x 7",
            "5 x 7 Black and White", "5 x 7 Hand Tinted", "8 x 10", "8 x 10 Black and White", "8 x 10 Hand Tinted",
            "11 x 14" };
        std::array<QString, 30> out;
        for (size_t i = 0; i < std::size(sizes); ++i)
            out[i] = QString::fromLatin1(sizes[i]);
        return out;
    }();
    return names;
}

void CreateLoadSettingXMLDefault()
{
    try {
        Prefs& p = prefs;
        ShoppingCart& sc = shoppingcart;
        for (QString* s : { &p.Rfr, &p.Ra, &p.rft, &p.Rs, &p.Hfr, &p.Ha, &p.Hft, &p.Hs, &p.FFr, &p.Fa, &p.FFt, &p.Fs })
            *s = QStringLiteral("0");
        p.TmbBdrPop = QStringLiteral("0");
        p.TbBdrPop = QStringLiteral("1");
        p.tbBdr = QStringLiteral(" border=1 ");
        p.TmbAlnPop = QStringLiteral("0");
        p.ThumbField = QStringLiteral("100");
        p.titlefield = QStringLiteral("Insert title");
        p.BGColor = QStringLiteral("FFFFFF");
        p.TextPrefColor = QStringLiteral("000000");
        p.LogoPop = QStringLiteral("0");
        p.LinkColor = QStringLiteral("000000");
        p.VLinkColor = QStringLiteral("000000");
        p.ALinkColor = QStringLiteral("000000");
        p.TableBG = QStringLiteral("FFFFFF");
        p.TitleBG = QStringLiteral("c7c7c7");
        p.dollarfieldText = QStringLiteral("$");
        p.title1field = QStringLiteral("Product");
        p.title2field = QStringLiteral("Description");
        p.title3field = QStringLiteral("Cost");
        p.title4field = QStringLiteral("Quantity");
        p.title5field = QStringLiteral("Total Cost");
        p.title6field = QStringLiteral("Shipping");
        p.SalesTitle = QStringLiteral("Sales Tax");
        p.SalesValue = QStringLiteral("0");
        p.dollars = p.dollarfieldText;
        p.FileIndexName = QStringLiteral("index");
        p.filesuffix = QStringLiteral(".html");
        p.AfileIndexName = QStringLiteral("albums");
        p.indexcreator = QStringLiteral("????");
        p.indextype1 = QStringLiteral("HTML");
        p.TextindexClick = QStringLiteral("Click on the thumbnails to view the full Size images");
        p.TextViewCart = QStringLiteral("View Cart");
        p.TextCheckout = QStringLiteral("Proceed to Checkout");
        p.TextPrevious = QStringLiteral("Previous");
        p.TextViewIndex = QStringLiteral("View Index");
        p.TextNext = QStringLiteral("Next");
        p.TextName = QStringLiteral("Name");
        p.TextEventLink = QStringLiteral("View Event");
        p.TextShipTotal = QStringLiteral("Shipping Total");
        p.TextTotal = QStringLiteral("Total Cost:");
        p.TextCheckOutDesc = QStringLiteral("Please enter your personal details and submit the order for processing.");
        p.TextComments = QStringLiteral("Please enter any comments about this site below");
        p.TextAlbumLink = QStringLiteral("View Album");
        p.RowPop = QStringLiteral("4");
        p.Ground = QStringLiteral("Ground");
        p.twoday = QStringLiteral("Two Day Air");
        p.overnight = QStringLiteral("Overnight Air");
        p.zeroshiptext = QStringLiteral("No shipping, I will pick it up");
        p.CustomLogoLink = QStringLiteral("https://www.kestrix.example/");
        p.CellAlign = QStringLiteral("Default");
        p.CellPad = QStringLiteral("none");
        p.CellSpace = QStringLiteral("none");
        p.DefaultShippingCost = QStringLiteral("0");
        p.textcartChange = QStringLiteral("Change");
        p.textcartdelete = QStringLiteral("delete");
        p.textcartemptycart = QStringLiteral("Empty Cart");
        p.textcartsubmit = QStringLiteral("Submit");
        p.textcartAddtocart = QStringLiteral("Add to cart");
        sc.salesExemptMessage = QStringLiteral("Please select the state in which you live : ");
        sc.searchbuttontext = QStringLiteral("Search");
        sc.searchtext = QStringLiteral("Search for products");
        // Placeholders on reserved example domains, so that a setting the merchant forgot posts nowhere real.
        sc.FormMailURL = QStringLiteral("http://www.yourdomain.example/formmail.cgi");
        sc.FormMailTo = QStringLiteral("orders@yourdomain.example");
        sc.FormMailToValue = QStringLiteral("recipient");
        sc.FormMailFrom = QStringLiteral("shop@yourdomain.example");
        sc.FormMailFromValue = QStringLiteral("email");
        const char* const billing[] = { "Name", "Street", "City", "State", "Zip", "Country", "Phone", "Fax", "email",
            "Visa", "Mastercard", "American Express", "Discover", "Checks", "PO", "Cash", "Bank Account", "Company",
            "Credit Card Security Code" };
        for (size_t i = 0; i < std::size(billing); ++i)
            sc.BIText[i + 1] = QString::fromUtf8(billing[i]);
        const char* const shipping[] = { "Name", "Address", "City", "State", "Zip", "Country", "Phone", "Fax" };
        for (size_t i = 0; i < std::size(shipping); ++i)
            sc.SIText[i + 1] = QString::fromUtf8(shipping[i]);
        sc.SISameBIText = QStringLiteral("Same as Billing Address");
        const std::array<QString, 30>& options = factoryOptionNames();
        for (size_t i = 0; i < 10; ++i)
            sc.fOptionField[i] = options[i];
        p.NumberAlbumImg = 32;
        p.ImgAln = QStringLiteral("<div align=\"center\"> ");
        p.ImgAlnEnd = QStringLiteral("</div>");
        p.ProductSpanningText = QStringLiteral("Products");

        sc.ShoppingCartSetPrefsOnLoad();
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateLoadSettingsXMLDefault"));
    }
}

void applyFactoryProject()
{
    const Prefs running = prefs;
    const ShoppingCart cart = shoppingcart;
    const QStringList setups = WaterVars.SavedSetupList;
    const QStringList setupTexts = WaterVars.SavedSetupListText;
    prefs.reset();
    shoppingcart.reset();
    WaterVars.reset();
    FrameVars.reset();
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
    prefs.AlbumFile = running.AlbumFile;
    prefs.albumname = running.albumname;
    prefs.albumFilePath = running.albumFilePath;
    prefs.defaultOutFolder = running.defaultOutFolder;
    prefs.defaultInFolder = running.defaultInFolder;
    prefs.LastFolderHolder = running.LastFolderHolder;
    prefs.dollars = running.dollars;
    prefs.ShowedMacWarning = running.ShowedMacWarning;
    shoppingcart.CancelEverything = cart.CancelEverything;
    WaterVars.SavedSetupList = setups;
    WaterVars.SavedSetupListText = setupTexts;
}

/*
 * Ties the tags of a project file to the settings behind them, so that one table serves both
 * saving and loading. A row pairs a tag with a getter that turns the setting into text and a
 * setter that takes the text back. makeRows builds the rows once, on the first call of
 * prefsSettingRows, and they reach into Prefs, the shared shoppingcart, App and the linked cart
 * settings. Some setters do more than store: they raise flags in prefsLoadEffects, load the logo
 * picture or switch the payment flags. The ECHO PIN passes through SecretStore both ways.
 */
#include "project/PrefsSettings.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "platform/PictureScaling.h"
#include "platform/PathCodec.h"
#include "platform/SecretStore.h"

#include <QFileInfo>
#include <QImage>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Row = SettingRow<Prefs>;
// These two limit a row to one direction: kWritten is for a row that is saved but not loaded,
// kRead for one that is loaded but not saved.
constexpr unsigned kWritten = Row::Written;
constexpr unsigned kRead = Row::Read;

// Tags made from a prefix and a number must outlive the table; they are kept here for the life of the program.
const char* keepTag(const std::string& tag)
{
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. In a vector a reallocation would move the strings, and the characters of a short
    // tag may lie inside the string object itself.
    static std::deque<std::string> tags;
    tags.push_back(tag);
    return tags.back().c_str();
}

// A text setting of the cart module.
Row cartText(const char* tag, QString ShoppingCart::*member)
{
    // The row has the type of a Prefs row but leaves its Prefs argument unused: the captured
    // member pointer is applied to the shared shoppingcart at the time of the call. Loading into a
    // separate Prefs object therefore still changes the one cart.
    return customRow<Prefs>(
        tag, [member](const Prefs&) { return shoppingcart.*member; },
        [member](Prefs&, const QString& v) { shoppingcart.*member = v; });
}

Row cartBool(const char* tag, bool ShoppingCart::*member)
{
    // Same route as cartText, with settingFromBool and settingToBool as the pair that keeps the
    // saved and the loaded form of the value in step.
    return customRow<Prefs>(
        tag, [member](const Prefs&) { return settingFromBool(shoppingcart.*member); },
        [member](Prefs&, const QString& v) { shoppingcart.*member = settingToBool(v); });
}

Row cartInt(const char* tag, int ShoppingCart::*member)
{
    return customRow<Prefs>(
        tag, [member](const Prefs&) { return settingFromInt(shoppingcart.*member); },
        [member](Prefs&, const QString& v) { shoppingcart.*member = settingToInt(v); });
}

// A tag the loader knows and swallows: the element changes nothing and does not go on to the other sections.
Row ignoredRow(const char* tag)
{
    // The getter is there because a row needs one; kRead keeps the tag out of saved files, so an
    // ignored element disappears at the next save.
    return customRow<Prefs>(
        tag, [](const Prefs&) { return QString(); }, [](Prefs&, const QString&) {}, kRead);
}

// The custom logo: the path is stored whatever happens; a picture that can be read replaces the one held.
void loadCustomLogo(Prefs& p, const QString& v)
{
    // Stored before any check, so that a project opened where the picture is missing still saves
    // the same path again.
    p.CustomLogoPath = v;
    if (v.isEmpty())
        return;
    // The native form is used for file access alone; CustomLogoPath keeps the text as the file had
    // it.
    const QString path = PathCodec::toNative(v);
    if (!QFileInfo(path).isFile())
        return;
    const QImage picture = PictureFile::probe(path).decode();
    // A null image means the decoding failed. As with the early returns above, the canvas then
    // keeps the picture it had.
    if (!picture.isNull())
        p.CustomLogoCanvas = picture;
}

// Puts the rows together section by section. The lambdas run long after this function has
// returned, so they may capture by value only, never a reference to a local.
std::vector<Row> makeRows()
{
    std::vector<Row> r;
    // Just an allocation hint: the loops below alone add 20 + 9 + 3 * 30 = 119 rows. Going past
    // 400 would do no harm, as prefsSettingRows takes the data pointer after the vector is
    // finished.
    r.reserve(400);

    // ---- Encodings and page look
    r.push_back(customRow<Prefs>(
        "outfield", [](const Prefs& p) { return p.outputFolder; },
        [](Prefs& p, const QString& v) {
            // An empty folder is stored too, but it leaves the load effect as it is.
            p.outputFolder = v;
            if (!v.isEmpty())
                prefsLoadEffects().showOutputFolderMark = true;
        }));
    r.push_back(boolRow("Regular_Bold", &Prefs::rb));
    r.push_back(boolRow("Regular_Italic", &Prefs::RI));
    r.push_back(boolRow("Regular_Underline", &Prefs::RU));
    r.push_back(boolRow("Header_Bold", &Prefs::HB));
    r.push_back(boolRow("Header_Italic", &Prefs::HI));
    r.push_back(boolRow("Header_Underline", &Prefs::HU));
    r.push_back(boolRow("Footer_Bold", &Prefs::FB));
    r.push_back(boolRow("Footer_Italic", &Prefs::FI));
    r.push_back(boolRow("Footer_Underline", &Prefs::FU));
    // An empty element means true for this setting, so it is caught before settingToBool sees the
    // text.
    r.push_back(customRow<Prefs>(
        "Basic_Template", [](const Prefs& p) { return settingFromBool(p.BasicBox); },
        [](Prefs& p, const QString& v) { p.BasicBox = v.isEmpty() ? true : settingToBool(v); }));
    r.push_back(boolRow("Custom_Template", &Prefs::CustomBox));
    r.push_back(boolRow("Use_PHP", &Prefs::phpshow));
    r.push_back(boolRow("Use_ASP", &Prefs::aspShow));
    // The third argument is the value an empty element loads as; withFactory gives the factory
    // value. They are set separately and need not agree, though in this group both are "0".
    r.push_back(textRow("Regular_Format", &Prefs::Rfr, "0").withFactory("0"));
    r.push_back(textRow("Regular_Alignment", &Prefs::Ra, "0").withFactory("0"));
    r.push_back(textRow("Regular_Font", &Prefs::rft, "0").withFactory("0"));
    r.push_back(textRow("Regular_Size", &Prefs::Rs, "0").withFactory("0"));
    r.push_back(textRow("Header_Format", &Prefs::Hfr, "0").withFactory("0"));
    r.push_back(textRow("Header_Alignment", &Prefs::Ha, "0").withFactory("0"));
    r.push_back(textRow("Header_Font", &Prefs::Hft, "0").withFactory("0"));
    r.push_back(textRow("Header_Size", &Prefs::Hs, "0").withFactory("0"));
    r.push_back(textRow("Footer_Format", &Prefs::FFr, "0").withFactory("0"));
    r.push_back(textRow("Footer_Alignment", &Prefs::Fa, "0").withFactory("0"));
    r.push_back(textRow("Footer_Font", &Prefs::FFt, "0").withFactory("0"));
    r.push_back(textRow("Footer_Size", &Prefs::Fs, "0").withFactory("0"));
    r.push_back(textRow("Images_per_Row", &Prefs::RowPop).withFactory("4"));
    r.push_back(textRow("Thumbnail_Border_Size", &Prefs::TmbBdrPop).withFactory("0"));
    r.push_back(textRow("Header_Text", &Prefs::HeaderField));
    r.push_back(textRow("Footer_Text", &Prefs::FooterField));
    r.push_back(textRow("Path_for_Background_image", &Prefs::BGIMagePath));
    r.push_back(textRow("Image_Border_Size", &Prefs::TbBdrPop).withFactory("1"));
    r.push_back(textRow("Thumbnail_Alignment", &Prefs::TmbAlnPop).withFactory("0"));
    // Tags are part of the file format and must keep their exact spelling, this one included: with
    // a changed letter, the element in projects already saved would no longer find its row.
    r.push_back(textRow("Thumbail_Size", &Prefs::ThumbField).withFactory("100"));
    r.push_back(textRow("Window_Title", &Prefs::titlefield).withFactory("Insert title"));
    r.push_back(textRow("Background_Color", &Prefs::BGColor).withFactory("4D839A"));
    r.push_back(textRow("Path_for_Custom_Template", &Prefs::CustomPathField));
    r.push_back(textRow("Show_logo", &Prefs::LogoPop).withFactory("0"));
    r.push_back(textRow("Link_Color", &Prefs::LinkColor).withFactory("005478"));
    r.push_back(textRow("Active_Link_Color", &Prefs::ALinkColor).withFactory("CFDFE6"));
    r.push_back(textRow("Meta_Keywords", &Prefs::KeywordsField));
    r.push_back(textRow("Meta_Description", &Prefs::DescriptionField));
    r.push_back(textRow("Body_Field", &Prefs::bodyField));
    r.push_back(textRow("Body_Text_Color", &Prefs::TextPrefColor).withFactory("000000"));
    r.push_back(textRow("Visited_Link_Color", &Prefs::VLinkColor).withFactory("CFDFE6"));
    // Saved but not loaded: an element of this name in a project does not reach the member through
    // this row. The nullptr stands where other rows give their value for an empty element.
    r.push_back(textRow("Basic_Html", &Prefs::Basic_Html, nullptr, kWritten));
    // The member has a second tag, "file_index_name", further down. Both setters assign
    // FileIndexName, so when a file holds both elements the one applied last decides.
    r.push_back(textRow("Index_File_Name", &Prefs::FileIndexName).withFactory("index"));
    r.push_back(textRow("ASP_To_Address", &Prefs::aspTo));
    r.push_back(textRow("ASP_From_Address", &Prefs::aspFrom));
    r.push_back(textRow("ASP_Subject", &Prefs::aspSubject));
    r.push_back(intRow("ASP_Format", &Prefs::aspFormat));
    r.push_back(textRow("PHP_To_Address", &Prefs::phpto));
    r.push_back(textRow("PHP_From_Address", &Prefs::phpfrom));
    r.push_back(textRow("PHP_Subject", &Prefs::phpsubject));
    r.push_back(intRow("PHP_Format", &Prefs::phpformat));
    // Makes the tags "main1.Bi(0).value" to "main1.Bi(19).value". The index is captured by value
    // because the loop variable is gone when the row is used; keepTag holds the text, since the
    // string built here is a temporary.
    for (size_t i = 0; i < 20; ++i) {
        r.push_back(customRow<Prefs>(
            keepTag("main1.Bi(" + std::to_string(i) + ").value"),
            [i](const Prefs& p) { return settingFromBool(p.BI[i]); },
            [i](Prefs& p, const QString& v) { p.BI[i] = settingToBool(v); }));
    }
    // The same for the nine SI flags, with tags numbered 0 to 8. The loop bound must stay within
    // the size of the array, as the lambdas index it without a check.
    for (size_t i = 0; i < 9; ++i) {
        r.push_back(customRow<Prefs>(
            keepTag("main1.Si(" + std::to_string(i) + ").value"),
            [i](const Prefs& p) { return settingFromBool(p.SI[i]); },
            [i](Prefs& p, const QString& v) { p.SI[i] = settingToBool(v); }));
    }
    r.push_back(textRow("Form_Title1", &Prefs::title1field).withFactory("Product"));
    r.push_back(textRow("Form_Title2", &Prefs::title2field).withFactory("Description"));
    r.push_back(textRow("Form_Title3", &Prefs::title3field).withFactory("Cost"));
    r.push_back(textRow("Form_Title4", &Prefs::title4field).withFactory("Quantity"));
    r.push_back(textRow("Form_Title5", &Prefs::title5field).withFactory("Total Cost"));
    r.push_back(textRow("Form_Title6", &Prefs::title6field).withFactory("Shipping"));
    r.push_back(boolRow("Table_Background", &Prefs::TBBGBox).withFactory("true"));
    r.push_back(boolRow("ShowTax_Sales", &Prefs::SalesBox));
    r.push_back(textRow("SalesTax_Title", &Prefs::SalesTitle).withFactory("Sales Tax"));
    r.push_back(textRow("SalesTax_Precent", &Prefs::SalesValue).withFactory("0"));

    // ---- PayPal, captions, file names and option rows
    r.push_back(textRow("PayPal_Email", &Prefs::PayEmail));
    r.push_back(textRow("PayPal_Name", &Prefs::PayName));
    r.push_back(intRow("PayPal_Name_Type", &Prefs::PayNamePop));
    r.push_back(textRow("PayPal_Number", &Prefs::PayNumber));
    r.push_back(intRow("PayPal_Number_Type", &Prefs::PayNumberPop));
    r.push_back(textRow("PayPal_Image_URL", &Prefs::PayimageURL));
    r.push_back(textRow("PayPal_Return_URL", &Prefs::PayReturnURL));
    r.push_back(textRow("PayPal_Cancel_URL", &Prefs::PayCancelURL));
    r.push_back(intRow("PayPay_Web_Accept_Type", &Prefs::PayWASelect));
    r.push_back(textRow("PayPal_Web_Accept_Text", &Prefs::PayWAField));
    r.push_back(intRow("PayPal_View_Cart_Type", &Prefs::PayVCSelect));
    r.push_back(textRow("PayPal_View_Cart_Text", &Prefs::PayVCField));
    r.push_back(textRow("PayPal_View_Cart", &Prefs::PayVC));
    r.push_back(textRow("PayPal_Web_Accpet", &Prefs::PayWA1));
    r.push_back(textRow("PayPal_Web_Accept2", &Prefs::PayWA2));
    // The version lives in App, not in Prefs, so loading a project replaces App.ZQVersion with the
    // text of the file, and a later save writes that text back.
    r.push_back(customRow<Prefs>(
        "Prefernces_Version", [](const Prefs&) { return App.ZQVersion; },
        [](Prefs&, const QString& v) { App.ZQVersion = v; }));
    r.push_back(
        textRow("text_checkout", &Prefs::TextCheckout, "Proceed to Checkout").withFactory("Proceed to Checkout"));
    // Here the two texts differ: an empty element loads as the "personal information" sentence,
    // while the factory value is the "personal details" one. Changing one does not change the
    // other.
    r.push_back(textRow(
        "text_checkoutdesc", &Prefs::TextCheckOutDesc, "Please enter your personal information to complete the order")
                    .withFactory("Please enter your personal details and submit the order for processing."));
    r.push_back(textRow("text_indexclick", &Prefs::TextindexClick, "View Index")
                    .withFactory("Click on the thumbnails to view the full Size images"));
    r.push_back(textRow("text_name", &Prefs::TextName, "Name").withFactory("Name"));
    r.push_back(textRow("text_next", &Prefs::TextNext, "next").withFactory("Next"));
    r.push_back(textRow("text_previous", &Prefs::TextPrevious, "previous").withFactory("Previous"));
    r.push_back(textRow("text_total", &Prefs::TextTotal, "Total").withFactory("Total Cost:"));
    r.push_back(textRow("text_viewcart", &Prefs::TextViewCart, "View Cart").withFactory("View Cart"));
    r.push_back(textRow("text_viewindex", &Prefs::TextViewIndex, "View Index").withFactory("View Index"));
    r.push_back(textRow("text_albumlink", &Prefs::TextAlbumLink, "View Album").withFactory("View Album"));
    // Unlike "Index_File_Name", this tag turns an empty element into "index".
    r.push_back(textRow("file_index_name", &Prefs::FileIndexName, "index"));
    // The suffix and the page names are taken as they come; settlePageNames checks them after the
    // load and puts factory values back. It has its own copies of ".html", "index" and "albums",
    // so a changed factory value has to be changed there as well.
    r.push_back(textRow("File_Suffix", &Prefs::filesuffix, ".html").withFactory(".html"));
    r.push_back(textRow("File_index_type", &Prefs::indextype1, "html").withFactory("HTML"));
    r.push_back(customRow<Prefs>(
        "File_index_creator", [](const Prefs&) { return QStringLiteral("????"); },
        [](Prefs& p, const QString&) {
            p.indexcreator = QStringLiteral("????");
        }).withFactory("????"));
    r.push_back(textRow("album_name", &Prefs::albumname, nullptr, kWritten));
    r.push_back(textRow("album_name_path", &Prefs::albumFilePath, nullptr, kWritten));
    r.push_back(boolRow("Img_Height", &Prefs::ImgHeight));
    r.push_back(textRow("Img_Height_Size", &Prefs::ImgHeightSize, "600"));
    // Three rows for each of the 30 entries of the cart's option table, with tags such as
    // "OptionField0", "CostField0" and "ShipField0" up to number 29. The three parts of an entry
    // are loaded independently, so a file that lacks one of them leaves that part as it was.
    for (size_t i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        r.push_back(customRow<Prefs>(
            keepTag("OptionField" + n), [i](const Prefs&) { return shoppingcart.optionTable[i].name; },
            [i](Prefs&, const QString& v) { shoppingcart.optionTable[i].name = v; }));
        r.push_back(customRow<Prefs>(
            keepTag("CostField" + n), [i](const Prefs&) { return shoppingcart.optionTable[i].cost; },
            [i](Prefs&, const QString& v) { shoppingcart.optionTable[i].cost = v; }));
        r.push_back(customRow<Prefs>(
            keepTag("ShipField" + n), [i](const Prefs&) { return shoppingcart.optionTable[i].shipping; },
            [i](Prefs&, const QString& v) { shoppingcart.optionTable[i].shipping = v; }));
    }

    // ---- Mail, cart texts, layout and shipping model
    const auto indshipRow = customRow<Prefs>(
        "indship", [](const Prefs& p) { return settingFromBool(p.indship); },
        [](Prefs& p, const QString& v) {
            // The effect is raised for false as well as for true: it tells that the element was
            // loaded, not which value it had.
            p.indship = settingToBool(v);
            prefsLoadEffects().setShipColumn = true;
        });
    r.push_back(boolRow("SendClientEmail", &Prefs::ClientEmail));
    r.push_back(textRow("ClientEmailHeader", &Prefs::ClientEmailHeader));
    r.push_back(textRow("ClientEmailFooter", &Prefs::ClientEmailFooter));
    r.push_back(ignoredRow("EventName"));
    r.push_back(ignoredRow("EventPath"));
    r.push_back(intRow("StartNumber", &Prefs::StartNUmber, "1"));
    r.push_back(intRow("ShoppingCartDescType", &Prefs::scdesc, "6"));
    r.push_back(textRow("ShoppingCartDescCustom", &Prefs::scdescCustom));
    r.push_back(boolRow("Zeroshipbox", &Prefs::zeroshipbox));
    r.push_back(textRow("ZeroshipText", &Prefs::zeroshiptext).withFactory("No shipping, I will pick it up"));
    // The row is built once and added here and again after "JSVerify", so both places share the
    // same getter and setter.
    r.push_back(indshipRow);
    // From here on, several captions get a second tag for a member that already has a "text_" row
    // above. These rows name no value for an empty element, so an empty "text_viewcart" loads as
    // "View Cart" while an empty "TextViewCart" gets no such replacement.
    r.push_back(textRow("TextIndexClick", &Prefs::TextindexClick));
    r.push_back(textRow("TextViewCart", &Prefs::TextViewCart));
    r.push_back(textRow("TextViewIndex", &Prefs::TextViewIndex));
    r.push_back(textRow("textCheckout", &Prefs::TextCheckout));
    r.push_back(textRow("salesTitle", &Prefs::SalesTitle));
    r.push_back(textRow("TextViewCart", &Prefs::TextViewCart));
    r.push_back(textRow("TextShipTotal", &Prefs::TextShipTotal).withFactory("Shipping Total"));
    r.push_back(textRow("TextTotal", &Prefs::TextTotal));
    r.push_back(textRow("TextCheckOutDesc", &Prefs::TextCheckOutDesc));
    r.push_back(
        textRow("textcomments", &Prefs::TextComments).withFactory("Please enter any comments about this site below"));
    // Second tags for the members of "Form_Title1" to "Form_Title5"; the sixth title has its
    // "Form_Title6" row alone. The factory texts stand on the earlier rows.
    r.push_back(textRow("title1field", &Prefs::title1field));
    r.push_back(textRow("title2field", &Prefs::title2field));
    r.push_back(textRow("title3field", &Prefs::title3field));
    r.push_back(textRow("title4field", &Prefs::title4field));
    r.push_back(textRow("title5field", &Prefs::title5field));
    r.push_back(textRow("TextPrevious", &Prefs::TextPrevious));
    r.push_back(textRow("TextAlbumLink ", &Prefs::TextAlbumLink));
    r.push_back(textRow("TextEventLink", &Prefs::TextEventLink).withFactory("View Event"));
    r.push_back(textRow("TextNext", &Prefs::TextNext));
    r.push_back(textRow("JSVerify", &Prefs::JSVerify));
    r.push_back(indshipRow);
    r.push_back(customRow<Prefs>(
        "CustomLogoPath", [](const Prefs& p) { return p.CustomLogoPath; }, loadCustomLogo));
    r.push_back(textRow("CustomLogoLink", &Prefs::CustomLogoLink).withFactory("https://www.kestrix.example/"));
    r.push_back(textRow("spanPop", &Prefs::spanpop));
    r.push_back(boolRow("TitleBGBox", &Prefs::TitleBGBox).withFactory("true"));
    r.push_back(textRow("TitleBG", &Prefs::TitleBG).withFactory("c7c7c7"));
    r.push_back(customRow<Prefs>(
        "SelectedProcessType", [](const Prefs& p) { return settingFromInt(p.SelectedProcessType); },
        [](Prefs& p, const QString& v) {
            // The code is stored as read, even when it is out of range; the fallback to 0 applies
            // to the flags alone. With 15 in the file, SelectedProcessType stays 15 and BevelNone
            // is the flag that is set.
            p.SelectedProcessType = settingToInt(v);
            setProcessorFlagsFromCode(p.SelectedProcessType);
        }));
    r.push_back(textRow("JSrightClickMsg", &Prefs::JSRightClickMsg));
    r.push_back(boolRow("JSProtect", &Prefs::JSProtect));
    r.push_back(boolRow("noship", &Prefs::NoShip));
    r.push_back(boolRow("oneship", &Prefs::oneship));
    r.push_back(boolRow("someship", &Prefs::SomeShip));
    r.push_back(boolRow("groundbox", &Prefs::GroundBox));
    r.push_back(textRow("ground", &Prefs::Ground).withFactory("Ground"));
    r.push_back(textRow("twoday", &Prefs::twoday).withFactory("Two Day Air"));
    r.push_back(boolRow("twodaybox", &Prefs::twodaybox));
    r.push_back(textRow("overnight", &Prefs::overnight).withFactory("Overnight Air"));
    r.push_back(boolRow("overnightBox", &Prefs::overnightBox));
    r.push_back(textRow("S1Text", &Prefs::S1Text).withFactory("0"));
    r.push_back(textRow("S2Text", &Prefs::S2Text).withFactory("0"));
    r.push_back(textRow("S3Text", &Prefs::S3Text).withFactory("0"));
    r.push_back(textRow("M1Text", &Prefs::M1Text).withFactory("0"));
    r.push_back(textRow("M2Text", &Prefs::M2Text).withFactory("0"));
    r.push_back(textRow("M3text", &Prefs::M3Text).withFactory("0"));
    r.push_back(textRow("M4Text", &Prefs::M4Text).withFactory("0"));
    // Method is the outer count, range the inner; ranges 1 and 2 end in "text", ranges 3 and 4 in "Text".
    r.push_back(textRow("M11text", &Prefs::M11Text).withFactory("0"));
    r.push_back(textRow("M21text", &Prefs::M21Text).withFactory("0"));
    r.push_back(textRow("M31Text", &Prefs::M31Text).withFactory("0"));
    r.push_back(textRow("M41Text", &Prefs::M41Text).withFactory("0"));
    // The second digit moves on here: M12 to M42 are the four ranges of the second method. The
    // members all end in "Text" whichever ending the tag has, so a tag cannot be copied from its
    // member's name.
    r.push_back(textRow("M12text", &Prefs::M12Text).withFactory("0"));
    r.push_back(textRow("M22text", &Prefs::M22Text).withFactory("0"));
    r.push_back(textRow("M32Text", &Prefs::M32Text).withFactory("0"));
    r.push_back(textRow("M42Text", &Prefs::M42Text).withFactory("0"));
    r.push_back(textRow("M13text", &Prefs::M13Text).withFactory("0"));
    r.push_back(textRow("M23text", &Prefs::M23Text).withFactory("0"));
    r.push_back(textRow("M33Text", &Prefs::M33Text).withFactory("0"));
    r.push_back(textRow("M43Text", &Prefs::M43Text).withFactory("0"));

    // ---- Printing, cells, sales exemption and gateways
    r.push_back(boolRow("BevelPHPprint", &Prefs::BevelPHPprint));
    r.push_back(boolRow("phpprint_Unix", &Prefs::phpPrint_Unix));
    r.push_back(textRow("cellAlign", &Prefs::CellAlign).withFactory("Default"));
    r.push_back(textRow("CellPad", &Prefs::CellPad).withFactory("5"));
    r.push_back(textRow("CellSpace", &Prefs::CellSpace).withFactory("5"));
    r.push_back(textRow("cellbG", &Prefs::cellbG));
    r.push_back(boolRow("cellhw", &Prefs::cellhw));
    r.push_back(textRow("textcartAddtocart", &Prefs::textcartAddtocart).withFactory("Add to cart"));
    r.push_back(textRow("textcartChange", &Prefs::textcartChange).withFactory("Change"));
    r.push_back(textRow("textcartdelete", &Prefs::textcartdelete).withFactory("delete"));
    r.push_back(textRow("textcartemptycart", &Prefs::textcartemptycart).withFactory("Empty Cart"));
    r.push_back(textRow("textcartsubmit", &Prefs::textcartsubmit).withFactory("Submit"));
    r.push_back(customRow<Prefs>(
        "dollarfieldText", [](const Prefs& p) { return p.dollarfieldText; },
        [](Prefs& p, const QString& v) {
            // One element fills two members. The getter reads dollarfieldText, so a currency sign
            // changed in dollars alone would not be saved.
            p.dollarfieldText = v;
            p.dollars = v;
        }).withFactory("$"));
    r.push_back(boolRow("dollarfieldenabled", &Prefs::dollarfieldenabled));
    r.push_back(cartText("salesExempt", &ShoppingCart::SalesExempt));
    r.push_back(cartText("salesExemptList", &ShoppingCart::salesExemptList));
    r.push_back(cartInt("salesExemptType", &ShoppingCart::salesExemptType));
    r.push_back(cartText("salesExemptMessage", &ShoppingCart::salesExemptMessage)
                    .withFactory("Please select the state in which you live : "));
    r.push_back(cartText("salesExemptOnLoad", &ShoppingCart::salesExemptOnLoad));
    r.push_back(cartText("ECHOid", &ShoppingCart::ECHOid));
    // The getter can throw, because echoPinForFile refuses to give out a PIN it cannot protect.
    // Code that saves through this row has to expect the exception.
    r.push_back(customRow<Prefs>(
        "EchOpin", [](const Prefs&) { return echoPinForFile(shoppingcart.EchOpin); },
        [](Prefs&, const QString& v) {
            // Either the plain PIN or, when it cannot be decrypted, its protected form ends up in
            // the member.
            shoppingcart.EchOpin = echoPinFromFile(v);
        }).asCredential());
    r.push_back(cartBool("ECHOdebug", &ShoppingCart::ECHOdebug));
    // This flag and BevelPHPprint have rows of their own and are also switched by
    // "SelectedProcessType". That setter clears the whole group first, so the result depends on
    // which element is applied last.
    r.push_back(cartBool("bevelECHO", &ShoppingCart::BevelECHO));
    r.push_back(cartBool("searchbox", &ShoppingCart::searchbox));
    r.push_back(cartText("searchbuttontext", &ShoppingCart::searchbuttontext).withFactory("Search"));
    r.push_back(cartText("searchtext", &ShoppingCart::searchtext).withFactory("Search for products"));
    r.push_back(
        cartText("FormMailURL", &ShoppingCart::FormMailURL).withFactory("http://www.yourdomain.example/formmail.cgi"));
    r.push_back(cartText("FormMailTo", &ShoppingCart::FormMailTo).withFactory("orders@yourdomain.example"));
    r.push_back(cartText("FormMailToValue", &ShoppingCart::FormMailToValue).withFactory("recipient"));
    r.push_back(cartText("FormMailFrom", &ShoppingCart::FormMailFrom).withFactory("shop@yourdomain.example"));
    r.push_back(cartText("FormMailFromValue", &ShoppingCart::FormMailFromValue).withFactory("email"));
    r.push_back(cartText("authLogin", &ShoppingCart::authLogin));
    r.push_back(cartText("authCustID", &ShoppingCart::authCustID));
    r.push_back(cartText("authDesc", &ShoppingCart::authDesc));
    r.push_back(cartText("authInVoice", &ShoppingCart::authInVoice));
    r.push_back(cartBool("Authdebug", &ShoppingCart::Authdebug));
    r.push_back(cartText("SISameBIText", &ShoppingCart::SISameBIText).withFactory("Same as Billing Address"));
    r.push_back(textRow("phprefresh", &Prefs::PHPrefresh));
    r.push_back(intRow("typepop", &Prefs::TypePop));
    r.push_back(intRow("PopupMenu1", &Prefs::PopupMenu1));
    // The album page has its factory name "albums" here and in settlePageNames, which falls back
    // to it when the loaded name is empty or cannot be used.
    r.push_back(textRow("afileIndexName", &Prefs::AfileIndexName).withFactory("albums"));
    r.push_back(textRow("TableBG", &Prefs::TableBG).withFactory("FFFFFF"));
    r.push_back(ignoredRow("main3.startNumberField.text"));
    r.push_back(cartText("EventAboveText", &ShoppingCart::EventAboveText));
    r.push_back(cartText("EventBelowText", &ShoppingCart::EventBelowText));
    r.push_back(cartBool("EventaBoveHTMLBox", &ShoppingCart::EventAboveHTMLBox));
    r.push_back(cartBool("EventBelowHTMLBox", &ShoppingCart::EventBelowHTMLBox));
    r.push_back(intRow("NumberAlbumImg", &Prefs::NumberAlbumImg).withFactory("32"));
    r.push_back(textRow("ProductSpanningText", &Prefs::ProductSpanningText).withFactory("Products"));

    // ---- Settings the user edits that had no element of their own: older files lack them, and older readers
    // pass them by as unknown tags, so they keep their value instead of being lost at every reload.
    r.push_back(boolRow("CommentsBox", &Prefs::CommentsBox));
    r.push_back(boolRow("SISameBI", &Prefs::SISameBI));
    r.push_back(textRow("ASPRefresh", &Prefs::ASPRefresh));
    // The tax-region choice of the checkout page, which the sales-tax window makes with the other region texts:
    // without it a reopened project's checkout page would ask for the region as typed text.
    r.push_back(cartText("salesExempt2", &ShoppingCart::salesExempt2));
    // The item count of the cart pages, set in the site properties window.
    r.push_back(customRow<Prefs>(
        "ShoppingcartBackend.ShowNumberOfItemsInCart",
        [](const Prefs&) { return settingFromBool(*cartLinkedSettings().ShowNumberOfItemsInCart); },
        [](Prefs&, const QString& v) {
            *cartLinkedSettings().ShowNumberOfItemsInCart = settingToBool(v);
        }).withFactory("true"));
    // Like the row before it, this one goes through the pointers of cartLinkedSettings() at each
    // call. They have to point at live settings by the time a project is loaded or saved, but not
    // yet when the table is built.
    r.push_back(customRow<Prefs>(
        "ShoppingcartBackend.ShowNumberOfItemsInCarttext",
        [](const Prefs&) { return *cartLinkedSettings().ShowNumberOfItemsInCarttext; },
        [](Prefs&, const QString& v) {
            *cartLinkedSettings().ShowNumberOfItemsInCarttext = v;
        }).withFactory("Total Items in Cart : "));
    return r;
}

} // namespace

// Gives out the table, building it on the first call. The vector is static and const, so the data
// pointer stays valid for the rest of the program and the rows are not built again.
SettingTable<Prefs> prefsSettingRows()
{
    static const std::vector<Row> rows = makeRows();
    return SettingTable<Prefs>(rows.data(), rows.size());
}

// The one shared record of what a load caused besides plain values. The setters raise its flags
// and do not lower them, so a caller interested in a single load has to reset the record before
// that load starts.
PrefsLoadEffects& prefsLoadEffects()
{
    static PrefsLoadEffects effects;
    return effects;
}

// Leaves exactly one of the twelve payment flags set. It works on the shared prefs and
// shoppingcart, not on the Prefs object a row was given. Code 5 sets BevelECHO; -1 and 12 are out
// of range and set BevelNone.
void setProcessorFlagsFromCode(int code)
{
    // The position in this list is the code that projects store, so the order must not change: an
    // entry put in the middle would give saved projects another processor. A new one goes at the
    // end, together with a higher upper limit in the range test below.
    bool* const flags[] = {
        &prefs.BevelNone,
        &prefs.BevelPayPal,
        &prefs.BevelASPEmail,
        &prefs.BevelPHPEmail,
        &prefs.BevelPHPprint,
        &shoppingcart.BevelECHO,
        &shoppingcart.BevelAuthorizenet,
        &shoppingcart.BevelFormmail,
        &shoppingcart.BevelVeriSign,
        &shoppingcart.Bevel2Checkout,
        &shoppingcart.bevelGoogle,
        &shoppingcart.bevelPaypalPro,
    };
    // Clearing comes first; after the assignment below it would wipe out the chosen flag too.
    for (bool* flag : flags)
        *flag = false;
    *flags[(code >= 0 && code <= 11) ? code : 0] = true;
}

// Gives the text to save for a PIN: empty stays empty, a protected text passes through, and a
// plain PIN is protected or the call throws.
QString echoPinForFile(const QString& pin)
{
    // A PIN that could not be decrypted when it was loaded is still in protected form: it goes back unchanged.
    // SecretStore gives an unchanged PIN its earlier protected form, so a project saved twice is the same file.
    if (pin.isEmpty() || SecretStore::isProtected(pin))
        return pin;
    // An empty result is how a failure shows here, as the PIN itself is known not to be empty at
    // this point.
    const QString stored = SecretStore::protect(pin);
    // Stopping the save is deliberate in its effect: writing the empty text would lose the PIN at
    // the next load, and writing the plain one would put it readable into the file.
    if (stored.isEmpty())
        throw std::runtime_error("no key to protect the ECHO PIN");
    return stored;
}

// The counterpart of echoPinForFile, used by the "EchOpin" setter.
QString echoPinFromFile(const QString& content)
{
    // Text that is not in protected form, the empty text included, is taken as the PIN itself. It
    // gets its protected form at the next save.
    if (!SecretStore::isProtected(content))
        return content;
    if (const auto plain = SecretStore::unprotect(content))
        return *plain;
    // The failure is reported through the load effects and the load goes on. Returning the
    // protected text instead of an empty one matters: echoPinForFile recognises it and writes it
    // back, so the PIN can still be read later where the key is available.
    prefsLoadEffects().undecryptable = true;
    return content;
}

#include "ProjectTestSupport.h"

#include "project/PrefsSettings.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"
#include "support/FactoryProject.h"
#include "support/QtPrinters.h"
#include "support/ProductLists.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>

namespace {

const QString CR = QStringLiteral("\r");

QString element(const QString& tag, const QString& value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// The application settings as the file lays them out, in written order: "t" text, "b" Boolean, "i" integer,
// "c" the fixed creator text. Written down from the layout of the file, not taken from the program's table.
QStringList writtenApplicationTags()
{
    QStringList t = { "t:outfield", "b:Regular_Bold", "b:Regular_Italic", "b:Regular_Underline", "b:Header_Bold",
        "b:Header_Italic", "b:Header_Underline", "b:Footer_Bold", "b:Footer_Italic", "b:Footer_Underline",
        "b:Basic_Template", "b:Custom_Template", "b:Use_PHP", "b:Use_ASP", "t:Regular_Format", "t:Regular_Alignment",
        "t:Regular_Font", "t:Regular_Size", "t:Header_Format", "t:Header_Alignment", "t:Header_Font", "t:Header_Size",
        "t:Footer_Format", "t:Footer_Alignment", "t:Footer_Font", "t:Footer_Size", "t:Images_per_Row",
        "t:Thumbnail_Border_Size", "t:Header_Text", "t:Footer_Text", "t:Path_for_Background_image",
        "t:Image_Border_Size", "t:Thumbnail_Alignment", "t:Thumbail_Size", "t:Window_Title", "t:Background_Color",
        "t:Path_for_Custom_Template", "t:Show_logo", "t:Link_Color", "t:Active_Link_Color", "t:Meta_Keywords",
        "t:Meta_Description", "t:Body_Field", "t:Body_Text_Color", "t:Visited_Link_Color", "t:Basic_Html",
        "t:Index_File_Name", "t:ASP_To_Address", "t:ASP_From_Address", "t:ASP_Subject", "i:ASP_Format",
        "t:PHP_To_Address", "t:PHP_From_Address", "t:PHP_Subject", "i:PHP_Format" };
    for (int i = 0; i <= 19; ++i)
        t << QStringLiteral("b:main1.Bi(%1).value").arg(i);
    for (int i = 0; i <= 8; ++i)
        t << QStringLiteral("b:main1.Si(%1).value").arg(i);
    t << QStringList { "t:Form_Title1", "t:Form_Title2", "t:Form_Title3", "t:Form_Title4", "t:Form_Title5",
        "t:Form_Title6", "b:Table_Background", "b:ShowTax_Sales", "t:SalesTax_Title", "t:SalesTax_Precent" };
    t << QStringList { "t:PayPal_Email", "t:PayPal_Name", "i:PayPal_Name_Type", "t:PayPal_Number",
        "i:PayPal_Number_Type", "t:PayPal_Image_URL", "t:PayPal_Return_URL", "t:PayPal_Cancel_URL",
        "i:PayPay_Web_Accept_Type", "t:PayPal_Web_Accept_Text", "i:PayPal_View_Cart_Type", "t:PayPal_View_Cart_Text",
        "t:PayPal_View_Cart", "t:PayPal_Web_Accpet", "t:PayPal_Web_Accept2", "t:Prefernces_Version", "t:text_checkout",
        "t:text_checkoutdesc", "t:text_indexclick", "t:text_name", "t:text_next", "t:text_previous", "t:text_total",
        "t:text_viewcart", "t:text_viewindex", "t:text_albumlink", "t:file_index_name", "t:File_Suffix",
        "t:File_index_type", "c:File_index_creator", "t:album_name", "t:album_name_path", "b:Img_Height",
        "t:Img_Height_Size" };
    for (int i = 0; i <= 29; ++i)
        t << QStringLiteral("t:OptionField%1").arg(i) << QStringLiteral("t:CostField%1").arg(i)
          << QStringLiteral("t:ShipField%1").arg(i);
    t << QStringList { "b:SendClientEmail", "t:ClientEmailHeader", "t:ClientEmailFooter", "i:StartNumber",
        "i:ShoppingCartDescType", "t:ShoppingCartDescCustom", "b:Zeroshipbox", "t:ZeroshipText", "b:indship",
        "t:TextIndexClick", "t:TextViewCart", "t:TextViewIndex", "t:textCheckout", "t:salesTitle", "t:TextViewCart",
        "t:TextShipTotal", "t:TextTotal", "t:TextCheckOutDesc", "t:textcomments", "t:title1field", "t:title2field",
        "t:title3field", "t:title4field", "t:title5field", "t:TextPrevious", "t:TextAlbumLink ", "t:TextEventLink",
        "t:TextNext", "t:JSVerify", "b:indship", "t:CustomLogoPath", "t:CustomLogoLink", "t:spanPop", "b:TitleBGBox",
        "t:TitleBG", "i:SelectedProcessType", "t:JSrightClickMsg", "b:JSProtect", "b:noship", "b:oneship", "b:someship",
        "b:groundbox", "t:ground", "t:twoday", "b:twodaybox", "t:overnight", "b:overnightBox", "t:S1Text", "t:S2Text",
        "t:S3Text", "t:M1Text", "t:M2Text", "t:M3text", "t:M4Text", "t:M11text", "t:M21text", "t:M31Text", "t:M41Text",
        "t:M12text", "t:M22text", "t:M32Text", "t:M42Text", "t:M13text", "t:M23text", "t:M33Text", "t:M43Text" };
    t << QStringList { "b:BevelPHPprint", "b:phpprint_Unix", "t:cellAlign", "t:CellPad", "t:CellSpace", "t:cellbG",
        "b:cellhw", "t:textcartAddtocart", "t:textcartChange", "t:textcartdelete", "t:textcartemptycart",
        "t:textcartsubmit", "t:dollarfieldText", "b:dollarfieldenabled", "t:salesExempt", "t:salesExemptList",
        "i:salesExemptType", "t:salesExemptMessage", "t:salesExemptOnLoad", "t:ECHOid", "t:EchOpin", "b:ECHOdebug",
        "b:bevelECHO", "b:searchbox", "t:searchbuttontext", "t:searchtext", "t:FormMailURL", "t:FormMailTo",
        "t:FormMailToValue", "t:FormMailFrom", "t:FormMailFromValue", "t:authLogin", "t:authCustID", "t:authDesc",
        "t:authInVoice", "b:Authdebug", "t:SISameBIText", "t:phprefresh", "i:typepop", "i:PopupMenu1",
        "t:afileIndexName", "t:TableBG", "t:EventAboveText", "t:EventBelowText", "b:EventaBoveHTMLBox",
        "b:EventBelowHTMLBox", "i:NumberAlbumImg", "t:ProductSpanningText" };
    // Kept by this program beyond the elements above: settings the user edits that had no element.
    t << QStringList { "b:CommentsBox", "b:SISameBI", "t:ASPRefresh", "t:salesExempt2",
        "b:ShoppingcartBackend.ShowNumberOfItemsInCart", "t:ShoppingcartBackend.ShowNumberOfItemsInCarttext" };
    return t;
}

// The settings section of modules at their start values, with the given text settings, laid out by hand.
QString expectedSettings(const QHash<QString, QString>& values)
{
    QString out;
    for (const QString& entry : writtenApplicationTags()) {
        const QString tag = entry.mid(2);
        const QChar kind = entry.at(0);
        QString v = kind == u'b' ? QStringLiteral("false") : kind == u'i' ? QStringLiteral("0") : QString();
        if (kind == u'c')
            v = QStringLiteral("????");
        out += element(tag, values.value(tag, v)) + CR;
    }
    return out + shoppingcart.ShoppingCartSetPrefs() + CR + WaterVars.CreateSaveSettingXML();
}

QString rollHeader(const QString& path, const QString& start)
{
    return element("Roll0", "0") + " " + element("Roll0_name", "ZQ") + " " + element("Roll0_desc", "ZQDesc") + " "
        + element("Roll0_path", path) + " " + element("Roll0_startnumber", start) + " "
        + "<Roll0_lock></Roll0_lock> <Roll0_template></Roll0_template> <Roll0_password></Roll0_password> ";
}

QString productLine(int i, const QStringList& nine)
{
    const char* suffixes[] = { "_Name", "_SDesc", "_Desc", "_Options", "_Path", "_Rotation", "_individualText",
        "_individualCostText", "_individualshipText" };
    QString line;
    for (int c = 0; c < 9; ++c)
        line += element(QStringLiteral("Img%1").arg(i) + QLatin1String(suffixes[c]), nine.at(c)) + " ";
    return line + CR;
}

QStringList plainProduct(int i)
{
    return { QStringLiteral("Product %1").arg(i), "short", "long", "1" + QString(30, '0'), "", QString::number(i % 4),
        "Small``Large", "1.00``2.00", "0.50``0.75" };
}

} // namespace

// ---- Layout ---------------------------------------------------------------------------------------------------

TEST_F(ProjectFileTest, WholeFileBytesFollowTheLayout)
{
    for (int count : { 0, 1, 11 }) {
        SCOPED_TRACE(count);
        resetModules();
        prefs.outputFolder = "/srv/out";
        prefs.StartNUmber = -3;
        for (int i = 0; i < count; ++i)
            addProduct(plainProduct(i));

        QString expected = rollHeader("/srv/out", "-3");
        for (int i = 0; i < count; ++i)
            expected += productLine(i, plainProduct(i));
        expected += CR + CR + expectedSettings({ { "outfield", "/srv/out" }, { "StartNumber", "-3" } });

        const auto text = buildShopletText();
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, expected);

        // Written as UTF-8 with one line end after the last element; the settings alone make "main_prefs".
        const QString file = path(QStringLiteral("golden%1.txt").arg(count));
        ui.saveFiles.enqueue(file);
        ASSERT_TRUE(PrefsSaveAllXML());
        QHash<QString, QString> named { { "outfield", "/srv/out" }, { "StartNumber", "-3" },
            { "album_name", QFileInfo(file).fileName() }, { "album_name_path", file } };
        QString whole = rollHeader("/srv/out", "-3");
        for (int i = 0; i < count; ++i)
            whole += productLine(i, plainProduct(i));
        whole += CR + CR + expectedSettings(named);
        EXPECT_EQ(readBytes(file), (whole + "\n").toUtf8());
        ASSERT_TRUE(CreatePrefs());
        EXPECT_EQ(readBytes(mainPrefsFile()), (expectedSettings(named) + "\n").toUtf8());

        // The writer leaves exactly one roll describing the product list.
        ASSERT_EQ(prefs.RollList.size(), 1);
        EXPECT_EQ(prefs.RollList.at(0).products.size(), count);
        EXPECT_EQ(prefs.RollList.at(0).RollMainpath, "/srv/out");
    }
}

TEST_F(ProjectFileTest, SectionBoundaries)
{
    const auto text = buildShopletText();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains("<SalesTax_Precent></SalesTax_Precent>\r<PayPal_Email>"));
    EXPECT_TRUE(text->contains("<ShipField29></ShipField29>\r<SendClientEmail>"));
    EXPECT_TRUE(text->contains("<M43Text></M43Text>\r<BevelPHPprint>"));
    EXPECT_TRUE(text->contains("<ProductSpanningText></ProductSpanningText>\r<CommentsBox>"));
    EXPECT_TRUE(text->contains("\r<VeriAddress>"));
    EXPECT_TRUE(text->contains("</AdHocItems>\r\r<ZNT.W1Text>"));
    EXPECT_TRUE(text->contains("</ZNT.showframe>\r<ZNT.FrameVars.Frame_Type>"));
    EXPECT_TRUE(text->endsWith("</ZNT.FrameVars.single_image_scaleup>\r"));
}

// ---- Values that the loader used to cut ------------------------------------------------------------------------

TEST_F(ProjectFileTest, ElementValuesComeBackWhole)
{
    const QString values[] = {
        "plain",
        "",
        "</Header_Text>",
        "a </header_text> b </HEADER_TEXT>",
        "&lt;/Header_Text>",
        "&amp;lt;/Header_Text> and </Header_Text>",
        "&amp;amp;lt;/Header_Text>&",
        "&lt;/Other>&amp; <b>x</b>",
        "ends with &",
        "&lt;/Header_Text",
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        const QString escaped = escapeElementValue("Header_Text", v);
        EXPECT_FALSE(escaped.contains("</Header_Text>", Qt::CaseInsensitive));
        EXPECT_EQ(unescapeElementValue("Header_Text", escaped), v);
        if (!v.contains("lt;/Header_Text", Qt::CaseInsensitive) && !v.contains("</Header_Text>", Qt::CaseInsensitive)) {
            EXPECT_EQ(escaped, v); // nothing else is touched
        }
    }
}

// ---- Round trip ------------------------------------------------------------------------------------------------

namespace {

// A text setting's value: one of its own that names its row (tag) and holds what the writer must take care of, its own
// closing tag included.
QString hostileText(const QString& tag, int)
{
    return QStringLiteral("%1 \"q\" 'a' <b>&amp;</b> & << </%1> ``x``y \r\nline\nend\r € Ωμέγα 日本 <Roll1> "
                          "<Img0_Name> <outfield>")
        .arg(tag);
}

using TextValue = std::function<QString(const QString& tag, int n)>;

// Gives every application setting a value other than its start value: Booleans true, integers a number of their
// own, texts the text given for the row (the n-th text row).
void changeEveryApplicationSetting(const TextValue& text = hostileText)
{
    int n = 0;
    for (const auto& row : prefsSettingRows()) {
        if (!(row.direction & SettingRow<Prefs>::Read) || !(row.direction & SettingRow<Prefs>::Written))
            continue;
        const QString tag = QString::fromUtf8(row.tag);
        ++n;
        row.load(prefs, "17x");
        const QString probe = row.save(prefs);
        if (probe == "17") {
            row.load(prefs, QString::number(n * 3 - 100));
        } else if (probe == "false") {
            row.load(prefs, "true");
        } else if (probe == "17x") {
            row.load(prefs, text(tag, n));
        }
    }
    // Paths, page names and the PIN get values of their kind.
    prefs.CustomLogoPath = "/nonexistent/logo.png";
    prefs.FileIndexName = QStringLiteral("Shop & \"Co\" <b> € 日本");
    prefs.AfileIndexName = QStringLiteral("Gallery 'ß' &amp;");
    prefs.filesuffix = QStringLiteral(".php");
    shoppingcart.EchOpin = "4711-secret";
}

// The same for every written cart setting.
void changeEveryCartSetting(const TextValue& text
    = [](const QString& tag, int) { return QStringLiteral("cart %1 <i>&</i> </%1> \r\n€").arg(tag); })
{
    int n = 0;
    for (const auto& row : cartSettingsTable()) {
        if (!(row.direction & SettingRow<ShoppingCart>::Read) || !(row.direction & SettingRow<ShoppingCart>::Written))
            continue;
        ++n;
        row.load(shoppingcart, "17x");
        const QString probe = row.save(shoppingcart);
        if (probe == "17")
            row.load(shoppingcart, QString::number(n * 7 - 50));
        else if (probe == "false")
            row.load(shoppingcart, "true");
        else if (probe == "17x")
            row.load(shoppingcart, text(QString::fromUtf8(row.tag), n));
    }
}

QStringList cartValues()
{
    QStringList out;
    for (const auto& row : cartSettingsTable()) {
        const QString v = row.save(shoppingcart);
        if ((row.direction & SettingRow<ShoppingCart>::Written) && !v.startsWith("enc1:"))
            out << QString::fromUtf8(row.tag) + "=" + v;
    }
    return out;
}

QStringList applicationValues()
{
    QStringList out;
    for (const auto& row : prefsSettingRows()) {
        if ((row.direction & SettingRow<Prefs>::Written) && QLatin1String(row.tag) != QLatin1String("EchOpin"))
            out << QString::fromUtf8(row.tag) + "=" + row.save(prefs);
    }
    return out << "EchOpin=" + shoppingcart.EchOpin;
}

} // namespace

TEST_F(ProjectFileTest, EverySettingAndHostileProductsSurviveSaveLoadSave)
{
    QImage(4, 3, QImage::Format_RGB32).save(path("pic one.png"));
    changeEveryCartSetting();
    changeEveryApplicationSetting();
    App.ZQVersion = "v</Prefernces_Version>7";
    shoppingcart.authPassword = "auth-secret";
    WaterVars.W1Text = "Proof </ZNT.W1Text> © 2026";
    const QString hostile = "Quote \" ' < > & &amp; </Img0_Name> </Img1_Desc> ``a``b`` \r CR \n LF \r\n € 日本語 "
                            "<Roll1> <Img5_Name> <outfield>x</outfield>";
    addProduct({ "Mug \"Blue\" < & €", "short \r\n two lines", hostile, "1" + QString(30, '0'), path("pic one.png"),
        "1", "Small``Large``XL", "4.50``6.00``7.25", "1``2``3" });
    addProduct({ "", "", "", "", "", "", "", "", "" }); // an empty product is kept like any other
    addProduct({ hostile, hostile, "<Img1_Desc>", "0101", "", "3", hostile, hostile, hostile });

    const QString first = path("first.shoplet");
    ui.saveFiles.enqueue(first);
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray written = readBytes(first);
    // Every kind of row was changed, hostile values included.
    for (const char* part : { "<Window_Title>Window_Title \"q\"", "<CostField29>CostField29 ", "<StartNumber>",
             "<Regular_Bold>true</Regular_Bold>", "<VeriAddress>cart VeriAddress <i>",
             "<Header_Text>Header_Text \"q\" 'a' <b>&amp;</b> & << &lt;/Header_Text>" }) {
        EXPECT_TRUE(written.contains(part)) << part;
    }
    const QStringList settingsBefore = applicationValues();
    const QStringList cartBefore = cartValues();
    const auto productsBefore = products();
    const QString waterBefore = WaterVars.W1Text;

    resetModules();
    ui.openFiles.enqueue(first);
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(testNotifier().messages, QStringList());
    EXPECT_EQ(products(), productsBefore);
    EXPECT_EQ(applicationValues(), settingsBefore);
    EXPECT_EQ(cartValues(), cartBefore);
    EXPECT_EQ(App.ZQVersion, "v</Prefernces_Version>7");
    EXPECT_EQ(shoppingcart.authPassword, "auth-secret");
    EXPECT_EQ(WaterVars.W1Text, waterBefore);
    EXPECT_EQ(prefs.albumname, "first.shoplet");

    // Saved again over the same file, the project gives the same bytes.
    ASSERT_TRUE(PrefsSaveAllXML1(false));
    EXPECT_EQ(readBytes(first), written) << "protected values keep their form while unchanged";
    EXPECT_EQ(testNotifier().messages, QStringList());
}

// ---- Loader ----------------------------------------------------------------------------------------------------

TEST_F(ProjectFileTest, DispatcherFindsRowsCartAndWatermark)
{
    struct Case {
        const char* tag;
        const char* value;
        std::function<bool()> check;
    };
    const Case cases[] = {
        { "window_title", "Shop", [] { return prefs.titlefield == "Shop"; } },
        { "TextAlbumLink ", "Albums", [] { return prefs.TextAlbumLink == "Albums"; } },
        { "TextAlbumLink", "Wrong", [] { return prefs.TextAlbumLink.isEmpty(); } },
        { "Basic_Template", "", [] { return prefs.BasicBox; } },
        { "Regular_Format", "", [] { return prefs.Rfr == "0"; } },
        { "StartNumber", "", [] { return prefs.StartNUmber == 1; } },
        { "StartNumber", "x9", [] { return prefs.StartNUmber == 0; } },
        { "ASP_Format", "\r\n-7.9e1 x", [] { return prefs.aspFormat == -79; } },
        { "ShoppingCartDescType", "", [] { return prefs.scdesc == 6; } },
        { "text_name", "", [] { return prefs.TextName == "Name"; } },
        { "File_index_creator", "ABCD", [] { return prefs.indexcreator == "????"; } },
        { "album_name", "x", [] { return prefs.albumname.isEmpty(); } },
        { "EventName", "x", [] { return true; } },
        { "dollarfieldText", "EUR", [] { return prefs.dollars == "EUR" && prefs.dollarfieldText == "EUR"; } },
        { "SelectedProcessType", "6",
            [] { return prefs.SelectedProcessType == 6 && shoppingcart.BevelAuthorizenet && !prefs.BevelNone; } },
        { "SelectedProcessType", "12", [] { return prefs.SelectedProcessType == 12 && prefs.BevelNone; } },
        { "CostField7", "3.5", [] { return shoppingcart.optionTable[7].cost == "3.5"; } },
        { "main1.Bi(19).value", "TRUE", [] { return prefs.BI[19]; } },
        { "VeriAddress", "https://pay.example/", [] { return shoppingcart.VeriAddress == "https://pay.example/"; } },
        { "ZNT.W1Text", "Proof", [] { return WaterVars.W1Text == "Proof"; } },
        { "SalesExemptType", "2", [] { return shoppingcart.salesExemptType == 2; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        resetModules();
        CreateLoadSettingXML(QString::fromUtf8(c.tag), QString::fromUtf8(c.value));
        EXPECT_TRUE(c.check());
    }
}

TEST_F(ProjectFileTest, LaterElementsWinAndWindowEffectsWaitForTheWholeFile)
{
    const QString file = path("order.txt");
    writeBytes(file,
        "<Index_File_Name>first</Index_File_Name>\r<file_index_name>second</file_index_name>\r"
        "<SelectedProcessType>4</SelectedProcessType>\r<BevelPHPprint>false</BevelPHPprint>\r"
        "<outfield>/srv/x</outfield>\r<indship>true</indship>\r<EventaBoveHTMLBox>false</EventaBoveHTMLBox>"
        "\r<EventaBoveHTMLBox>true</EventaBoveHTMLBox>\r");
    ASSERT_TRUE(PrefsLoadAllXML1(file));
    EXPECT_EQ(prefs.FileIndexName, "second");
    EXPECT_EQ(prefs.SelectedProcessType, 4);
    EXPECT_FALSE(prefs.BevelPHPprint);
    EXPECT_TRUE(shoppingcart.EventAboveHTMLBox);
    EXPECT_TRUE(prefs.indship);
    EXPECT_EQ(ui.outputMarks, 1);
    EXPECT_EQ(ui.shipColumns, 1);
    // A file of settings only adds one empty roll and no product.
    EXPECT_EQ(prefs.RollList.size(), 1);
    EXPECT_TRUE(prefs.products.isEmpty());
}

TEST_F(ProjectFileTest, ProductSectionRules)
{
    const QString file = path("products.txt");
    writeBytes(file,
        "<Roll0>0</Roll0> <Roll0_name>  </Roll0_name> <Roll0_desc>D</Roll0_desc> <Roll0_path>/p</Roll0_path> "
        "<Roll0_startnumber>9</Roll0_startnumber> <Roll0_lock></Roll0_lock> <Roll0_template></Roll0_template> "
        "<Roll0_password></Roll0_password> "
        "<img0_name>A</img0_name> <Img0_Desc>long</Img0_Desc> <Img0_Options>1</Img0_Options> "
        "<Img0_Path>   </Img0_Path> <Img0_Rotation>2</Img0_Rotation> "
        "<Img0_individualCostText>10``12</Img0_individualCostText> <Img0_individualshipText>1``2"
        "</Img0_individualshipText> <Img0_packages>p</Img0_packages> \r"
        "<Img1_Name>B</Img1_Name> <Img1_SDesc>one\rtwo</Img1_SDesc> <Img1_Desc></Img1_Desc> "
        "<Img1_Options></Img1_Options> <Img1_Path></Img1_Path> <Img1_Rotation>0</Img1_Rotation> \r"
        "<Img3_Name>gap</Img3_Name> <Img3_Desc></Img3_Desc> <Img3_Options></Img3_Options> "
        "<Img3_Path></Img3_Path> <Img3_Rotation>0</Img3_Rotation> \r\r"
        "<outfield>/p</outfield>\r<Header_Text>see <Img2_Name> and <Roll1></Header_Text>\r");
    ASSERT_TRUE(PrefsLoadAllXML1(file));
    ASSERT_EQ(column(prefs.products, &Product::name), QStringList({ "A", "B" }));
    EXPECT_EQ(column(prefs.products, &Product::shortDescription), QStringList({ "", "one\rtwo" }));
    EXPECT_EQ(column(prefs.products, &ownCosts), QStringList({ "10``12", "" }));
    EXPECT_EQ(column(prefs.products, &ownShipping), QStringList({ "1``2", "" }));
    EXPECT_EQ(column(prefs.products, &Product::imagePath), QStringList({ "", "" }));
    EXPECT_EQ(column(prefs.products, &rotationText), QStringList({ "2", "0" }));
    EXPECT_EQ(prefs.HeaderField, "see <Img2_Name> and <Roll1>");
    // A blank roll name keeps the roll's own name, description, path and start number.
    ASSERT_EQ(prefs.RollList.size(), 1);
    EXPECT_TRUE(prefs.RollList.at(0).RollMainDesc.isEmpty());
    EXPECT_EQ(prefs.RollList.at(0).RollStartNumber, 0);
    EXPECT_EQ(ui.listRefreshes, 1);
    EXPECT_EQ(ui.shownName, "A");
}

// The settings pass begins after the roll and product elements that the product pass read whole, and must begin
// exactly where it would have stood after them: at an element the product pass read otherwise than the settings
// pass reads it (another tag, text before it, no closing tag, a tag beyond ASCII) it reads on from there, and
// damage among the products or in the roll header costs none of the settings after them.
TEST_F(ProjectFileTest, SettingsAroundDamagedProductsAreReadAsEver)
{
    auto product = [](int i, const QString& name) {
        return QStringLiteral(
            "<Img%1_Name>%2</Img%1_Name> <Img%1_SDesc>s</Img%1_SDesc> <Img%1_Desc>A <b>d</b></Img%1_Desc> "
            "<Img%1_Options>1</Img%1_Options> <Img%1_Path></Img%1_Path> <Img%1_Rotation>0</Img%1_Rotation> "
            "<Img%1_individualText></Img%1_individualText> "
            "<Img%1_individualCostText>1.5</Img%1_individualCostText> "
            "<Img%1_individualshipText>0</Img%1_individualshipText>\r")
            .arg(i)
            .arg(name);
    };
    const QString roll = rollHeader(QString(), QStringLiteral("1")) + CR;
    const QString two = product(0, "P0") + product(1, "P1");
    const QString settings = CR + element("outfield", "") + CR + element("Window_Title", "T") + CR;
    auto replaced = [](QString text, const QString& what, const QString& with) { return text.replace(what, with); };
    struct Case {
        const char* name;
        QString text;
        QStringList products;
        QString title;
        bool cutOff;
    };
    const Case cases[] = {
        { "whole", roll + two + settings, { "P0", "P1" }, "T", false },
        { "tags in other cases",
            roll + product(0, "P0")
                + replaced(replaced(product(1, "P1"), "<Img1_Name>", "<IMG1_NAME>"), "</Img1_Desc>", "</img1_desc>")
                + settings,
            { "P0", "P1" }, "T", false },
        { "no blanks between the elements", roll + replaced(two, "> <", "><") + settings, { "P0", "P1" }, "T", false },
        { "a blank in a tag", roll + replaced(two, "<Img0_Options>", "<Img0_Options >") + settings, { "P0", "P1" }, "T",
            false },
        { "a setting between two products",
            roll + product(0, "P0") + element("Window_Title", "between") + " " + product(1, "P1") + settings, { "P0" },
            "T", true },
        { "a setting as the last element", roll + two + element("Window_Title", "late"), { "P0", "P1" }, "late", true },
        { "a setting inside a value",
            roll + replaced(two, "A <b>d</b>", "A " + element("Window_Title", "inside")) + settings, { "P0", "P1" },
            "T", false },
        // Passed over, and said.
        { "text before an element", roll + replaced(two, "</Img0_SDesc> ", "</Img0_SDesc> x") + settings,
            { "P0", "P1" }, "T", true },
        { "an element without its closing tag", roll + replaced(two, "</Img0_Desc>", "") + settings, {}, "T", true },
        { "the closing tag of another element", roll + replaced(two, "</Img0_Options>", "</Img0_Option>") + settings,
            {}, "T", true },
        { "a tag beyond ASCII",
            roll
                + replaced(two, "<Img0_Rotation>0</Img0_Rotation>",
                    "<Img0_Rotation>0</Img0_Rotation> <Img0_Ro" + QString(QChar(0x212a)) + "ation>0</Img0_Rotation>")
                + settings,
            { "P0" }, "T", true },
        // The path's value begins after its blanks, where the settings pass sees only an element without its end.
        { "an image path without its closing tag",
            roll
                + replaced(
                    two, "<Img0_Path></Img0_Path>", "<Img0_Path>   123456789" + element("Window_Title", "in the path"))
                + CR + element("outfield", ""),
            {}, "in the path", true },
        { "a roll element without its closing tag", replaced(roll, "</Roll0_desc>", "") + two + settings,
            { "P0", "P1" }, "T", true },
        { "a roll element that lost its name",
            replaced(roll, "<Roll0_startnumber>", "<Roll0_start#umber>") + two + settings, { "P0", "P1" }, "T", true },
        { "a second roll",
            roll + product(0, "P0") + element("Window_Title", "first roll") + " " + replaced(roll, "Roll0", "Roll1")
                + product(0, "Q0") + settings,
            { "P0" }, "T", false },
        { "no settings", roll + two, { "P0", "P1" }, "Insert title", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        applyFactoryValues(SettingTable<Prefs>(prefsSettingRows()), prefs);
        testNotifier().clear();
        const QString file = path(QStringLiteral("damaged.txt"));
        writeBytes(file, c.text.toUtf8());
        ASSERT_TRUE(PrefsLoadAllXML1(file));
        EXPECT_EQ(column(prefs.products, &Product::name), c.products);
        EXPECT_EQ(prefs.titlefield, c.title);
        const bool toldCutOff = !testNotifier().messages.isEmpty()
            && testNotifier().messages.first().contains(QStringLiteral("is cut off or damaged"));
        EXPECT_EQ(toldCutOff, c.cutOff);
    }
}

// A setting's text may hold what looks like products: they are no products of the project, however often it is
// saved and loaded (the fuzzer found an output folder holding a roll header and a product, which a second load read
// as the project's first product).
TEST_F(ProjectFileTest, ProductsInASettingsTextAreNoProducts)
{
    const QString fake = rollHeader("/srv", "5")
        + "<Img0_Name>Blue mug</Img0_Name> <Img0_Desc>d</Img0_Desc> <Img0_Options></Img0_Options> "
          "<Img0_Path></Img0_Path> <Img0_Rotation>0</Img0_Rotation> ";
    prefs.outputFolder = fake;
    prefs.HeaderField = fake;
    const QString file = path("fake.txt");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(writeProjectText(file, buildShopletText().value_or(QString())));
        resetModules();
        ASSERT_TRUE(PrefsLoadAllXML1(file));
        EXPECT_EQ(prefs.products.size(), 0);
        EXPECT_EQ(prefs.outputFolder, fake);
        EXPECT_EQ(prefs.HeaderField, fake);
    }
}

TEST_F(ProjectFileTest, MissingImagesAreLookedForOnceInAPickedFolder)
{
    QDir().mkpath(path("moved"));
    QImage(2, 2, QImage::Format_RGB32).save(path("moved/a.jpg"));
    QImage(2, 2, QImage::Format_RGB32).save(path("moved/b.jpg"));
    const QString file = path("moved.txt");
    auto product = [](int i, const char* p) {
        return QStringLiteral("<Img%1_Name>n</Img%1_Name> <Img%1_Desc></Img%1_Desc> <Img%1_Options></Img%1_Options> "
                              "<Img%1_Path>%2</Img%1_Path> <Img%1_Rotation>0</Img%1_Rotation> \r")
            .arg(i)
            .arg(QLatin1String(p));
    };
    writeBytes(
        file, (product(0, "Gone:old:a.jpg") + product(1, "/gone/b.jpg") + "\r\r<outfield></outfield>\r").toUtf8());

    ui.folders.enqueue(path("elsewhere")); // a folder without the image: asked again
    ui.folders.enqueue(path("moved"));
    ASSERT_TRUE(PrefsLoadAllXML1(file));
    EXPECT_EQ(column(prefs.products, &Product::imagePath), QStringList({ path("moved/a.jpg"), path("moved/b.jpg") }));
    EXPECT_EQ(ui.folderQuestions, 2);
    EXPECT_EQ(testNotifier().messages.count(
                  "The image a.jpg was not found, Please locate the folder where the image is stored"),
        2);

    // A later load finds both in the remembered folder without asking.
    prefs.products.clear();
    prefs.RollList.clear();
    ASSERT_TRUE(PrefsLoadAllXML1(file));
    EXPECT_EQ(ui.folderQuestions, 2);
}

TEST_F(ProjectFileTest, CancelledImageSearchLeavesTheProjectAsItWas)
{
    addProduct(plainProduct(0));
    prefs.titlefield = "Before";
    prefs.albumname = "old.txt";
    const QString file = path("lost.txt");
    writeBytes(file,
        "<Img0_Name>n</Img0_Name> <Img0_Desc></Img0_Desc> <Img0_Options></Img0_Options> "
        "<Img0_Path>/gone/x.jpg</Img0_Path> <Img0_Rotation>0</Img0_Rotation> \r\r"
        "<outfield></outfield>\r<Window_Title>After</Window_Title>\r");
    ui.openFiles.enqueue(file);
    EXPECT_FALSE(PrefsLoadAllXML());
    EXPECT_EQ(testNotifier().messages.last(), "Load aborted by user");
    EXPECT_EQ(products(), QList<QStringList> { plainProduct(0) });
    EXPECT_EQ(prefs.titlefield, "Before");
    EXPECT_EQ(prefs.albumname, "old.txt");
    EXPECT_EQ(App.RecentItems.Count(), 0);
}

TEST_F(ProjectFileTest, DamagedFilesNeverCostTheProject)
{
    // A valid project to damage.
    addProduct(plainProduct(1));
    prefs.titlefield = "Saved title";
    prefs.FooterField = "Saved footer";
    ui.saveFiles.enqueue(path("good.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray good = readBytes(path("good.txt"));
    const qsizetype footerAt = good.indexOf("<Footer_Text>");

    QByteArray binary = good.left(200);
    binary[50] = '\0';
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
        const char* message; // the last message, or nullptr for none
        const char* footer = "Open footer"; // the footer text after a load: the open project's where the file has
                                            // none, its factory value where the file's cannot be read
    };
    const Case cases[] = {
        { "empty", QByteArray(), false, "Error in Load Prefs XML" },
        { "blanks only", "  \r\n\t ", false, "Error in Load Prefs XML" },
        { "binary", binary, false, "Error in Load Prefs XML" },
        { "no element", "just some words", false, "Error in Load Prefs XML" },
        { "unknown tag", "<NoSuchTag>x</NoSuchTag>\r<Window_Title>New</Window_Title>\r", true, nullptr },
        // An element that lost its closing tag is left out and said, and what follows it is read on.
        { "missing closing tag", "<Footer_Text>cut                \r<Window_Title>New</Window_Title>\r", true,
            "The project file \"damaged-missing closing tag.txt\" is cut off or damaged: the setting \"Footer_Text\" "
            "could not be read and takes its factory value, which is empty. Save asks before it writes over the file; "
            "Save As keeps the file as it is.",
            "" },
        { "truncated", good.left(footerAt + 20), true,
            "The project file \"damaged-truncated.txt\" is cut off or damaged: some of its settings could not be read "
            "and take their factory values: \"Footer_Text\" (empty), \"Path_for_Background_image\" (empty), "
            "\"Image_Border_Size\" (\"1\"), \"Thumbnail_Alignment\" (\"0\"), \"Thumbail_Size\" (\"100\"), "
            "\"Window_Title\" (\"Insert title\"), \"Background_Color\" (\"4D839A\"), \"Path_for_Custom_Template\" "
            "(empty) and 590 more. Save asks before it writes over the file; Save As keeps the file as it is.",
            "" },
        { "junk in front", "xx<Window_Title>New</Window_Title>", true,
            "The project file \"damaged-junk in front.txt\" is cut off or damaged: the text at line 1 is no part of a "
            "setting or a product and was left out. Its products and settings were all read. Save asks before it "
            "writes over the file; Save As keeps the file as it is." },
        { "a web page", "<html><head><title>x</title></head><body>y</body></html>", false, "Error in Load Prefs XML" },
        { "latin-1", "<Window_Title>caf\xE9</Window_Title>\r", true, nullptr },
        { "half a character at the end", "<Window_Title>New</Window_Title>\r\xE2\x82", true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        addProduct(plainProduct(7));
        prefs.titlefield = "Open title";
        prefs.FooterField = "Open footer";
        prefs.albumname = "open.txt";
        testNotifier().clear();
        const QString file = path(QStringLiteral("damaged-%1.txt").arg(QString::fromLatin1(c.name)));
        writeBytes(file, c.bytes);
        ui.openFiles.enqueue(file);
        EXPECT_EQ(PrefsLoadAllXML(), c.loads);
        if (c.message && !c.loads) {
            // The load message's own words, then what the file is and why (AFileThatIsNoProjectSaysWhatItIsAndWhy).
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_TRUE(testNotifier().messages.first().startsWith(QString::fromUtf8(c.message) + "\n\nThe file"))
                << testNotifier().messages.first().toStdString();
        } else if (c.message) {
            EXPECT_EQ(testNotifier().messages, QStringList(QString::fromUtf8(c.message)));
        } else {
            EXPECT_EQ(testNotifier().messages, QStringList());
        }
        if (!c.loads) {
            EXPECT_EQ(products(), QList<QStringList> { plainProduct(7) });
            EXPECT_EQ(prefs.titlefield, "Open title");
            EXPECT_EQ(prefs.albumname, "open.txt");
        } else {
            EXPECT_EQ(prefs.FooterField, QString::fromUtf8(c.footer));
        }
        if (QByteArray(c.name) == "missing closing tag" || QByteArray(c.name) == "junk in front") {
            EXPECT_EQ(prefs.titlefield, "New");
        }
    }
    resetModules();
    ui.openFiles.enqueue(path("damaged-latin-1.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(prefs.titlefield, QString::fromUtf8("caf\xC3\xA9"));
}

// A file that is no project said only "Error in Load Prefs XML": a project saved as UTF-16 or UTF-32 by a text
// editor, a file holding NUL bytes, text of other tags. The message keeps those words and says what the file is and
// what to do, and the open project stays as it was.
TEST_F(ProjectFileTest, AFileThatIsNoProjectSaysWhatItIsAndWhy)
{
    addProduct(plainProduct(1));
    prefs.titlefield = "Saved title";
    ui.saveFiles.enqueue(path("good.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QString good = QString::fromUtf8(readBytes(path("good.txt")));
    auto utf16 = [&good](bool bigEndian, bool mark) {
        const QString text = mark ? QChar(0xFEFF) + good : good;
        QByteArray out;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        }
        return out;
    };
    auto utf32 = [&good](bool bigEndian, bool mark) {
        QByteArray out;
        for (const char32_t c : (mark ? QChar(0xFEFF) + good : good).toUcs4()) {
            for (int byte = 0; byte < 4; ++byte)
                out += char((c >> (8 * (bigEndian ? 3 - byte : byte))) & 0xFF);
        }
        return out;
    };
    QByteArray withNul = good.toUtf8();
    withNul[120] = '\0';
    struct Case {
        const char* name;
        QByteArray bytes;
        QString why; // after "Error in Load Prefs XML", a blank line and the file's name
    };
    auto wide = [](const char* encoding) {
        return QStringLiteral("is text in %1, but a project file is UTF-8 text. If you saved it in a text editor, save "
                              "it there again as UTF-8, then open it.")
            .arg(QLatin1String(encoding));
    };
    const QString other = " Open a project file that this program saved.";
    const Case cases[] = {
        { "UTF-16 LE with a mark", utf16(false, true), wide("UTF-16 (little-endian)") },
        { "UTF-16 LE", utf16(false, false), wide("UTF-16 (little-endian)") },
        { "UTF-16 BE with a mark", utf16(true, true), wide("UTF-16 (big-endian)") },
        { "UTF-16 BE", utf16(true, false), wide("UTF-16 (big-endian)") },
        { "UTF-32 LE with a mark", utf32(false, true), wide("UTF-32 (little-endian)") },
        { "UTF-32 LE", utf32(false, false), wide("UTF-32 (little-endian)") },
        { "UTF-32 BE with a mark", utf32(true, true), wide("UTF-32 (big-endian)") },
        { "UTF-32 BE", utf32(true, false), wide("UTF-32 (big-endian)") },
        { "NUL bytes", withNul,
            "is no text file: it holds NUL bytes (the first is byte 121), which no project file holds. It may be a "
            "picture, a document of another program or a damaged copy; open the project file itself." },
        { "a picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
            "is no text file: it holds NUL bytes (the first is byte 9), which no project file holds. It may be a "
            "picture, a document of another program or a damaged copy; open the project file itself." },
        { "tag soup", "<<b><i>Sale</b></i>> <Window_Title <p>50% off</p> <<Img0>",
            "holds no element of a project file (no product, no setting). Its first tags are <b>, <i> and </b>: it may "
            "be a web page or another program's file."
                + other },
        { "a web page", "<!DOCTYPE html><html><head><title>x</title></head><body>y</body></html>",
            "holds no element of a project file (no product, no setting). Its first tags are <!DOCTYPE html>, <html> "
            "and <head>: it may be a web page or another program's file."
                + other },
        { "words", "just some words",
            "is text without a single element of a project file (no product, no setting)." + other },
        { "empty", QByteArray(), "is empty, so it holds no project." },
        { "blanks", " \r\n\t ", "holds only blanks and line ends, so it holds no project." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        addProduct(plainProduct(7));
        prefs.titlefield = "Open title";
        prefs.albumname = "open.txt";
        testNotifier().clear();
        const QString file = path("other.txt");
        writeBytes(file, c.bytes);
        ui.openFiles.enqueue(file);
        EXPECT_FALSE(PrefsLoadAllXML());
        EXPECT_EQ(testNotifier().messages,
            QStringList { QStringLiteral("Error in Load Prefs XML\n\nThe file \"%1\" ").arg(file) + c.why });
        EXPECT_EQ(products(), QList<QStringList> { plainProduct(7) });
        EXPECT_EQ(prefs.titlefield, "Open title");
        EXPECT_EQ(prefs.albumname, "open.txt");
    }
}

TEST_F(ProjectFileTest, HugeValueLoadsWhole)
{
    const QString big = QString(8 * 1024 * 1024, QLatin1Char('x')) + "<b>" + QString(1024, QChar(0x20AC));
    prefs.HeaderField = big;
    ui.saveFiles.enqueue(path("huge.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    resetModules();
    ui.openFiles.enqueue(path("huge.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(prefs.HeaderField.size(), big.size());
    EXPECT_TRUE(prefs.HeaderField == big);
}

TEST_F(ProjectFileTest, ManyUnclosedElementsEndQuickly)
{
    QByteArray text = "<Window_Title>Shop</Window_Title>\r";
    for (int i = 0; i < 20000; ++i)
        text += "<Header_Text>open ";
    const QString file = path("unclosed.txt");
    writeBytes(file, text);
    prefs.HeaderField = "before";
    prefs.FooterField = "kept";
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PrefsLoadAllXML1(file));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(prefs.titlefield, "Shop");
    // No element of it has an end: it is said, and takes its factory value, never the open project's.
    EXPECT_EQ(prefs.HeaderField, "");
    EXPECT_EQ(prefs.FooterField, "kept");
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().contains("\"Header_Text\""))
        << testNotifier().messages.first().toStdString();
}

// A damaged file of a megabyte of '<' and nothing else: no project, refused, and the open one kept. (Searched for
// its '>' from every '<', it took minutes.)
TEST_F(ProjectFileTest, ARunOfOpeningBracketsIsNoProject)
{
    const QString file = path("brackets.txt");
    writeBytes(file, QByteArray(1024 * 1024, '<'));
    prefs.HeaderField = "kept";
    EXPECT_FALSE(PrefsLoadAllXML1(file));
    EXPECT_EQ(prefs.HeaderField, "kept");
}

// ---- Credentials ------------------------------------------------------------------------------------------------

TEST_F(ProjectFileTest, NoCredentialInTheClearInAnyFileWritten)
{
    shoppingcart.EchOpin = "PIN-SECRET-1";
    shoppingcart.authPassword = "AUTH-SECRET-2";
    shoppingcart.MYSQLpass = "DB-SECRET-3";
    shoppingcart.PaypalPro_signature = "SIG-SECRET-4";
    addProduct(plainProduct(0));
    prefs.outputFolder = path("site");
    QDir().mkpath(prefs.outputFolder);
    writeBytes(path("site/shoplet.xml"), "old copy");

    ui.saveFiles.enqueue(path("project.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    ASSERT_TRUE(CreatePrefs());
    ASSERT_TRUE(PrefsSaveAllXML1(true));
    for (const QString& file : { path("project.txt"), mainPrefsFile(), path("site/shoplet.xml") }) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = readBytes(file);
        ASSERT_TRUE(bytes.contains("<EchOpin>enc1:"));
        EXPECT_FALSE(bytes.contains("SECRET"));
    }
    resetModules();
    ui.openFiles.enqueue(path("site/shoplet.xml"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(shoppingcart.EchOpin, "PIN-SECRET-1");
    EXPECT_EQ(shoppingcart.MYSQLpass, "DB-SECRET-3");
}

TEST_F(ProjectFileTest, PlainPinOfAnOlderFileIsProtectedAtTheNextSave)
{
    writeBytes(path("older.txt"), "<outfield></outfield>\r<EchOpin>1234</EchOpin>\r");
    ui.openFiles.enqueue(path("older.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(shoppingcart.EchOpin, "1234");
    ASSERT_TRUE(PrefsSaveAllXML1(false));
    const QByteArray bytes = readBytes(path("older.txt"));
    EXPECT_FALSE(bytes.contains(">1234<"));
    EXPECT_TRUE(bytes.contains("<EchOpin>enc1:"));
}

TEST_F(ProjectFileTest, ProtectedValuesWithoutTheirKeyAreKeptThroughAResave)
{
    shoppingcart.EchOpin = "PIN-1";
    shoppingcart.authPassword = "AUTH-2";
    ui.saveFiles.enqueue(path("keyed.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray original = readBytes(path("keyed.txt"));
    auto valueOf = [](const QByteArray& bytes, const QByteArray& tag) {
        const qsizetype from = bytes.indexOf("<" + tag + ">") + tag.size() + 2;
        return bytes.mid(from, bytes.indexOf("</" + tag + ">") - from);
    };

    // Another computer: its own key, which cannot open these values.
    SecretStore::setKeyFile(path("other/secret.key"));
    SecretStore::protect("makes the other key");
    resetModules();
    ui.openFiles.enqueue(path("keyed.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_FALSE(testNotifier().messages.isEmpty()); // the user is told
    ASSERT_TRUE(PrefsSaveAllXML1(false));
    const QByteArray resaved = readBytes(path("keyed.txt"));
    EXPECT_EQ(valueOf(resaved, "EchOpin"), valueOf(original, "EchOpin"));
    EXPECT_EQ(valueOf(resaved, "authPassword"), valueOf(original, "authPassword"));

    // Back on the first computer, both open again.
    SecretStore::setKeyFile(path("keys/secret.key"));
    resetModules();
    ui.openFiles.enqueue(path("keyed.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    EXPECT_EQ(shoppingcart.EchOpin, "PIN-1");
    EXPECT_EQ(shoppingcart.authPassword, "AUTH-2");
}

TEST_F(ProjectFileTest, WithoutAKeyACredentialStopsTheSaveAndTheOldFileStays)
{
    ui.saveFiles.enqueue(path("keyless.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray before = readBytes(path("keyless.txt"));

    // A key file that cannot serve (damaged) and is never overwritten: nothing can be protected.
    QDir().mkpath(path("broken"));
    QFile key(path("broken/secret.key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();
    SecretStore::setKeyFile(path("broken/secret.key"));

    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        { "cart credential", [] { shoppingcart.authPassword = "AUTH-SECRET"; } },
        { "ECHO PIN", [] { shoppingcart.EchOpin = "PIN-SECRET"; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        shoppingcart.authPassword.clear();
        shoppingcart.EchOpin.clear();
        c.set();
        EXPECT_FALSE(PrefsSaveAllXML1(false));
        EXPECT_TRUE(testNotifier().messages.contains("Error in CreateSaveSettingXML"))
            << testNotifier().messages.join('|').toStdString();
        const QByteArray after = readBytes(path("keyless.txt"));
        EXPECT_EQ(after, before) << "the old file stays whole";
        EXPECT_FALSE(after.contains("SECRET"));
    }
    SecretStore::setKeyFile(path("keys/secret.key"));
}

// Random damage (bytes cut out, pieces of tags put in, the file cut short) costs at most the products from the first
// damaged byte on: every product whose elements all stand before it is read, with every field as saved. Whatever a
// damaged file loads is a product list the program can keep: written and read again, it is the same.
TEST_F(ProjectFileTest, RandomDamageNeverBreaksTheProductList)
{
    for (int i = 0; i < 6; ++i)
        addProduct(plainProduct(i));
    prefs.products[1].name = "x </Img1_Name>";
    productText::setOwnOptions(prefs.products[1], "a``b", "1``2", "3``4");
    prefs.products[3].description = "two\rlines <b>bold</b>";
    prefs.JSVerify = "a\rb";
    ui.saveFiles.enqueue(path("base.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray base = readBytes(path("base.txt"));
    const QList<QStringList> saved = products();
    // Where each product's last element ends in the file.
    QList<qsizetype> productEnds;
    for (int i = 0; i < saved.size(); ++i) {
        const QByteArray last = QStringLiteral("</Img%1_individualshipText>").arg(i).toUtf8();
        productEnds << base.indexOf(last) + last.size();
        ASSERT_GT(productEnds.last(), last.size());
    }
    const QByteArray pieces[] = { "<", ">", "</", "</Img0_Name>", "<Img1_Name>", "<Roll1>", "\r", "&lt;", "``",
        "<outfield>", "\xE2\x82", " " };
    quint32 seed = 12345;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int boundedRounds = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = base;
        // The bytes in front of the first damage are those of the file as saved.
        qsizetype firstDamage = base.size();
        for (int edits = 1 + int(next(4)); edits > 0; --edits) {
            // Any place from the start to the end, both included: a damage may already have emptied the file (its
            // size, and so which damage comes, varies with the length of the test folder's path).
            const qsizetype at = next(quint32(bytes.size()) + 1);
            firstDamage = qMin(firstDamage, at);
            switch (next(3)) {
            case 0:
                bytes.remove(at, 1 + next(200));
                break;
            case 1:
                bytes.insert(at, pieces[next(std::size(pieces))]);
                break;
            default:
                bytes.truncate(at);
                break;
            }
        }
        const qsizetype whole = std::count_if(
            productEnds.begin(), productEnds.end(), [firstDamage](qsizetype end) { return end <= firstDamage; });
        resetModules();
        writeBytes(path("random.txt"), bytes);
        const bool loaded = PrefsLoadAllXML1(path("random.txt"));
        ASSERT_TRUE(loaded || whole == 0) << "round " << round << ": refused, with " << whole << " whole products";
        if (!loaded)
            continue;
        ASSERT_GE(prefs.products.size(), whole) << "round " << round;
        EXPECT_EQ(products().mid(0, whole), saved.mid(0, whole)) << "round " << round;
        boundedRounds += whole > 0;
        const QList<Product> read = prefs.products;
        const std::optional<QString> text = buildShopletText();
        ASSERT_TRUE(text) << "round " << round;
        writeBytes(path("again.txt"), text->toUtf8());
        resetModules();
        ASSERT_TRUE(PrefsLoadAllXML1(path("again.txt"))) << "round " << round;
        ASSERT_EQ(productNames(prefs.products), productNames(read)) << "round " << round;
        ASSERT_TRUE(prefs.products == read) << "round " << round;
    }
    EXPECT_GT(boundedRounds, 100); // most damage falls after some whole products
}

// One changed character in a product's element ends the product list early: every product is still read, or the
// load says that some could not be (and Save asks), or the load is refused with a message. Never fewer products and
// no word.
TEST_F(ProjectFileTest, OneChangedCharacterNeverDropsProductsSilently)
{
    for (int i = 0; i < 20; ++i)
        addProduct(plainProduct(i));
    ui.saveFiles.enqueue(path("base.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray base = readBytes(path("base.txt"));
    int damaged = 0;
    // Every character of the tags (where a change stops the reading) of the first, a middle and the last product,
    // for each of two replacements.
    for (const int product : { 0, 10, 19 }) {
        const qsizetype from = base.indexOf(QStringLiteral("<Img%1_Name>").arg(product).toUtf8());
        const qsizetype to = base.indexOf(QStringLiteral("</Img%1_individualshipText>").arg(product).toUtf8());
        ASSERT_GT(from, 0);
        ASSERT_GT(to, from);
        for (qsizetype at = from; at < to; ++at) {
            if (base.at(at) == '>' || (base.at(at) != '<' && base.lastIndexOf('<', at) < base.lastIndexOf('>', at)))
                continue; // a value's text: a change there changes a value, not the list
            for (const char replacement : { 'x', '#' }) {
                if (base.at(at) == replacement)
                    continue;
                QByteArray bytes = base;
                bytes[at] = replacement;
                resetModules();
                testNotifier().clear();
                writeBytes(path("damaged.txt"), bytes);
                const bool loaded = PrefsLoadAllXML1(path("damaged.txt"));
                const QStringList said = testNotifier().messages;
                if (loaded && prefs.products.size() < 20) {
                    ++damaged;
                    ASSERT_TRUE(!said.isEmpty() && said.first().contains(QStringLiteral("cut off or damaged")))
                        << "offset " << at << " '" << replacement << "': " << prefs.products.size()
                        << " products, said " << said.join('|').toStdString();
                } else if (!loaded) {
                    ASSERT_FALSE(said.isEmpty()) << "offset " << at;
                }
            }
        }
    }
    EXPECT_GT(damaged, 0); // the table holds damages that drop products
}

// One damaged tag of the roll header or the settings section used to give every setting after it its start value
// without a word (title, order mail, start number, output folder, watermark), and Save then wrote those over the
// file. It costs that element alone; the load says what it could not read, and Save asks before it writes.
TEST_F(ProjectFileTest, ADamagedTagCostsItsOwnElementAndIsSaid)
{
    for (int i = 0; i < 3; ++i)
        addProduct(plainProduct(i));
    prefs.outputFolder = "/srv/shop";
    prefs.titlefield = "My shop";
    prefs.phpto = "orders@example.com";
    prefs.phpsubject = "New order";
    prefs.StartNUmber = 500;
    WaterVars.W1Text = "Proof";
    // Markup in a value after the order mail: a damaged tag named "p" found its end there.
    shoppingcart.EventAboveText = "<p>Welcome</p>";
    ui.saveFiles.enqueue(path("base.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QString base = QString::fromUtf8(readBytes(path("base.txt")));
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* said; // what the message says after "is cut off or damaged: "
        QString phpto = "orders@example.com";
    };
    const Case cases[] = {
        { "a roll header's closing tag", "</Roll0_name>", "</Roll0_namex",
            "its product list begins with a damaged roll header. Its products and settings were all read." },
        { "a roll header's tag", "<Roll0_startnumber>", "<Roll0_start#umber>",
            "its product list begins with a damaged roll header. Its products and settings were all read." },
        { "a setting's tag", "<PHP_To_Address>", "<PHP_To_Addrxss>",
            "the setting \"PHP_To_Address\" could not be read and takes its factory value, which is empty.", "" },
        { "a setting's closing tag", "</PHP_To_Address>", "</PHP_To_Address", // the ">" gone
            "the setting \"PHP_To_Address\" could not be read and takes its factory value, which is empty.", "" },
        // The tag "P", no setting's, would end at the "</p>" of a later value, with every setting between in its value.
        { "a '>' in a setting's tag", "<PHP_To_Address>", "<P>HP_To_Address>",
            "the setting \"PHP_To_Address\" could not be read and takes its factory value, which is empty.", "" },
        { "text after the last element", "", "x",
            "the text at line %1 is no part of a setting or a product and was left out. Its products and settings "
            "were all read." },
    };
    // The line after the file's last line end (CR, LF and CR LF each end one).
    const int lastLine
        = int(base.count(QLatin1Char('\r')) + base.count(QLatin1Char('\n')) - base.count(QStringLiteral("\r\n"))) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        testNotifier().clear();
        QString text = base;
        const qsizetype at = *c.from ? text.indexOf(QLatin1String(c.from)) : text.size();
        ASSERT_GE(at, 0);
        text.replace(at, qstrlen(c.from), QString::fromLatin1(c.to));
        const QString file = path("damaged.txt");
        writeBytes(file, text.toUtf8());
        ASSERT_TRUE(PrefsLoadAllXML1(file));
        EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Product 0", "Product 1", "Product 2" }));
        EXPECT_EQ(prefs.outputFolder, "/srv/shop");
        EXPECT_EQ(prefs.titlefield, "My shop");
        EXPECT_EQ(prefs.phpto, c.phpto);
        EXPECT_EQ(prefs.phpsubject, "New order");
        EXPECT_EQ(prefs.StartNUmber, 500);
        EXPECT_EQ(WaterVars.W1Text, "Proof");
        EXPECT_EQ(shoppingcart.EventAboveText, "<p>Welcome</p>");
        EXPECT_EQ(testNotifier().messages,
            QStringList { QStringLiteral("The project file \"damaged.txt\" is cut off or damaged: ")
                + QString::fromLatin1(c.said).arg(lastLine)
                + " Save asks before it writes over the file; Save As keeps the file as it is." });
        // Save asks; its default, Cancel, writes nothing.
        MenuSaveKVR();
        EXPECT_EQ(testNotifier().questions,
            QStringList { "The project file \"damaged.txt\" was damaged when it was opened: it holds text that "
                          "could not be read, and a Save replaces it with the project that is open. Save over it?" });
        EXPECT_EQ(QString::fromUtf8(readBytes(file)), text);
    }
}

// A damaged setting kept the value of the project open before the damaged one: B's orders went to A's order-mail
// address, or to A's card service, after a Save that asked. A setting the file cannot give takes its factory value,
// the message names that value, and Save asks before it writes over the file.
TEST_F(ProjectFileTest, ADamagedSettingTakesItsFactoryValueNeverTheEarlierProjects)
{
    struct Setting {
        const char* tag;
        std::function<void(int project)> set; // a value of its own for each project
        std::function<QString()> read;
        const char* said; // how the message names the factory value
    };
    const Setting settings[] = {
        { "PHP_To_Address", [](int n) { prefs.phpto = QStringLiteral("orders@shop%1.example").arg(n); },
            [] { return prefs.phpto; }, "which is empty" },
        { "SelectedProcessType",
            [](int n) {
                prefs.SelectedProcessType = n % 2 ? 6 : 3; // Authorize.net, PHP order mail
                setProcessorFlagsFromCode(prefs.SelectedProcessType);
            },
            [] {
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(prefs.SelectedProcessType)
                    .arg(prefs.BevelNone)
                    .arg(shoppingcart.BevelAuthorizenet)
                    .arg(prefs.BevelPHPEmail);
            },
            "\"0\"" },
        { "outfield", [](int n) { prefs.outputFolder = QStringLiteral("/srv/shop%1").arg(n); },
            [] { return prefs.outputFolder; }, "which is empty" },
        { "Window_Title", [](int n) { prefs.titlefield = QStringLiteral("Shop %1").arg(n); },
            [] { return prefs.titlefield; }, "\"Insert title\"" },
    };
    // The damage, at the element of the setting: its closing tag lost its ">" (with a blank after it), a ">" in its
    // opening tag's name, a "<" in its closing tag's name, one of its tags cut out.
    struct Damage {
        const char* name;
        std::function<QString(const QString& tag)> from;
        std::function<QString(const QString& tag)> to;
    };
    const Damage damages[] = {
        { "a closing tag without its end", [](const QString& t) { return "</" + t + ">"; },
            [](const QString& t) { return "</" + t + " "; } },
        { "a '>' in the opening tag", [](const QString& t) { return "<" + t + ">"; },
            [](const QString& t) { return "<" + t.left(1) + ">" + t.mid(1) + ">"; } },
        { "a '<' in the closing tag", [](const QString& t) { return "</" + t + ">"; },
            [](const QString& t) { return "</" + t.left(2) + "<" + t.mid(2) + ">"; } },
        { "the opening tag cut out", [](const QString& t) { return "<" + t + ">"; },
            [](const QString&) { return QString(); } },
        { "the closing tag cut out", [](const QString& t) { return "</" + t + ">"; },
            [](const QString&) { return QString(); } },
    };
    // The factory values, as a new project has them.
    resetModules();
    startWithTheFactoryProject();
    QHash<QString, QString> factory;
    for (const Setting& s : settings)
        factory.insert(QString::fromLatin1(s.tag), s.read());
    EXPECT_EQ(factory.value("Window_Title"), "Insert title");
    EXPECT_EQ(factory.value("outfield"), "");

    int project = 0;
    for (const Setting& s : settings) {
        for (const Damage& d : damages) {
            const QString tag = QString::fromLatin1(s.tag);
            SCOPED_TRACE(std::string(s.tag) + ", " + d.name);
            // Project A, a whole project of its own for each row: saved and opened.
            ++project;
            resetModules();
            startWithTheFactoryProject();
            addProduct(plainProduct(1));
            for (const Setting& each : settings)
                each.set(project);
            const QString earlier = s.read();
            ui.saveFiles.enqueue(path(QStringLiteral("a%1.txt").arg(project)));
            ASSERT_TRUE(PrefsSaveAllXML());
            ui.openFiles.enqueue(path(QStringLiteral("a%1.txt").arg(project)));
            ASSERT_TRUE(PrefsLoadAllXML());
            ASSERT_EQ(s.read(), earlier);

            // Project B, made elsewhere with values of its own, damaged at the setting's element.
            const ProjectSnapshot a = ProjectSnapshot::take();
            resetModules();
            startWithTheFactoryProject();
            addProduct(plainProduct(2));
            for (const Setting& each : settings)
                each.set(1000 + project);
            QString text = *buildShopletText();
            a.restore();
            const qsizetype element = text.indexOf(QStringLiteral("\r<") + tag + QLatin1Char('>'));
            ASSERT_GT(element, 0);
            const qsizetype at = text.indexOf(d.from(tag), element);
            text.replace(at, d.from(tag).size(), d.to(tag));
            const QString file = path(QStringLiteral("b%1.txt").arg(project));
            writeBytes(file, text.toUtf8());
            testNotifier().clear();
            ui.openFiles.enqueue(file);
            ASSERT_TRUE(PrefsLoadAllXML());

            EXPECT_EQ(s.read(), factory.value(tag)) << "the earlier project's: " << earlier.toStdString();
            for (const Setting& other : settings) {
                if (&other != &s) {
                    EXPECT_NE(other.read(), earlier) << other.tag;
                }
            }
            EXPECT_EQ(prefs.products.size(), 1);
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_EQ(testNotifier().messages.first(),
                QStringLiteral("The project file \"%1\" is cut off or damaged: the setting \"%2\" could not be read "
                               "and takes its factory value, %3. Save asks before it writes over the file; Save As "
                               "keeps the file as it is.")
                    .arg(QFileInfo(file).fileName(), tag, QString::fromLatin1(s.said)));
            // Save asks; its default, Cancel, writes nothing.
            MenuSaveKVR();
            EXPECT_EQ(testNotifier().questions.size(), 1);
            EXPECT_EQ(QString::fromUtf8(readBytes(file)), text);
        }
    }

    // A file that ends with its products gives none of its settings: every one takes its factory value.
    SCOPED_TRACE("a file that ends with its products");
    resetModules();
    startWithTheFactoryProject();
    addProduct(plainProduct(1));
    for (const Setting& each : settings)
        each.set(1);
    ui.saveFiles.enqueue(path("a.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray whole = readBytes(path("a.txt"));
    writeBytes(path("products only.txt"), whole.left(whole.indexOf("\r\r<outfield>")));
    testNotifier().clear();
    ui.openFiles.enqueue(path("products only.txt"));
    ASSERT_TRUE(PrefsLoadAllXML());
    for (const Setting& s : settings)
        EXPECT_EQ(s.read(), factory.value(QString::fromLatin1(s.tag))) << s.tag;
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().startsWith(
        "The project file \"products only.txt\" is cut off or damaged: some of its products could not be read. The 1 "
        "product that could be read is open. These settings could not be read either and take their factory values: "
        "\"outfield\" (empty), \"Regular_Bold\" (\"false\")"))
        << testNotifier().messages.first().toStdString();
}

namespace {

// Every setting a project file holds, by tag and as the writer writes it: the application and cart rows the loader
// reads, then the watermark elements. Protected values are left out (each save encrypts them anew).
QList<std::pair<QString, QString>> savedSettings()
{
    QList<std::pair<QString, QString>> out;
    for (const auto& row : prefsSettingRows()) {
        if ((row.direction & SettingRow<Prefs>::Read) && (row.direction & SettingRow<Prefs>::Written))
            out.append({ QString::fromUtf8(row.tag), row.save(prefs) });
    }
    for (const auto& row : cartSettingsTable()) {
        if ((row.direction & SettingRow<ShoppingCart>::Read) && (row.direction & SettingRow<ShoppingCart>::Written))
            out.append({ QString::fromUtf8(row.tag), row.save(shoppingcart) });
    }
    static const QRegularExpression element(QStringLiteral("<([^<>]+)>([^<]*)</\\1>"));
    for (auto it = element.globalMatch(WaterVars.CreateSaveSettingXML()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({ m.captured(1), m.captured(2) });
    }
    out.removeIf([](const auto& setting) { return setting.second.startsWith(QLatin1String("enc1:")); });
    return out;
}

} // namespace

// One damaged byte in the roll header or the settings section: the byte changed, deleted, or a "<" or a ">" put in
// front of it, at every byte of the roll header and of the elements where the settings section's kinds meet (its
// first elements, the settings written twice, where the cart and the watermark sections begin, its last elements;
// KESTRIX_EVERY_BYTE=1 takes every byte of the section). Every such file loads with all its products. A byte in a
// value only changes that value and is no damage; any other damage keeps every setting as the file held it, or the
// load names the setting among those it could not read, and Save asks before it writes over the file. (One changed
// byte used to cost every setting after it, with no word, and Save wrote the start values over the file.)
TEST_F(ProjectFileTest, OneDamagedByteInTheSettingsOrRollHeaderLosesNoSettingSilently)
{
    for (int i = 0; i < 3; ++i)
        addProduct(plainProduct(i));
    const TextValue plain = [](const QString&, int n) { return QStringLiteral("v%1").arg(n); };
    changeEveryApplicationSetting(plain);
    changeEveryCartSetting(plain);
    prefs.FileIndexName = QStringLiteral("shop");
    prefs.AfileIndexName = QStringLiteral("gallery");
    // No credentials: each would be encrypted anew at every save, with the key read again each time.
    for (const auto& row : prefsSettingRows()) {
        if (row.save(prefs).startsWith(QLatin1String("enc1:")))
            row.load(prefs, QString());
    }
    for (const auto& row : cartSettingsTable()) {
        if (row.save(shoppingcart).startsWith(QLatin1String("enc1:")))
            row.load(shoppingcart, QString());
    }
    WaterVars.W1Text = QStringLiteral("Proof");
    WaterVars.W1Size = 33;
    ui.saveFiles.enqueue(path("base.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray base = readBytes(path("base.txt"));
    resetModules();
    ASSERT_TRUE(PrefsLoadAllXML1(path("base.txt")));
    const QList<QStringList> productsBefore = products();
    const auto settingsBefore = savedSettings();
    ASSERT_EQ(productsBefore.size(), 3);

    // The elements of the settings section, with where their values stand.
    const qsizetype headerEnd = base.indexOf("<Img0_Name>");
    const qsizetype settingsStart = base.indexOf("<outfield>");
    ASSERT_GT(headerEnd, 0);
    ASSERT_GT(settingsStart, headerEnd);
    struct Element {
        QString tag;
        qsizetype from, to; // the element
        qsizetype valueFrom, valueTo;
    };
    QList<Element> elements;
    static const QRegularExpression element(QStringLiteral("<([^<>]+)>([^<]*)</\\1>"));
    for (auto it = element.globalMatch(QString::fromLatin1(base), settingsStart); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        elements.append({ m.captured(1), m.capturedStart(), m.capturedEnd(), m.capturedStart(2), m.capturedEnd(2) });
    }
    ASSERT_GT(elements.size(), 500);
    auto inValue = [&elements](qsizetype at, bool inserted) {
        return std::any_of(elements.begin(), elements.end(),
            [&](const Element& e) { return at >= e.valueFrom && (at < e.valueTo || (inserted && at == e.valueTo)); });
    };

    // The bytes damaged: the roll header, and the elements where the kinds meet (each with the line end after it).
    QList<std::pair<qsizetype, qsizetype>> ranges = { { 0, headerEnd } };
    QSet<qsizetype> chosen;
    const bool everyByte = qEnvironmentVariableIntValue("KESTRIX_EVERY_BYTE") == 1;
    QHash<QString, int> seen; // tags without regard to case
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString& tag = elements.at(i).tag;
        const bool again = ++seen[tag.toLower()] == 2;
        if (everyByte || i < 3 || i >= elements.size() - 2 || again
            || tag == QLatin1String(cartSettingsTable().front().tag)
            || (tag.startsWith(QLatin1String("ZNT.")) && !elements.at(i - 1).tag.startsWith(QLatin1String("ZNT."))))
            chosen.insert(i);
    }
    for (const qsizetype i : std::as_const(chosen)) {
        const qsizetype end = i + 1 < elements.size() ? elements.at(i + 1).from : base.size();
        ranges.append({ elements.at(i).from, end });
    }

    int damaged = 0;
    int saidLost = 0;
    for (const auto& [from, to] : std::as_const(ranges)) {
        for (qsizetype at = from; at < to; ++at) {
            for (const char* how : { "changed", "deleted", "<", ">" }) {
                QByteArray bytes = base;
                const bool inserted = how[1] == '\0';
                if (inserted)
                    bytes.insert(at, how[0]);
                else if (how[0] == 'd')
                    bytes.remove(at, 1);
                else
                    bytes[at] = bytes.at(at) == 'x' ? 'y' : 'x';
                resetModules();
                testNotifier().clear();
                writeBytes(path("damaged.txt"), bytes);
                const QString where = QStringLiteral("byte %1 ('%2') %3").arg(at).arg(QChar(base.at(at))).arg(how);
                ASSERT_TRUE(PrefsLoadAllXML1(path("damaged.txt"))) << where.toStdString();
                const QString said = testNotifier().messages.join(QLatin1Char('|'));
                const bool toldDamaged = said.contains(QStringLiteral("is cut off or damaged"));
                EXPECT_EQ(products(), productsBefore) << where.toStdString() << ": said " << said.toStdString();
                // A byte put among bytes like it makes the same file wherever among them it goes.
                bool valueOnly = inValue(at, inserted);
                if (inserted) {
                    qsizetype first = at;
                    qsizetype last = at;
                    while (first > 0 && base.at(first - 1) == how[0])
                        --first;
                    while (last < base.size() && base.at(last) == how[0])
                        ++last;
                    for (qsizetype p = first; p <= last && !valueOnly; ++p)
                        valueOnly = inValue(p, true);
                }
                if (valueOnly) {
                    EXPECT_FALSE(toldDamaged) << where.toStdString() << ": said " << said.toStdString();
                } else {
                    damaged += toldDamaged;
                    const auto settingsAfter = savedSettings();
                    ASSERT_EQ(settingsAfter.size(), settingsBefore.size());
                    QStringList lost;
                    for (qsizetype i = 0; i < settingsBefore.size(); ++i) {
                        if (settingsAfter.at(i).second != settingsBefore.at(i).second)
                            lost << settingsBefore.at(i).first;
                    }
                    lost.removeDuplicates();
                    saidLost += !lost.isEmpty();
                    for (const QString& tag : std::as_const(lost)) {
                        EXPECT_TRUE(toldDamaged && said.contains(QLatin1Char('"') + tag + QLatin1Char('"')))
                            << where.toStdString() << ": " << tag.toStdString() << " lost, said " << said.toStdString();
                    }
                }
                if (toldDamaged) {
                    EXPECT_FALSE(PrefsSaveAllXML1(false)); // asks; its default, Cancel, writes nothing
                    EXPECT_EQ(testNotifier().questions.size(), 1) << where.toStdString();
                    EXPECT_EQ(readBytes(path("damaged.txt")), bytes) << where.toStdString();
                }
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(damaged, 300); // most damage is said
    EXPECT_GT(saidLost, 100); // and much of it costs a setting
}

// A "<" or ">" put at any place of a product element's tags. A ">" inside an opening tag's name ("<I>mg0_Desc>") kept
// the element with the tag's tail glued to its value ("mg0_Desc>long", every option flag shifted), without a word,
// and Save wrote it. Every product the load opens is read as written, and any damage is said, with Save asking
// before it writes over the file; a byte that lands in a value changes that value alone. By default the tags of the
// middle product; KESTRIX_EVERY_BYTE=1 takes every product's.
TEST_F(ProjectFileTest, AByteInsertedInAProductsTagsIsReadAsWrittenOrSaid)
{
    for (int i = 0; i < 3; ++i)
        addProduct(plainProduct(i));
    prefs.products[1].optionFlags = "1010" + QString(27, '0');
    ui.saveFiles.enqueue(path("base.txt"));
    ASSERT_TRUE(PrefsSaveAllXML());
    const QByteArray base = readBytes(path("base.txt"));
    const QList<QStringList> saved = products();

    // The tags of each product's elements: where each stands, and where its value begins and ends.
    struct Element {
        int product;
        int field; // in the order of plainProduct's texts
        qsizetype open, valueFrom, valueTo, end;
    };
    const char* suffixes[] = { "_Name", "_SDesc", "_Desc", "_Options", "_Path", "_Rotation", "_individualText",
        "_individualCostText", "_individualshipText" };
    const bool everyByte = qEnvironmentVariableIntValue("KESTRIX_EVERY_BYTE") == 1;
    QList<Element> elements;
    for (int i = 0; i < 3; ++i) {
        if (!everyByte && i != 1)
            continue;
        for (int f = 0; f < 9; ++f) {
            const QByteArray tag = QStringLiteral("Img%1").arg(i).toUtf8() + suffixes[f];
            const qsizetype open = base.indexOf("<" + tag + ">");
            const qsizetype valueTo = base.indexOf("</" + tag + ">");
            ASSERT_GT(open, 0);
            ASSERT_GT(valueTo, open);
            elements.append({ i, f, open, open + tag.size() + 2, valueTo, valueTo + tag.size() + 3 });
        }
    }
    int said = 0;
    for (const Element& e : std::as_const(elements)) {
        // Every place from before the opening tag's "<" to after the closing tag's ">", but the value's inside.
        QList<qsizetype> places;
        for (qsizetype at = e.open; at <= e.valueFrom; ++at)
            places << at;
        for (qsizetype at = e.valueTo; at <= e.end; ++at)
            places << at;
        for (const qsizetype at : std::as_const(places)) {
            for (const char inserted : { '<', '>' }) {
                // A byte put among bytes like it makes the same file wherever among them it goes: in the value when
                // any of those places is at its ends.
                qsizetype first = at;
                qsizetype last = at;
                while (first > 0 && base.at(first - 1) == inserted)
                    --first;
                while (last < base.size() && base.at(last) == inserted)
                    ++last;
                const bool inValue
                    = (e.valueFrom >= first && e.valueFrom <= last) || (e.valueTo >= first && e.valueTo <= last);
                if (inValue && e.field == 4)
                    continue; // a path of "<" is looked for as a picture, which the test does not answer
                QByteArray bytes = base;
                bytes.insert(at, inserted);
                resetModules();
                testNotifier().clear();
                writeBytes(path("damaged.txt"), bytes);
                const std::string where = QStringLiteral("'%1' at byte %2 of product %3's %4")
                                              .arg(QChar::fromLatin1(inserted))
                                              .arg(at - e.open)
                                              .arg(e.product)
                                              .arg(QString::fromLatin1(suffixes[e.field]))
                                              .toStdString();
                ASSERT_TRUE(PrefsLoadAllXML1(path("damaged.txt"))) << where;
                const QString message = testNotifier().messages.join(QLatin1Char('|'));
                const bool damageSaid = message.contains(QStringLiteral("is cut off or damaged"));
                QList<QStringList> read = products();
                if (inValue) {
                    // That one value holds the byte; nothing else changes and nothing is said.
                    EXPECT_FALSE(damageSaid) << where << ": said " << message.toStdString();
                    ASSERT_EQ(read.size(), saved.size()) << where;
                    read[e.product][e.field] = saved[e.product][e.field];
                    EXPECT_EQ(read, saved) << where;
                    continue;
                }
                // Every product opened is one of the file, whole; one left out, or any damage, is said.
                EXPECT_EQ(read, saved.mid(0, read.size())) << where << ": said " << message.toStdString();
                EXPECT_TRUE(damageSaid) << where << ": " << read.size() << " products, said " << message.toStdString();
                said += damageSaid;
                EXPECT_FALSE(PrefsSaveAllXML1(false)) << where; // asks; its default, Cancel, writes nothing
                EXPECT_EQ(testNotifier().questions.size(), 1) << where;
                EXPECT_EQ(readBytes(path("damaged.txt")), bytes) << where;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(said, 200);
}

// ---- Files from elsewhere ---------------------------------------------------------------------------------------

// A named pipe as the project file kept the program waiting for good, and /dev/zero grew its memory by a gigabyte a
// second: only a regular file of a project's size is read, and the message says why the file was refused.
TEST_F(ProjectFileTest, OnlyARegularFileOfAProjectsSizeIsOpened)
{
    const QString pipe = path("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = path("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(200LL * 1024 * 1024)); // sparse: nothing is written
    }
    struct Case {
        const char* name;
        QString file;
        const char* why;
    };
    for (const Case& c : { Case { "a named pipe", pipe, "is a named pipe, not a file." },
             Case { "a device", QStringLiteral("/dev/zero"), "is a device, not a file." },
             Case { "a file far larger than any project", huge, "is larger than 100 MB." } }) {
        SCOPED_TRACE(c.name);
        resetModules();
        addProduct(plainProduct(1));
        prefs.albumname = "open.txt";
        testNotifier().clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(openShopletDocument(c.file));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(testNotifier().messages,
            QStringList { QStringLiteral("Error in Load Prefs XML\n\nThe file \"%1\" %2")
                              .arg(c.file, QString::fromLatin1(c.why)) });
        EXPECT_EQ(products(), QList<QStringList> { plainProduct(1) });
        EXPECT_EQ(prefs.albumname, "open.txt");
    }
}

// A project file cut off in its product list (538 whole products, the 539th cut in its description) opened with one
// product and no word, and a Save then wrote over the rest. Every whole product is read, the user is told, and a
// Save over that file asks first.
TEST_F(ProjectFileTest, AFileCutOffInItsProductsOpensWhatItHoldsAndSaveAsksBeforeWritingOverIt)
{
    QString whole = rollHeader(QString(), QStringLiteral("1"));
    for (int i = 0; i < 540; ++i)
        whole += productLine(i, plainProduct(i));
    const QString productsOnly = whole;
    whole += CR + element("outfield", "") + CR + element("Window_Title", "Shop") + CR;
    const QString cutAt = element("Img538_SDesc", "short") + " <Img538_Desc>lo";
    const QString cut = whole.left(whole.indexOf(cutAt) + cutAt.size());

    const QString cutInTheSecond = whole.left(whole.indexOf(element("Img1_SDesc", "short")) + 20);
    struct Case {
        const char* name;
        QString text;
        int products;
    };
    for (const Case& c :
        { Case { "cut in a product", cut, 538 }, Case { "no settings after the products", productsOnly, 540 },
            Case { "one whole product", cutInTheSecond, 1 } }) {
        SCOPED_TRACE(c.name);
        resetModules();
        testNotifier().clear();
        const QString file = path(QStringLiteral("cut-%1.txt").arg(c.products));
        writeBytes(file, c.text.toUtf8());
        ASSERT_TRUE(openShopletDocument(file));
        ASSERT_EQ(prefs.products.size(), c.products);
        EXPECT_EQ(products().last(), plainProduct(c.products - 1));
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.at(0).startsWith(
            QStringLiteral("The project file \"%1\" is cut off").arg(QFileInfo(file).fileName())));
        EXPECT_TRUE(testNotifier().messages.at(0).contains(c.products == 1
                ? QStringLiteral("The 1 product that could be read is open.")
                : QStringLiteral("The %1 products that could be read are open.").arg(c.products)))
            << testNotifier().messages.at(0).toStdString();

        // Save asks; its default, Cancel, writes nothing.
        MenuSaveKVR();
        ASSERT_EQ(testNotifier().questions.size(), 1);
        EXPECT_TRUE(testNotifier().questions.at(0).contains(QStringLiteral("was cut off when it was opened")));
        EXPECT_TRUE(testNotifier().questions.at(0).contains(c.products == 1
                ? QStringLiteral("with the 1 product that is open")
                : QStringLiteral("with the %1 products that are open").arg(c.products)));
        EXPECT_EQ(readBytes(file), c.text.toUtf8());
        // Answered Save, it writes the products that are open; the next Save asks no more.
        testNotifier().setNextAnswer(Notifier::Answer::Save);
        MenuSaveKVR();
        EXPECT_TRUE(readBytes(file).contains("<outfield>"));
        MenuSaveKVR();
        EXPECT_EQ(testNotifier().questions.size(), 2);
    }

    // A whole file asks nothing.
    resetModules();
    testNotifier().clear();
    writeBytes(path("whole.txt"), whole.toUtf8());
    ASSERT_TRUE(openShopletDocument(path("whole.txt")));
    EXPECT_EQ(prefs.products.size(), 540);
    MenuSaveKVR();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_TRUE(testNotifier().questions.isEmpty());
}

// The index and album pages are named by the project, and a build writes them into the output folder: a project
// from elsewhere that names its index page ".bashrc" (with the home folder as output folder) replaced the shell's
// start file. The loader takes only plain page names of the site.
TEST_F(ProjectFileTest, PageNamesFromAFileAreAlwaysPagesOfTheSite)
{
    struct Case {
        const char* name;
        QString elements;
        const char* index; // prefs.FileIndexName + prefs.filesuffix after the load
        const char* album;
        const char* message; // the start of the one message, or nullptr for none
    };
    const Case cases[] = {
        { "plain names",
            element("file_index_name", "shop") + element("File_Suffix", ".php") + element("afileIndexName", "gallery"),
            "shop.php", "gallery", nullptr },
        { "a hidden file", element("file_index_name", ".bashrc") + element("File_Suffix", ""), "index.html", "albums",
            "This project names its index page \".bashrc.html\", which names a hidden file" },
        { "no suffix", element("file_index_name", ".bashrc") + element("File_Suffix", "x"), "index.html", "albums",
            "This project gives its pages the suffix \"x\"" },
        { "a path", element("Index_File_Name", "../../x") + element("afileIndexName", "a/b"), "index.html", "albums",
            "This project names its index page \"../../x.html\", which is not one plain file name" },
        { "another file of the site", element("file_index_name", "Checkout"), "index.html", "albums",
            "This project names its index page \"Checkout.html\", which is the name of another file of the site" },
        { "a hidden album page", element("afileIndexName", ".profile"), "index.html", "albums",
            "This project names its album page \".profile.html\"" },
        { "empty names are the factory ones", element("Index_File_Name", "") + element("afileIndexName", ""),
            "index.html", "albums", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetModules();
        testNotifier().clear();
        const QString file = path("names.txt");
        writeBytes(file, (element("outfield", "/somewhere") + CR + c.elements + CR).toUtf8());
        ASSERT_TRUE(PrefsLoadAllXML1(file));
        EXPECT_EQ(prefs.FileIndexName + prefs.filesuffix, QString::fromLatin1(c.index));
        EXPECT_EQ(prefs.AfileIndexName, QString::fromLatin1(c.album));
        if (c.message) {
            ASSERT_FALSE(testNotifier().messages.isEmpty());
            EXPECT_TRUE(testNotifier().messages.first().startsWith(QString::fromLatin1(c.message)))
                << testNotifier().messages.first().toStdString();
        } else {
            EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
        }
    }
}

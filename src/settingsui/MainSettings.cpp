/*
 * Ties the controls of the site properties window to the settings they edit, using tables of rows
 * that other code walks instead of one piece of code per control. A row names a control, points at
 * a field of prefs or shoppingcart (or at a function that finds the field), says how the two are
 * linked, and may add a label and a check for the text. The checks share one contract: an empty
 * result accepts the text and anything else is the reason for refusing it. Both tables are built
 * on first use and then handed out by reference, so callers see the same rows in the same order.
 */
#include "settingsui/MainSettings.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "project/PageNames.h"
#include "sitekit/CartScriptValues.h"

#include <QRegularExpression>

#include <deque>

namespace mainsettings {

using settings::Binding;
using settings::Link;

// Hands the text to the decimal test exactly as it was typed, without the trimming that
// startNumber and pixelHeight do first. What happens to blanks or an empty field is therefore
// decided by isDecimalNumber alone. The rows use it for amounts that stay text settings, such as
// the tax rate and the processing fee.
QString plainNumber(const QString& shown)
{
    return CartScript::isDecimalNumber(shown)
        ? QString()
        : QStringLiteral("please enter a plain number, digits with at most one \".\", for example 2.50.");
}

// Accepts 1 to 999999999 after trimming. "1000" passes and so does "007", which counts as 7; "0"
// matches the pattern but fails the lower limit, and "-5", "2.5" and an empty field fail the
// pattern.
QString startNumber(const QString& shown)
{
    // The limit of nine digits keeps toInt() inside a 32-bit int: the largest match is 999999999
    // and the type ends at 2147483647. Raising it to ten digits would let through numbers that
    // toInt() cannot convert.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = fw::trim(shown);
    // The pattern is tested first, so toInt() sees nothing but digits and the comparison only has
    // to rule out zero.
    return digits.match(trimmed).hasMatch() && trimmed.toInt() >= 1
        ? QString()
        : QStringLiteral("please enter a whole number from 1, for example 1000.");
}

// An empty name is accepted before the page name test is asked. Any other name is judged together
// with the file suffix held in prefs, and the message shows the two joined, so the user reads the
// full file name that was refused.
QString indexName(const QString& shown)
{
    // The project loader refuses the same names.
    const QString problem = shown.isEmpty() ? QString() : pageBaseNameProblem(shown, prefs.filesuffix);
    // Both values go into one arg() call, which fills %1 and %2 in a single pass. With two chained
    // calls, a name that itself contains "%2" would be taken for a placeholder and receive the
    // second text.
    return problem.isEmpty() ? QString()
                             : QStringLiteral("please enter a file name without \"/\", for example index (the pages "
                                              "are written into the output folder); \"%1\" %2.")
                                   .arg(shown + prefs.filesuffix, problem);
}

// Same shape as startNumber with a smaller range, 1 to 99999. "600" passes, "100000" has six
// digits and is refused, and "00000" matches the pattern but has the value 0 and is refused too.
// An empty field is refused, because the pattern asks for at least one digit.
QString pixelHeight(const QString& shown)
{
    // Static, so the expression is built on the first call and reused by later ones.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString trimmed = fw::trim(shown);
    return digits.match(trimmed).hasMatch() && trimmed.toInt() >= 1
        ? QString()
        : QStringLiteral("please enter the height in pixels as a whole number above 0, for example 600.");
}

// Blank text is accepted before the cart script test is reached. Trimming serves that question
// only: a name with a blank in front of it goes to isCookieNameUsable with the blank still there.
QString cookieName(const QString& shown)
{
    return fw::trim(shown).isEmpty() || CartScript::isCookieNameUsable(shown)
        ? QString()
        : QStringLiteral("please use letters, digits and \"_\" only, beginning with a letter, for example NewKtv2.");
}

// Works as cookieName does: blank text passes, and other text is tested untrimmed, so blanks
// around a path count as part of it.
QString cookiePath(const QString& shown)
{
    return fw::trim(shown).isEmpty() || CartScript::isCookiePathUsable(shown)
        ? QString()
        : QStringLiteral("please enter a path on the web server that begins with \"/\" and holds no blanks, "
                         "quotes, \";\" or \",\", for example /.");
}

namespace {

    // Used as the target of a row in place of a field's address. The row is given the function
    // itself, so the pointer can be asked for when it is needed and need not be fixed while the
    // table is being built. The two functions after this one serve the same purpose.
    bool* showNumberOfItemsInCart()
    {
        return cartLinkedSettings().ShowNumberOfItemsInCart;
    }
    QString* showNumberOfItemsInCartText()
    {
        return cartLinkedSettings().ShowNumberOfItemsInCarttext;
    }
    bool* descriptionAlignText()
    {
        return cartLinkedSettings().descriptionAlignText;
    }

    // Keys of control array members, kept for the life of the program (the rows hold plain C strings).
    const char* arrayKey(const char* name, int index)
    {
        // A deque leaves its existing elements in place when one is added at the end, so the
        // pointers returned earlier stay valid. Entries must not be removed or altered, because
        // rows refer to their characters.
        static std::deque<QByteArray> keys;
        // Builds the key in the form used for members of control arrays: "fBI" with index 0
        // becomes "fBI(0)", the same pattern as the literal "StripeColorBox(0)" further down.
        keys.push_back(QByteArray(name) + '(' + QByteArray::number(index) + ')');
        return keys.back().constData();
    }

    // Assembles the table in three steps: a literal list, the two loops for the control arrays,
    // and a second literal list appended behind them. The position of a row is its place in the
    // loading order, so a new row belongs where its control should be loaded and not simply at the
    // end. The rows hold addresses of settings and not their values, which means later changes to
    // a setting are seen through the table without rebuilding it.
    std::vector<Binding> makeBindings()
    {
        // A row of three values has neither label nor check. The rows with five values carry the
        // name under which the field is known to the user and the function that judges its text.
        // The link kind has to fit both the control and the type of the setting.
        std::vector<Binding> rows = {
            // Table and title-row colours, fonts, template, thumbnails, meta tags, logo, texts, page colours
            { "TBGRect", &prefs.TableBG, Link::Text },
            { "pTBBGBox", &prefs.TBBGBox, Link::Check },
            { "TitleBGrect", &prefs.TitleBG, Link::Text },
            { "pTitleBGbox", &prefs.TitleBGBox, Link::Check },
            { "pRB", &prefs.rb, Link::Check },
            { "pRI", &prefs.RI, Link::Check },
            { "pRU", &prefs.RU, Link::Check },
            { "pHB", &prefs.HB, Link::Check },
            { "pHI", &prefs.HI, Link::Check },
            { "pHU", &prefs.HU, Link::Check },
            { "pFB", &prefs.FB, Link::Check },
            { "pFI", &prefs.FI, Link::Check },
            { "pFU", &prefs.FU, Link::Check },
            { "pCustomPathField", &prefs.CustomPathField, Link::Text },
            { "pcustomBox", &prefs.CustomBox, Link::Check },
            { "pBasicBox", &prefs.BasicBox, Link::Check },
            { "pRFr", &prefs.Rfr, Link::IndexText },
            { "pRA", &prefs.Ra, Link::IndexText },
            { "pRFt", &prefs.rft, Link::IndexText },
            { "pRS", &prefs.Rs, Link::IndexText },
            { "pHFr", &prefs.Hfr, Link::IndexText },
            { "pHA", &prefs.Ha, Link::IndexText },
            { "pHFt", &prefs.Hft, Link::IndexText },
            { "pHS", &prefs.Hs, Link::IndexText },
            { "pFFr", &prefs.FFr, Link::IndexText },
            { "pFA", &prefs.Fa, Link::IndexText },
            { "pFFt", &prefs.FFt, Link::IndexText },
            { "pFS", &prefs.Fs, Link::IndexText },
            { "pTmbBdrPop", &prefs.TmbBdrPop, Link::IndexText },
            { "pTbBdrPop", &prefs.TbBdrPop, Link::IndexText },
            { "pTmbAlnPop", &prefs.TmbAlnPop, Link::IndexText },
            { "pThumbField", &prefs.ThumbField, Link::Text, "Enter the Thumbnail images Height", &pixelHeight },
            { "ptitleField", &prefs.titlefield, Link::Text },
            { "pLogoPop", &prefs.LogoPop, Link::IndexText },
            { "pHeaderField", &prefs.HeaderField, Link::Text },
            { "pFooterField", &prefs.FooterField, Link::Text },
            { "pBGImagePath", &prefs.BGIMagePath, Link::Text },
            { "pKeywordsField", &prefs.KeywordsField, Link::Text },
            { "pDescriptionField", &prefs.DescriptionField, Link::Text },
            { "Rectangle1", &prefs.BGColor, Link::Text },
            { "Rectangle2", &prefs.TextPrefColor, Link::Text },
            { "Rectangle3", &prefs.LinkColor, Link::Text },
            { "Rectangle4", &prefs.VLinkColor, Link::Text },
            { "Rectangle5", &prefs.ALinkColor, Link::Text },
            { "ImgHeightBox", &prefs.ImgHeight, Link::Check },
            { "ImgHeightSizeField", &prefs.ImgHeightSize, Link::Text, "Scale full Size Images to Height",
                &pixelHeight },
            // Cart details, titles, hidden link pop-up, taxes and comments
            { "CheckBox4", &prefs.dollarfieldenabled, Link::Check },
            { "dollarfield", &prefs.dollarfieldText, Link::Text },
            { "fPopupMenu1", &prefs.PopupMenu1, Link::Index },
            { "ftitle1field", &prefs.title1field, Link::Text },
            { "ftitle2field", &prefs.title2field, Link::Text },
            { "ftitle3field", &prefs.title3field, Link::Text },
            { "ftitle4field", &prefs.title4field, Link::Text },
            { "ftitle5field", &prefs.title5field, Link::Text },
            { "ftitle6field", &prefs.title6field, Link::Text },
            { "fPopMenu", &prefs.PopMenu, Link::Index },
            { "fSalesBox", &prefs.SalesBox, Link::Check },
            { "fSalesTitle", &prefs.SalesTitle, Link::Text },
            { "fSalesValue", &prefs.SalesValue, Link::Text, "Sales tax rate", &plainNumber },
            { "fCommentsBox", &prefs.CommentsBox, Link::Check },
            { "fSISameBI", &prefs.SISameBI, Link::Check },
        };
        // The number of rows follows the size of the container, so a container of three elements
        // yields "fBI(0)" to "fBI(2)". Each row keeps the address of an element, so the elements
        // must not move while the table is in use.
        for (int i = 0; i < int(prefs.BI.size()); ++i)
            rows.push_back({ arrayKey("fBI", i), &prefs.BI[size_t(i)], Link::Check });
        // The same for the second control array; its rows follow the whole of the first, so the
        // two sets are not interleaved.
        for (int i = 0; i < int(prefs.SI.size()); ++i)
            rows.push_back({ arrayKey("fSI", i), &prefs.SI[size_t(i)], Link::Check });
        // Kept as a separate array because a literal list cannot contain the loops above, and
        // these rows have to come after the ones the loops add.
        const Binding rest[] = {
            { "StartNumberField", &prefs.StartNUmber, Link::Number, "Starting number for the products", &startNumber },
            { "scdescPop", &prefs.scdesc, Link::Index },
            { "SCdescCustomText", &prefs.scdescCustom, Link::Text },
            // Table cells (padding, spacing and album images are stored by the window itself)
            { "Rectangle7", &prefs.cellbG, Link::Text },
            { "CellHWBox", &prefs.cellhw, Link::Check },
            { "CellAlignPop", &prefs.CellAlign, Link::Item },
            // Search, names, print button, fee, final checkout and cookie
            { "fSearchBox", &shoppingcart.searchbox, Link::Check },
            { "fsearchbuttontext", &shoppingcart.searchbuttontext, Link::Text },
            { "fsearchText", &shoppingcart.searchtext, Link::Text },
            { "IndexFileField", &prefs.FileIndexName, Link::Text, "Index (order) File Name", &indexName },
            { "albumfilefield", &prefs.AfileIndexName, Link::Text, "Album File Name", &indexName },
            { "clientPrintBox", &shoppingcart.clientPrint, Link::Check },
            { "ClientPrintTextField", &shoppingcart.ClientPrintText, Link::Text },
            { "CartProductIDBox", &shoppingcart.CartProductID, Link::Check },
            { "ProcessFeeBox", &shoppingcart.ProcessFee, Link::Check },
            { "ProcessFeeField", &shoppingcart.ProcessFeeAmt, Link::Text, "Processing Fee Amount", &plainNumber },
            { "ProcessFeeTextField", &shoppingcart.ProcessFeeText, Link::Text },
            { "fFinalCheckout", &shoppingcart.finalCheckout, Link::Check },
            { "fFinalURL", &shoppingcart.finalURL, Link::Text },
            { "fCookiePath", &shoppingcart.CookiePath, Link::Text, "Cookie Path", &cookiePath },
            { "fCookieName", &shoppingcart.CookieName, Link::Text, "Cookie Name", &cookieName },
            { "ProductTableBorderBox", &shoppingcart.ProductTableBorder, Link::Check },
            { "fProductSpanningText", &prefs.ProductSpanningText, Link::Text },
            { "IndexSuffix", &prefs.filesuffix, Link::Item },
            { "fFinalCheckoutPost", &shoppingcart.FinalCheckoutPost, Link::Check },
            { "fFinalAlign", &shoppingcart.FinalAlignleft, Link::Check },
            { "fFinalClearCart", &shoppingcart.FinalClearCart, Link::Check },
            { "fFinalClearCartURL", &shoppingcart.FinalClearCartURL, Link::Text },
            // Theme rows and the watermark switch
            { "ThemeStripeBox", &shoppingcart.ThemeStripe, Link::Check },
            { "StripeColorBox(0)", &shoppingcart.ThemeStripeColor1, Link::Text },
            { "StripeColorBox(1)", &shoppingcart.ThemeStripeColor2, Link::Text },
            { "pThemeBlankBG", &shoppingcart.ThemeBlankBG, Link::Check },
            { "pThemeBlankRect", &shoppingcart.ThemeBlankBGColor, Link::Text },
            { "pThemeTotalBG", &shoppingcart.ThemeTotalBG, Link::Check },
            { "pThemeTotalRect", &shoppingcart.ThemeTotalBGColor, Link::Text },
            { "fWatermarkBox", &shoppingcart.WATERMARKBox, Link::Check },
            // Style sheet (the local file and its class list are stored by the window itself)
            { "fCSSURL", &shoppingcart.CSSURL, Link::Text },
            { "fCSSBox", &shoppingcart.CSSbox, Link::Check },
            { "CSSapop", &shoppingcart.CssA, Link::Item },
            { "CSSbPop", &shoppingcart.CssB, Link::Item },
            { "CSSdpop", &shoppingcart.CssD, Link::Item },
            // Login, image in the cart, database insert, minimum order, e-mail a friend
            { "fphploginbox", &shoppingcart.PHPlogin, Link::Check },
            { "fphploginpass", &shoppingcart.PHPloginPass, Link::Text },
            { "fUseImageasFileName", &shoppingcart.UseImageasFileName, Link::Check },
            { "fShowImageinCart", &shoppingcart.ShowImageinCart, Link::Check },
            { "fShowImageinCartURL", &shoppingcart.ShowImageinCartURL, Link::Text },
            { "fShowImageinCartBasic", &shoppingcart.ShowImageinCartBasic, Link::Check },
            { "fShowImageinCartAdvanced", &shoppingcart.ShowImageinCartAdvanced, Link::Check },
            { "fMYSQLhost", &shoppingcart.MYSQLhost, Link::Text },
            { "fMYSQLdb", &shoppingcart.MYSQLdb, Link::Text },
            { "fMYSQLuser", &shoppingcart.MYSQLuser, Link::Text },
            { "fMYSQLpass", &shoppingcart.MYSQLpass, Link::Text },
            { "fMySQL", &shoppingcart.MYSQL, Link::Check },
            { "fminorder", &shoppingcart.MinOrder, Link::Check },
            { "fminorderText", &shoppingcart.minOrderText, Link::Text },
            { "fMinOrderLimit", &shoppingcart.MinOrderLimit, Link::Text, "Minimum Order Limit", &plainNumber },
            { "fEmailaFriendBox", &shoppingcart.EAF, Link::Check },
            { "fEAFmsga", &shoppingcart.EAFmsgA, Link::Text },
            { "fEAFmsgB", &shoppingcart.EAFmsgB, Link::Text },
            { "fEAFmsgC", &shoppingcart.EAFmsgC, Link::Text },
            { "fEAFrecName", &shoppingcart.EAFrecName, Link::Text },
            { "fEAFrecEmail", &shoppingcart.EAFrecEmail, Link::Text },
            { "fEAFyourName", &shoppingcart.EAFyourName, Link::Text },
            { "fEAFyourEmail", &shoppingcart.EAFyourEmail, Link::Text },
            { "fEAFpersonalMsg", &shoppingcart.EAFpersonalMsg, Link::Text },
            { "fEAFsendButton", &shoppingcart.EAFsendButton, Link::Text },
            { "fEAFbcc", &shoppingcart.EAFbcc, Link::Check },
            { "fEAFbccEmail", &shoppingcart.EAFbccEmail, Link::Text },
            { "feafFromEmail", &shoppingcart.EAFfromEmail, Link::Text },
            { "fEAFsubjectEmail", &shoppingcart.EAFsubjectEmail, Link::Text },
            // Watermark, frames, checkout pages, item count, comments, the single pull-down, descriptions
            { "fWatermarkFullsize", &shoppingcart.WatermarkFullsize, Link::Check },
            { "fPreprocessingNotCart", &shoppingcart.PreprocessingNotCart, Link::Check },
            { "fFrameImage", &shoppingcart.FrameImage, Link::Check },
            { "fFrameImageType", &shoppingcart.FrameImageType, Link::Index },
            { "fShowNumberOfItemsInCart", &showNumberOfItemsInCart, Link::Check },
            { "fShowNumberOfItemsInCartText", &showNumberOfItemsInCartText, Link::Text },
            { "fAllowComments", &prefs.Comments, Link::Check },
            { "fAllowCommentsText", &shoppingcart.CommentsText, Link::Text },
            { "fsingleoptionBox", &shoppingcart.SingleOptionPulldown, Link::Check },
            { "pDescriptionAlignText", &descriptionAlignText, Link::Check },
            { "pDescriptionHide", &shoppingcart.DescriptionHide, Link::Check },
            { "pshowdescriptionaslink", &shoppingcart.showdescriptionaslink, Link::Check },
        };
        // The rows are copied and the local array ends with the function. That does no harm, since
        // a row refers only to string literals, settings and functions, none of which live in the
        // array.
        rows.insert(rows.end(), std::begin(rest), std::end(rest));
        return rows;
    }

} // namespace

// The first call builds the table and later calls return the same vector, so references and row
// addresses taken from it stay good. It also keeps makeBindings from running twice, which would
// add a second set of keys to the store in arrayKey. The sizes of the control arrays are read at
// that first call.
const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> rows = makeBindings();
    return rows;
}

// One pair per dependent control, with the check box first and the control it enables second. A
// box that governs several controls is repeated, as fSearchBox is for two labels and two fields.
// Labels are listed beside their fields so that the whole group changes its look together.
const std::vector<settings::EnablingPair>& enablingPairs()
{
    // Each dependent control appears under one box only, and no box on the left is itself enabled
    // by another pair. The result therefore does not depend on the order in which pairs are
    // applied; a control listed under two boxes would lose that. The names must match the control
    // keys exactly, index included, and they may belong to controls without a row in bindings(),
    // such as TitleBGButton.
    static const std::vector<settings::EnablingPair> pairs = {
        // page 2
        { "CheckBox4", "StaticTextX(2)" },
        { "CheckBox4", "dollarfield" },
        { "fShowImageinCart", "fShowImageinCartBasic" },
        { "fShowImageinCart", "fShowImageinCartAdvanced" },
        { "fShowImageinCart", "fShowImageinCartURL" },
        // page 3
        { "fSearchBox", "StaticTextX(8)" },
        { "fSearchBox", "StaticTextX(7)" },
        { "fSearchBox", "fsearchText" },
        { "fSearchBox", "fsearchbuttontext" },
        { "fminorder", "StaticTextX(82)" },
        { "fminorder", "fMinOrderLimit" },
        { "fminorder", "StaticTextX(88)" },
        { "fminorder", "fminorderText" },
        // page 4
        { "ProcessFeeBox", "StaticTextX(10)" },
        { "ProcessFeeBox", "ProcessFeeField" },
        { "ProcessFeeBox", "ProcessFeeTextField" },
        { "ProcessFeeBox", "StaticTextX(11)" },
        { "clientPrintBox", "ClientPrintTextField" },
        // page 5
        { "fSalesBox", "PushButton4" },
        { "fSalesBox", "StaticText34" },
        { "fSalesBox", "StaticText35" },
        { "fSalesBox", "fSalesTitle" },
        { "fSalesBox", "fSalesValue" },
        { "fShowNumberOfItemsInCart", "StaticText9" },
        { "fShowNumberOfItemsInCart", "fShowNumberOfItemsInCartText" },
        { "fAllowComments", "StaticText10" },
        { "fAllowComments", "fAllowCommentsText" },
        // page 8
        { "fphploginbox", "StaticTextX(65)" },
        { "fphploginbox", "fphploginpass" },
        // page 9
        { "fFinalCheckout", "fFinalURL" },
        { "fFinalCheckout", "StaticTextX(17)" },
        { "fFinalCheckoutPost", "fFinalClearCart" },
        { "fFinalCheckoutPost", "StaticText3" },
        { "fFinalCheckoutPost", "fFinalClearCartURL" },
        { "fFinalCheckoutPost", "StaticTextX(0)" },
        // page 20
        { "fMySQL", "StaticTextX(84)" },
        { "fMySQL", "fMYSQLhost" },
        { "fMySQL", "StaticTextX(86)" },
        { "fMySQL", "StaticTextX(85)" },
        { "fMySQL", "fMYSQLdb" },
        { "fMySQL", "StaticTextX(87)" },
        { "fMySQL", "fMYSQLpass" },
        { "fMySQL", "fMYSQLuser" },
        // page 21
        { "fEAFbcc", "fEAFbccEmail" },
        { "fEmailaFriendBox", "GroupBoxX(28)" },
        { "fEmailaFriendBox", "GroupBoxX(27)" },
        { "fEmailaFriendBox", "StaticTextX(93)" },
        { "fEmailaFriendBox", "fEAFmsgB" },
        { "fEmailaFriendBox", "StaticTextX(94)" },
        { "fEmailaFriendBox", "fEAFmsgC" },
        // page 10
        { "ThemeStripeBox", "StripeColorBox(0)" },
        { "ThemeStripeBox", "StripeText(0)" },
        { "ThemeStripeBox", "StripeColorBox(1)" },
        { "ThemeStripeBox", "StripeText(1)" },
        { "pTitleBGbox", "TitleBGrect" },
        { "pTitleBGbox", "TitleBGButton" },
        { "pThemeBlankBG", "pThemeBlankRect" },
        { "pThemeBlankBG", "pThemeBlankButton" },
        { "pThemeTotalBG", "pThemeTotalRect" },
        { "pThemeTotalBG", "pThemeTotalButton" },
        // page 15
        { "fCSSBox", "StaticTextX(63)" },
        { "fCSSBox", "fCSSselect" },
        { "fCSSBox", "fCSSrefresh" },
        { "fCSSBox", "fCSStext" },
        { "fCSSBox", "fCSSURL" },
        { "fCSSBox", "StaticTextX(62)" },
        // page 16
        { "ImgHeightBox", "ImgHeightSizeField" },
        { "fWatermarkBox", "fWatermarkButton" },
        { "fWatermarkBox", "fWatermarkFullsize" },
        { "fFrameImage", "fFrameImageType" },
    };
    return pairs;
}

} // namespace mainsettings

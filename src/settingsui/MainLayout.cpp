/*
 * Holds the layout of a settings window with many pages as constant tables: one for the frame
 * around the pages and one for each of pages 1 to 22. Small constexpr helpers fill in what rows of
 * one kind share and pass it to make, which puts the values in the order of ctl::Row. frameRows
 * and pages hand the tables out as a pointer with a count; no widget is created here. All
 * coordinates share one origin, even inside a group box, and a container's row stands before the
 * rows that name it as parent.
 */
#include "settingsui/MainLayout.h"

#include <iterator>

namespace mainlayout {

namespace {

    using ctl::Font;
    using ctl::Kind;
    using ctl::Row;

    // These two short forms are plain flag bits and can be joined with others, as in kRight |
    // kWrap on page 21 or kWrap | ctl::Hidden on page 17.
    constexpr unsigned kWrap = ctl::WordWrap;
    constexpr unsigned kRight = ctl::RightAligned;

    // The parameters are not in the order of ctl::Row: flags come before font and points here,
    // while the row stores font, points, flags. A row written as a braced list, as in
    // MainIndexWin.cpp, therefore cannot be turned into a make call by copying its values across.
    // index is -1 for a name used once, and otherwise the number that tells controls of the same
    // name apart. points carries a size only together with Font::Points; rows with another font
    // pass 0.
    constexpr Row make(Kind kind, const char* name, int index, const char* parent, int left, int top, int width,
        int height, const char* caption, unsigned flags, Font font, int points, const char* help = nullptr)
    {
        // The slot between flags and help is fixed at 0, so a row that needs another value there
        // cannot be built through make or the helpers that call it.
        return Row { kind, name, index, parent, left, top, width, height, caption, font, points, flags, 0, help };
    }
    // Takes neither flags nor help, so a box that needs one of them has to call make itself, as
    // GroupBoxX(8) on page 11 does for its help text. The font defaults to Font::System here,
    // while the label and field helpers default to Font::Small.
    constexpr Row group(const char* name, int index, const char* parent, int l, int t, int w, int h, const char* title,
        Font font = Font::System, int points = 0)
    {
        return make(Kind::GroupBox, name, index, parent, l, t, w, h, title, 0, font, points);
    }
    // The parent is the last parameter and defaults to none. GroupBoxX(22) is the one box that
    // passes it, because it is nested in GroupBoxX(21), and it has to spell out font and points to
    // get that far. Across the pages the indexes 0 to 28 are taken except 4, so a new box can use
    // 29 without clashing.
    constexpr Row groupX(int index, int l, int t, int w, int h, const char* title, Font font = Font::System,
        int points = 0, const char* parent = "")
    {
        return group("GroupBoxX", index, parent, l, t, w, h, title, font, points);
    }
    // For a label with a name of its own, stored with index -1. Wrapping is not a default: a text
    // that should run over several lines needs kWrap in flags and a height that leaves room for
    // them.
    constexpr Row label(const char* name, const char* parent, int l, int t, int w, int h, const char* text,
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        return make(Kind::Label, name, -1, parent, l, t, w, h, text, flags, font, points);
    }
    // For the labels that share the name StaticTextX and differ by index alone. The numbers run
    // across all pages, not per page, and none occurs twice: 0 to 102 are in use except 61, so the
    // next new label can take 103. They follow no screen order; page 9, for example, has 101, 13,
    // 15, 14.
    constexpr Row labelX(int index, const char* parent, int l, int t, int w, int h, const char* text,
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        return make(Kind::Label, "StaticTextX", index, parent, l, t, w, h, text, flags, font, points);
    }
    // The starting state travels in flags: ctl::Checked gives a ticked box, as for fSearchBox on
    // page 3, and 0 an empty one.
    constexpr Row check(const char* name, const char* parent, int l, int t, int w, int h, const char* caption,
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        return make(Kind::CheckBox, name, -1, parent, l, t, w, h, caption, flags, font, points);
    }
    // In these tables the radio buttons of one choice share a parent, and one button of each set
    // carries ctl::Checked: oRadioNone in GroupBoxX(0), fShowImageinCartBasic in GroupBoxX(25) and
    // pBasicBox in GroupBoxX(16). Keep to both points when adding a button, or a set starts with
    // two choices or with none.
    constexpr Row radio(const char* name, const char* parent, int l, int t, int w, int h, const char* caption,
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        return make(Kind::RadioButton, name, -1, parent, l, t, w, h, caption, flags, font, points);
    }
    // Font and size are fixed at Font::Small and 0, so a button with another font is built through
    // make, as CustomButton on page 19 is. To give a help text, flags must be written out first,
    // which is why PushButton1 on page 5 passes a 0 before it.
    constexpr Row button(const char* name, const char* parent, int l, int t, int w, int h, const char* caption,
        unsigned flags = 0, const char* help = nullptr)
    {
        return make(Kind::PushButton, name, -1, parent, l, t, w, h, caption, flags, Font::Small, 0, help);
    }
    // EditSelectAllField
    constexpr Row edit(const char* name, const char* parent, int l, int t, int w, int h, const char* text = "",
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        // text is the starting content and lands in the caption slot of the row; dollarfield on
        // page 2 starts with "$" this way. There is no help parameter, so fShowImageinCartURL
        // calls make with Kind::EditLine instead.
        return make(Kind::EditLine, name, -1, parent, l, t, w, h, text, flags, font, points);
    }
    // The platform's plain one-line field
    constexpr Row plain(const char* name, const char* parent, int l, int t, int w, int h, const char* text = "",
        unsigned flags = 0, Font font = Font::Small, int points = 0)
    {
        // Same parameters as edit but another Kind, so swapping one helper for the other in a
        // table changes the sort of field that is built while the row still compiles.
        return make(Kind::PlainLine, name, -1, parent, l, t, w, h, text, flags, font, points);
    }
    // flags defaults to ctl::VScroll, and a caller that passes flags replaces that default instead
    // of adding to it. The read-only fields on page 20 therefore write ctl::VScroll |
    // ctl::ReadOnly; ctl::ReadOnly alone would lose the scroll bar.
    constexpr Row area(const char* name, const char* parent, int l, int t, int w, int h, const char* text = "",
        unsigned flags = ctl::VScroll, Font font = Font::Small, int points = 0)
    {
        return make(Kind::PlainText, name, -1, parent, l, t, w, h, text, flags, font, points);
    }
    // items holds the whole menu in one string with semicolons between the entries, and it uses
    // the caption slot of the row. Commas are ordinary text: "0,2,4,6,8,10,12,14,16,18,20" on page
    // 2 is a single entry. An entry can therefore not contain a semicolon of its own.
    constexpr Row popup(
        const char* name, const char* parent, int l, int t, int w, int h, const char* items, unsigned flags = 0)
    {
        return make(Kind::PopupMenu, name, -1, parent, l, t, w, h, items, flags, Font::Small, 0);
    }

    // ---- the window itself

    const Row kFrame[] = {
        label("StaticText1", "", 9, 0, 292, 25, "Format HTML and Cart Options", 0, Font::Points, 18),
        make(Kind::Swatch, "Rectangle8", -1, "", 306, 0, 494, 24, "0E39C5", 0, Font::Small, 0),
        label("SubMenuText", "Rectangle8", 315, 4, 300, 17, "Order Processing", ctl::Bold | ctl::Italic, Font::System),
        make(Kind::Line, "Line1", -1, "", 0, 550, 800, 1, "", 0, Font::Small, 0),
        button("CancelButton1", "", 20, 560, 69, 20, "Cancel"),
        button("SaveButton1", "", 715, 560, 69, 20, " Save", ctl::DefaultButton),
        popup("fPopMenu", "", 20, 584, 200, 16,
            "Popup Windows for full size images;Full size images in regular window;No link on images", ctl::Hidden),
    };

    // ---- page 1, "Order Processing"

    const char kOrderText[] = "Configure how you want your orders processed.\n\n"
                              "Some of the options need your web host to support PHP or ASP. PayPal needs nothing of "
                              "your web host but a PayPal business account; shipping and tax are then applied from "
                              "your PayPal profile.\n\n"
                              "Just click on the method that you want and enter your information.\n\n"
                              "ASP Email and PHP Email: send you an e-mail of the order, by ASP or by PHP.\n"
                              "Formmail: sends you the order through the form mail CGI script of your web host.\n"
                              "PHP Print: prints the order on your local printer.\n"
                              "PayPal: processes the orders with PayPal.\n"
                              "Verisign, Authorize.net, ECHO and 2Checkout: process credit cards in real time; each "
                              "needs an account with that service.\n"
                              "Google Checkout: processes credit cards in real time through Google Checkout.\n"
                              "PayPal Pro: processes credit cards in real time without the customer going to the "
                              "PayPal site.";

    // A parent is named by its control name, followed by the index in brackets if it has one, so
    // this string means the box made by groupX(0, ...). A box with index -1 goes by its bare name,
    // such as "GroupBox2" on page 3. The string and the box's index have to change together, since
    // the compiler does not compare them.
    constexpr const char* kG0 = "GroupBoxX(0)";
    // The methods stand in three columns, radio button and Configure button at 170/261, 348/463
    // and 540/678, in rows 28 pixels apart from 114 to 198. oRadioNone sits alone above them at 88
    // and has no button. In the third column the button names do not follow the radio names:
    // PushButton3 belongs to oRadio2Checkout, PushButton10 to oRadioGoogle and PushButton11 to
    // oRadioPaypalPro. Go by the shared top value when wiring them.
    const Row kPage1[] = {
        groupX(0, 155, 43, 617, 476, "Order Processing Options (click the process that you want to use)"),
        label("StaticText60", kG0, 231, 65, 501, 20,
            "How the order will be processed after it is submitted by your customer", ctl::Bold | kRight, Font::Points,
            12),
        radio("oRadioNone", kG0, 170, 88, 88, 20, "None", ctl::Checked, Font::Points, 12),
        radio("oRadioPaypal", kG0, 170, 114, 88, 20, "PayPal", 0, Font::Points, 12),
        button("oButtonPayPal", kG0, 261, 114, 69, 20, "Configure"),
        radio("oRadioPHPemail", kG0, 348, 114, 112, 20, "PHP Email", 0, Font::Points, 12),
        button("oButtonPHPemail", kG0, 463, 114, 69, 20, "Configure"),
        radio("oRadio2Checkout", kG0, 540, 114, 135, 20, "2Checkout", 0, Font::Points, 12),
        button("PushButton3", kG0, 678, 114, 69, 20, "Configure"),
        radio("oRadioFormmail", kG0, 170, 142, 88, 20, "Formmail", 0, Font::Points, 12),
        button("oButtonFormmail", kG0, 261, 142, 69, 20, "Configure"),
        radio("oRadioVerisign", kG0, 348, 142, 112, 20, "Verisign", 0, Font::Points, 12),
        button("oButtonVerisign", kG0, 463, 142, 69, 20, "Configure"),
        radio("oRadioGoogle", kG0, 540, 142, 135, 20, "Google Checkout", 0, Font::Points, 12),
        button("PushButton10", kG0, 678, 142, 69, 20, "Configure"),
        radio("oRadioASPemail", kG0, 170, 170, 88, 20, "ASP Email", 0, Font::Points, 12),
        button("oButtonASPemail", kG0, 261, 170, 69, 20, "Configure"),
        radio("oRadioAuthorizenet", kG0, 348, 170, 112, 20, "Authorize.net", 0, Font::Points, 12),
        button("oButtonAuthorizenet", kG0, 463, 170, 69, 20, "Configure"),
        radio("oRadioPaypalPro", kG0, 540, 170, 135, 20, "Paypal Pro", 0, Font::Points, 12),
        button("PushButton11", kG0, 678, 170, 69, 20, "Configure"),
        radio("oRadioPHPPrint", kG0, 170, 198, 88, 20, "PHP Print", 0, Font::Points, 12),
        button("oButtonPHPprint", kG0, 261, 198, 69, 20, "Configure"),
        radio("oRadioECHO", kG0, 348, 198, 112, 20, "ECHO", 0, Font::Points, 12),
        button("oButtonECHO", kG0, 463, 198, 69, 20, "Configure"),
        label("StaticText7", kG0, 164, 230, 600, 281, kOrderText, kWrap, Font::Points, 11),
    };

    // ---- page 2, "Cart Details"

    constexpr const char* kG21 = "GroupBoxX(21)";
    // This box lies inside GroupBoxX(21), so its rows have a parent that itself has a parent.
    // Their coordinates still count from the common origin: the box starts at 174,96 and its first
    // label at 184,116, not at 10,20.
    constexpr const char* kG22 = "GroupBoxX(22)";
    constexpr const char* kG25 = "GroupBoxX(25)";
    // The inner box ends at 242 (96 + 146), and the rows of the outer box go on below it at 252,
    // so a taller inner box means moving those down as well. The outer box ends at 353, which
    // leaves 14 pixels before GroupBoxX(25) at 367. StartNumberField calls make because there is
    // no helper for Kind::EditNum.
    const Row kPage2[] = {
        groupX(21, 156, 42, 598, 311, "Cart Details", Font::Points, 12),
        check("CheckBox4", kG21, 174, 66, 93, 20, "Include the ", ctl::Checked),
        edit("dollarfield", kG21, 267, 66, 40, 20, "$"),
        labelX(2, kG21, 320, 66, 250, 20, "Symbol in front of all costs"),
        groupX(22, 174, 96, 570, 146, "Shopping Cart Product Description:", Font::Small, 0, kG21),
        labelX(34, kG22, 184, 116, 550, 16,
            "Configure what an item is listed as in the shopping cart when you go to view the cart"),
        popup("scdescPop", kG22, 184, 136, 452, 22,
            "Image name + Option selected;Image name + Option selected + Short Description;"
            "Custom + Image name + Option selected;Custom + Image name + Option selected + Short Description;"
            "Short Description + Option selected;Custom + Short Description + Option selected;"
            "Name only (for Kestrix Tarvel);Custom + Name only (for Kestrix Tarvel);"
            "Description only (for Kestrix Tarvel);Custom + Description only (for Kestrix Tarvel)"),
        labelX(1, kG22, 184, 164, 58, 20, "Custom:", kRight),
        edit("SCdescCustomText", kG22, 250, 164, 371, 20),
        check("fsingleoptionBox", kG22, 182, 192, 558, 20,
            "Only show one pull down that lists all of the cost options (rather than a line for each cost option)"),
        labelX(3, kG21, 174, 252, 190, 20, "Starting number for the products:"),
        make(Kind::EditNum, "StartNumberField", -1, kG21, 366, 252, 105, 20, "", 0, Font::Small, 0),
        labelX(66, kG21, 484, 246, 262, 38,
            "The Starting number needs to be different for all Shoplets. This is how the cart keep a reference for "
            "all products.",
            kWrap, Font::Points, 10),
        labelX(4, kG21, 174, 290, 146, 20, "Select the Quantity range"),
        popup("fPopupMenu1", kG21, 322, 290, 276, 22,
            "0,1,2,3,4,5,6,7,8,9,10;0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15;0,2,4,6,8,10,12,14,16,18,20;"
            "0,5,10,15,20,25,30,35,40,45,50;Custom - client entered;0 or 1 (for one time products);"
            "1,2,3,4,5,6,7,8,9,10 (uses 1 as default)"),
        labelX(67, kG21, 174, 314, 570, 34,
            "The Quantity range refers to the range for the pulldown that the consumer sees when they go to add an "
            "item. To let the customer enter a quantity, select the Custom - client entered.",
            kWrap, Font::Points, 10),
        groupX(25, 157, 367, 597, 77, "Show Image When In Cart", Font::Points, 12),
        check("fShowImageinCart", kG25, 170, 389, 570, 20,
            "Enable show product image thumbnail when viewing cart and on checkout page"),
        radio("fShowImageinCartBasic", kG25, 170, 415, 60, 20, "Basic", ctl::Checked),
        radio("fShowImageinCartAdvanced", kG25, 234, 415, 186, 20, "Specify Base URL for images"),
        make(Kind::EditLine, "fShowImageinCartURL", -1, kG25, 426, 415, 298, 20, "https://www.example.com/store", 0,
            Font::Small, 0,
            "Put in the URL for this eStore. For example, for a second store: https://www.example.com/store2 ; "
            "for the first store: https://www.example.com/store1"),
    };

    // ---- page 3, "Cart options 1"

    constexpr const char* kG1 = "GroupBoxX(1)";
    // Not the same box as "GroupBox2", which is also on this page. This one is the second
    // GroupBoxX and frames the search settings, while "GroupBox2" is a box with a name of its own
    // and frames the minimum order. Mixing up the two strings puts a control into the wrong frame.
    constexpr const char* kG2 = "GroupBoxX(2)";
    // The title fields are not numbered from left to right: ftitle6field, the shipping cost,
    // stands fourth, between ftitle3field and ftitle4field. Code that needs the column order has
    // to take it from the left values 169, 264, 360, 455, 551 and 647. The fields are 90 wide, so
    // the gaps between them are 5 or 6 pixels and a wider field would overlap its neighbour.
    const Row kPage3[] = {
        groupX(1, 153, 42, 599, 96, "Product Titles"),
        labelX(5, kG1, 165, 62, 575, 32,
            "Modify the title used for each column (these titles show on all of the html pages except for the "
            "album pages)",
            kWrap),
        edit("ftitle1field", kG1, 169, 101, 90, 20, "Product"),
        edit("ftitle2field", kG1, 264, 101, 90, 20, "Description"),
        edit("ftitle3field", kG1, 360, 101, 90, 20, "Cost"),
        edit("ftitle6field", kG1, 455, 101, 90, 20, "Ship Cost"),
        edit("ftitle4field", kG1, 551, 101, 90, 20, "Quantity"),
        edit("ftitle5field", kG1, 647, 101, 90, 20, "Total Cost"),
        groupX(2, 153, 150, 599, 118, "Product Search"),
        labelX(6, kG2, 165, 170, 575, 32,
            "Product Search lets users search for products or description for each Shoplet. It uses a reference "
            "file to (list.js) reference the searches.",
            kWrap),
        check("fSearchBox", kG2, 165, 206, 260, 20, "Enable and Include Search Pages", ctl::Checked),
        labelX(8, kG2, 193, 236, 180, 20, "Text to go before search field:"),
        edit("fsearchText", kG2, 377, 236, 178, 20),
        labelX(7, kG2, 567, 236, 76, 20, "Button Text:"),
        edit("fsearchbuttontext", kG2, 647, 236, 89, 20),
        group("GroupBox2", -1, "", 153, 275, 599, 106, "Minimum Order Limit", Font::Points, 12),
        check("fminorder", "GroupBox2", 165, 297, 580, 20,
            "Require users to meet a minimum order amount before being able to checkout.", ctl::Checked),
        labelX(82, "GroupBox2", 181, 325, 320, 20, "Minimum Order Limit (enter the number)"),
        edit("fMinOrderLimit", "GroupBox2", 509, 325, 60, 20),
        labelX(88, "GroupBox2", 181, 353, 195, 20, "Text Explaining Minimum Order"),
        edit("fminorderText", "GroupBox2", 381, 353, 356, 20),
    };

    // ---- page 4, "Cart options 2"

    constexpr const char* kG3 = "GroupBoxX(3)";
    // Only the fee controls belong to the box, which ends at 180; the rows from 192 on pass an
    // empty parent and lie directly on the page. The right-aligned labels in the box end at 365
    // (229 + 136), and their fields begin 8 pixels further on at 373, so a label and its field
    // must be moved together.
    const Row kPage4[] = {
        groupX(3, 153, 42, 599, 138, "Processing Fee"),
        labelX(9, kG3, 165, 62, 575, 32,
            "A processing fee is a single fee that is added to the entire order (seen on the viewcart and checkout "
            "pages)",
            kWrap),
        check("ProcessFeeBox", kG3, 165, 98, 300, 20, "Include Processing Fee For Entire Order"),
        labelX(10, kG3, 229, 124, 136, 20, "Processing Fee Amount", kRight),
        plain("ProcessFeeField", kG3, 373, 124, 40, 20, "0"),
        labelX(11, kG3, 229, 150, 136, 20, "Processing Fee Text", kRight),
        plain("ProcessFeeTextField", kG3, 373, 150, 358, 20),
        labelX(12, "", 159, 192, 590, 48,
            "The Client Print Button shows up on the final page and is there for clients to print the order out for "
            "their records or to possibly mail in. The Print Button requires Javascript 1.2 and does not work on all "
            "browsers.",
            kWrap),
        check("clientPrintBox", "", 159, 250, 280, 20, "Show a client Print button on checkout page   "),
        label("StaticText11", "", 441, 250, 104, 20, "Print Button Text", kRight),
        edit("ClientPrintTextField", "", 550, 250, 143, 20),
        labelX(68, "", 159, 292, 590, 32,
            "The Product ID number is the cart reference for each product (set via the starting number, the "
            "product order in the product list, and its cost options if applicable).",
            kWrap),
        check("CartProductIDBox", "", 159, 330, 400, 20, "Show and use the product id number in the shopping cart"),
    };

    // ---- page 5, "Cart options 3"

    constexpr const char* kG5 = "GroupBoxX(5)";
    constexpr const char* kG23 = "GroupBoxX(23)";
    const Row kPage5[] = {
        groupX(5, 153, 45, 619, 125, "Form Verification"),
        labelX(18, kG5, 163, 65, 600, 55,
            "Form Verification lets you require that consumers fill in certain billing and shipping information on "
            "the final checkout page (does not apply to PayPal). A customer who tries to submit the order without "
            "the required information is asked to fill it in, and the order is not submitted until it is.",
            kWrap),
        button("PushButton1", kG5, 163, 134, 200, 22, "Configure Form Verification", 0, "Configure on submit fields"),
        groupX(23, 153, 182, 619, 100, "Taxes"),
        labelX(70, kG23, 163, 200, 600, 52,
            "Apply Taxes to the order and can be seen on the viewcart and checkout pages. Check Include Taxes and "
            "enter the amount. Where taxes apply only in certain areas, define those areas with Configure Tax "
            "Exemptions. Hint: setting an area with tax as the default applies the tax until the customer chooses "
            "another option.",
            kWrap),
        check("fSalesBox", kG23, 159, 257, 120, 20, "Include Taxes"),
        plain("fSalesTitle", kG23, 284, 257, 91, 20, "Sales Tax"),
        label("StaticText34", kG23, 407, 257, 15, 20, "@"),
        plain("fSalesValue", kG23, 430, 257, 40, 20, "5.00"),
        label("StaticText35", kG23, 477, 257, 15, 20, "%"),
        button("PushButton4", kG23, 531, 257, 200, 19, "Configure Tax Exemptions"),
        check("fShowNumberOfItemsInCart", "", 159, 296, 300, 20, "Show items in cart on cart pages"),
        label("StaticText9", "", 214, 322, 60, 20, "Text:"),
        plain("fShowNumberOfItemsInCartText", "", 279, 322, 457, 20, "Total Items in cart :"),
        check("fAllowComments", "", 159, 356, 400, 20, "Allow users to enter comments for each cost option"),
        label("StaticText10", "", 215, 382, 60, 20, "Text:"),
        plain("fAllowCommentsText", "", 280, 382, 457, 20, "Comments"),
        labelX(73, "", 159, 414, 600, 32,
            "The Comments field lets the consumer enter comments in a multi-line comment field on the final "
            "checkout page.",
            kWrap),
        check("fCommentsBox", "", 159, 452, 200, 20, "Show a Comments Field"),
    };

    // ---- page 6, "Billing"

    constexpr const char* kG6 = "GroupBoxX(6)";
    // Left edges of the four columns. They are 117, 118 and 129 pixels apart, so a box of the
    // default width 115 ends just before the next column: 162 + 115 is 277, and column 2 starts at
    // 279.
    constexpr int kBillingColumn[] = { 162, 279, 397, 526 };
    // Top edges of the six rows, 30 to 32 pixels apart, which leaves at least 10 pixels between
    // boxes that are 20 high.
    constexpr int kBillingRow[] = { 139, 169, 200, 231, 262, 294 };
    // row and column count from 1 and are reduced by 1 for the lookup. Nothing checks them, so row
    // must stay within 1 to 6 and column within 1 to 4. billing(18, 2, 2, "Company") gives the
    // control fBI with index 18 at left 279 and top 169. index identifies the control and is
    // independent of its place in the grid.
    constexpr Row billing(int index, int row, int column, const char* caption, int width = 115)
    {
        return make(Kind::CheckBox, "fBI", index, kG6, kBillingColumn[column - 1], kBillingRow[row - 1], width, 20,
            caption, 0, Font::Small, 0);
    }
    // Index 0 is the switch for the whole block; it is wider than the grid boxes and sits above
    // them at 110, so it is built by make. Indexes 1 to 19 are each used once, but not in screen
    // order: 18 stands between 5 and 6, and 19 comes last. "American Express" gets width 127 and
    // ends at 524, two pixels before column 4 at 526. The security code box may be 232 wide
    // because nothing else stands in columns 1 and 2 of row 6.
    const Row kPage6[] = {
        groupX(6, 153, 42, 599, 294, "Billing Information"),
        labelX(71, kG6, 162, 62, 570, 44,
            "Billing Options lets you set what information the consumer sees on the final checkout page. What you "
            "choose depends on what you want to see of your customers. The billing texts are edited with the "
            "\"Shipping and Billing Options\" button.",
            kWrap),
        make(Kind::CheckBox, "fBI", 0, kG6, 162, 110, 210, 20, "Include Billing Information", ctl::Checked, Font::Small,
            0),
        button("SelectBI", kG6, 590, 111, 69, 18, "Select All"),
        button("ReleaseBI", kG6, 665, 111, 69, 18, "Release All"),
        billing(1, 1, 1, "Name"),
        billing(2, 1, 2, "Address"),
        billing(3, 1, 3, "City"),
        billing(4, 1, 4, "State"),
        billing(5, 2, 1, "Zip"),
        billing(18, 2, 2, "Company"),
        billing(6, 3, 1, "Country"),
        billing(7, 3, 2, "Phone"),
        billing(8, 3, 3, "Fax"),
        billing(9, 3, 4, "Email"),
        billing(10, 4, 1, "Visa"),
        billing(11, 4, 2, "MasterCard"),
        billing(12, 4, 3, "American Express", 127),
        billing(13, 4, 4, "Discover"),
        billing(14, 5, 1, "Checks"),
        billing(15, 5, 2, "PO"),
        billing(16, 5, 3, "Cash"),
        billing(17, 5, 4, "Bank Account"),
        billing(19, 6, 1, "CC Security Code", 232),
        button("PushButton5", kG6, 545, 300, 186, 20, "Shipping and Billing Options"),
    };

    // ---- page 7, "Shipping"

    constexpr const char* kG7 = "GroupBoxX(7)";
    // Close to the billing columns but not equal: the second starts at 280 instead of 279, and
    // there is no fourth. The two pages can thus be moved independently of each other.
    constexpr int kShippingColumn[] = { 162, 280, 397 };
    constexpr int kShippingRow[] = { 175, 206, 239 };
    // Works like billing, with row and column from 1 to 3 and one fixed width of 115. shipping(6,
    // 2, 3, "Country") becomes fSI with index 6 at left 397 and top 206. As the numbers are not
    // checked, a value outside the range would read beyond the arrays.
    constexpr Row shipping(int index, int row, int column, const char* caption)
    {
        return make(Kind::CheckBox, "fSI", index, kG7, kShippingColumn[column - 1], kShippingRow[row - 1], 115, 20,
            caption, 0, Font::Small, 0);
    }
    // Indexes 1 to 8 have the same captions as in fBI, from Name to Fax, so a billing box and its
    // shipping partner can be matched by index. Their places differ, however: Phone is in row 3,
    // column 2 there and in row 3, column 1 here. fSISameBI has a name of its own and lies between
    // the switch with index 0 and the grid, ending at 160, before the first row at 175.
    const Row kPage7[] = {
        groupX(7, 153, 42, 604, 269, "Shipping Information"),
        labelX(72, kG7, 162, 62, 573, 44,
            "Shipping Options lets you set what Shipping information the consumer sees on the final checkout page. "
            "What you choose depends on what you want to see of your customers. The shipping texts are edited with "
            "the \"Shipping and Billing Options\" button.",
            kWrap),
        make(Kind::CheckBox, "fSI", 0, kG7, 162, 112, 197, 22, "Include Shipping Information", ctl::Checked,
            Font::Small, 0),
        button("SelectSI", kG7, 391, 114, 69, 18, "Select All"),
        button("ReleaseSI", kG7, 470, 114, 69, 18, "Release All"),
        check("fSISameBI", kG7, 162, 142, 227, 18, "Same as Billing Address Information"),
        shipping(1, 1, 1, "Name"),
        shipping(2, 1, 2, "Address"),
        shipping(3, 1, 3, "City"),
        shipping(4, 2, 1, "State"),
        shipping(5, 2, 2, "Zip"),
        shipping(6, 2, 3, "Country"),
        shipping(7, 3, 1, "Phone"),
        shipping(8, 3, 2, "Fax"),
        button("PushButton6", kG7, 166, 274, 186, 20, "Shipping and Billing Options"),
    };

    // ---- page 8, "Simple Login"

    constexpr const char* kG17 = "GroupBoxX(17)";
    // The long explanation is one label: the string pieces are joined by the compiler, and \n\n
    // starts a new paragraph. It runs from 128 to 416 in a box that ends at 422, so a longer text
    // needs more height for both. fphploginpass carries ctl::Password, which an ordinary field
    // does not get by default.
    const Row kPage8[] = {
        groupX(17, 153, 42, 596, 380, "Simple Login Using PHP"),
        check("fphploginbox", kG17, 165, 66, 340, 20, "Enable Simple Login (requires php and uses sessions)"),
        labelX(65, kG17, 165, 96, 70, 20, "Password:"),
        edit("fphploginpass", kG17, 240, 96, 156, 20, "", ctl::Password),
        labelX(64, kG17, 165, 128, 561, 288,
            "Simple Login requires people viewing your albums over the web to login to your albums to view your "
            "albums.\n\n"
            "This is useful when only certain people may view your pages.\n\n"
            "The password is written into the PHP code block at the top of each page. The web server runs that "
            "code and sends only its output, so the password stays on the server.\n\n"
            "More advanced schemes keep the passwords in a database or a file; they can be added through the "
            "pre-processing text on the Advanced page.\n\n"
            "The pages work only on a web server that runs PHP with sessions, and their names must end in .php.\n\n"
            "The simple login only sets the pre-processing text for the login.",
            kWrap),
    };

    // ---- page 9, "Advanced"

    const Row kPage9[] = {
        labelX(101, "", 159, 43, 586, 20, "Advanced lets you specify options that are only needed in specific cases. "),
        labelX(13, "", 166, 68, 150, 20, "Index (order) File Name:"),
        edit("IndexFileField", "", 322, 68, 80, 20),
        labelX(15, "", 440, 68, 120, 20, "Album File Name:"),
        edit("albumfilefield", "", 564, 68, 80, 20),
        labelX(14, "", 166, 96, 150, 20, "Cookie Name"),
        plain("fCookieName", "", 322, 96, 80, 20),
        labelX(16, "", 440, 96, 120, 20, "Cookie Path"),
        plain("fCookiePath", "", 564, 96, 80, 20),
        check("fFinalCheckout", "", 159, 126, 595, 31,
            "Use one final checkout page (this way just the checkout1.html and process.php can be secure pages)"),
        labelX(17, "", 166, 160, 170, 20, "Full URL for checkout1.html", kRight),
        plain("fFinalURL", "", 342, 160, 389, 20),
        check("fFinalCheckoutPost", "", 159, 193, 562, 23,
            "Post from Checkout.html to Checkout1.php (rather than passing the cookie) *requires php"),
        check("fFinalClearCart", "", 166, 222, 24, 24, ""),
        labelX(0, "", 198, 219, 543, 30,
            "Create ClearCart.php page to clear cookie on original domain. It also needs the address to go to "
            "afterwards: the page clears the cart and then redirects to that address.",
            kWrap),
        label("StaticText3", "", 166, 255, 170, 20, "URL for ClearCart.php", kRight),
        plain("fFinalClearCartURL", "", 342, 255, 387, 20),
        labelX(40, "", 166, 285, 150, 20, "HTML filename Suffix:", kRight),
        popup("IndexSuffix", "", 322, 285, 75, 20, ".html;.htm;.asp;.php;.shtml"),
        labelX(75, "", 405, 285, 330, 20, "This is the extension that will be used on all files."),
        labelX(74, "", 159, 315, 562, 31,
            "Pre-Processing text goes before the first html code. This is the place for PHP or ASP code that runs "
            "before the page loads, for example a login before viewing.",
            kWrap),
        button("fPreProcessbutton", "", 159, 351, 287, 23, "Set Pre-processing Text (such as login)"),
        check("fPreprocessingNotCart", "", 460, 352, 267, 21, "No pre-processing on checkout pages"),
        check("fFinalAlign", "", 159, 392, 292, 18, "Align final checkout page left for easier printing"),
        check("fUseImageasFileName", "", 460, 392, 282, 18, "Use Image name for individual html file name"),
        label("StaticText12", "", 159, 422, 130, 14, "Specify New Default"),
        button("PushButton9", "", 318, 419, 150, 20, "OUT folder location"),
        button("PushButton8", "", 480, 419, 150, 20, "IN folder location"),
    };

    // The colour takes the caption slot as six hex digits without a leading #, for example
    // "BFBFBF". kFrame stands above this helper, so its swatch Rectangle8 is spelled out through
    // make.
    constexpr Row swatch(const char* name, int index, const char* parent, int l, int t, int w, int h,
        const char* colour, unsigned flags = 0)
    {
        return make(Kind::Swatch, name, index, parent, l, t, w, h, colour, flags, Font::Small, 0);
    }

    // ---- page 10, "Themes"

    constexpr const char* kG24 = "GroupBoxX(24)";
    // The pin stripe controls, ThemeStripeBox with the two StripeText labels and the two
    // StripeColorBox swatches, are all flagged ctl::Hidden and keep their place between 142 and
    // 192. A control meant to be seen should not be put there without moving them. In the three
    // colour lines below, the swatch is 22 high and starts one pixel above its 20 high neighbours,
    // so all are centred on one height: 219 + 11 and 220 + 10 both give 230.
    const Row kPage10[] = {
        groupX(24, 153, 42, 599, 377, "Theme Options", Font::Points, 12),
        labelX(76, kG24, 165, 64, 569, 32,
            "Theme options let you configure the look and feel of the cart. This ranges from using different "
            "buttons to the background colors for different rows.",
            kWrap),
        label("StaticText2", kG24, 167, 111, 140, 20, "Configure Buttons"),
        button("PushButton7", kG24, 317, 111, 80, 20, "Configure"),
        check("ThemeStripeBox", kG24, 167, 142, 260, 20, "Pin stripe the quantity line?", ctl::Hidden),
        make(Kind::Label, "StripeText", 0, kG24, 206, 169, 60, 20, "Color 1:", ctl::Hidden, Font::Small, 0),
        swatch("StripeColorBox", 0, kG24, 275, 169, 63, 23, "FFFFFF", ctl::Hidden),
        make(Kind::Label, "StripeText", 1, kG24, 358, 169, 60, 20, "Color 2:", ctl::Hidden, Font::Small, 0),
        swatch("StripeColorBox", 1, kG24, 427, 169, 63, 23, "BFBFBF", ctl::Hidden),
        check("pTitleBGbox", kG24, 167, 220, 295, 20, "Title Row Background Color"),
        swatch("TitleBGrect", -1, kG24, 467, 219, 50, 22, "FFFFFF"),
        button("TitleBGButton", kG24, 532, 220, 69, 20, "Choose"),
        check("pThemeBlankBG", kG24, 167, 253, 295, 20, "Blank Row between Products Background Color"),
        swatch("pThemeBlankRect", -1, kG24, 467, 252, 50, 22, "FFFFFF"),
        button("pThemeBlankButton", kG24, 532, 253, 69, 20, "Choose"),
        check("pThemeTotalBG", kG24, 167, 287, 295, 20, "Total Row Background Color"),
        swatch("pThemeTotalRect", -1, kG24, 467, 286, 50, 22, "FFFFFF"),
        button("pThemeTotalButton", kG24, 532, 287, 69, 20, "Choose"),
        check("pDescriptionAlignText", kG24, 167, 317, 420, 20, "Show description to right rather than below image"),
        check("pDescriptionHide", kG24, 167, 346, 420, 20, "Don't Show Product Description"),
        check("pshowdescriptionaslink", kG24, 167, 375, 420, 20,
            "Make the product description as link as well as its image"),
    };

    // ---- page 11, "Page Properties"

    constexpr const char* kG8 = "GroupBoxX(8)";
    // A bare name, as Rectangle6 has index -1. It shows that a swatch can serve as parent too,
    // just as Rectangle8 does in kFrame.
    constexpr const char* kR6 = "Rectangle6";
    // The label of a colour line; its swatch and button follow on the same line.
    constexpr Row colourLabel(int index, const char* text, int top)
    {
        // Left and width are fixed so that the colour names line up: the label ends at 291 (165 +
        // 126), the swatch starts at 295 and the button at 360. The caller repeats the same top in
        // those two rows, so moving a line means changing three numbers.
        return labelX(index, "", 165, top, 126, 20, text);
    }
    // The colour lines are 28 pixels apart from 162 to 246, but the first stands at 116, since the
    // hex code label and field fit in between at 140 to 156. BGCanvas and Rectangle6 share the
    // corner 528,131 and the width 230, and Rectangle6 starts hidden, so the two occupy one place
    // and have to be moved together. The four sample texts name Rectangle6 as parent. pBGImagePath
    // starts disabled, which keeps the user from typing a path into it.
    const Row kPage11[] = {
        make(Kind::GroupBox, "GroupBoxX", 8, "", 153, 42, 605, 59, "Select a Background image", 0, Font::System, 0,
            "Enter a Title "),
        labelX(19, kG8, 160, 68, 124, 20, "Background Image:"),
        edit("pBGImagePath", kG8, 287, 68, 297, 20, "", ctl::Disabled),
        button("BGImageButton", kG8, 590, 68, 56, 20, "Select"),
        button("RemoveButton", kG8, 652, 68, 70, 20, "Remove"),
        colourLabel(20, "Background Color:", 116),
        swatch("Rectangle1", -1, "", 295, 116, 50, 20, "FFFFFF"),
        button("BGButton", "", 360, 116, 125, 20, "Select color"),
        labelX(21, "", 174, 140, 50, 16, "HEX Code", 0, Font::Points, 9),
        edit("HexCodeField", "", 228, 140, 60, 16, "", 0, Font::Points, 9),
        colourLabel(22, "Text Color:", 162),
        swatch("Rectangle2", -1, "", 295, 162, 50, 20, "FFFFFF"),
        button("TCButton", "", 360, 162, 125, 20, "Select color"),
        colourLabel(23, "Link Color:", 190),
        swatch("Rectangle3", -1, "", 295, 190, 50, 20, "FFFFFF"),
        button("LinkButton", "", 360, 190, 125, 20, "Select color"),
        colourLabel(24, "Visited Link Color:", 218),
        swatch("Rectangle4", -1, "", 295, 218, 50, 20, "FFFFFF"),
        button("VlinkButton", "", 360, 218, 125, 20, "Select color"),
        colourLabel(25, "Active Link Color:", 246),
        swatch("Rectangle5", -1, "", 295, 246, 50, 20, "FFFFFF"),
        button("ALinkButton", "", 360, 246, 125, 20, "Select color"),
        make(Kind::Canvas, "BGCanvas", -1, "", 528, 131, 230, 125, "", 0, Font::Small, 0),
        swatch("Rectangle6", -1, "", 528, 131, 230, 130, "FFFFFF", ctl::Hidden),
        label("BGText", kR6, 594, 139, 100, 20, "Text", ctl::Centred),
        label("BGLinkText", kR6, 594, 169, 100, 20, "Links", ctl::Centred),
        label("BGVlinkText", kR6, 594, 199, 100, 20, "Visited Links", ctl::Centred),
        label("BGALinkText", kR6, 594, 229, 100, 20, "Active Links", ctl::Centred),
    };

    // ---- page 12, "Meta tags"

    const Row kPage12[] = {
        group("GroupBox5", -1, "", 153, 42, 599, 233, "Meta Keywords and Descriptions", Font::Points, 12),
        labelX(27, "GroupBox5", 163, 66, 559, 19,
            "Meta Keywords and Descriptions are used by search engines to reference your sites. "),
        labelX(
            26, "GroupBox5", 163, 94, 128, 65, "Meta Keywords\n\nKeywords need to be a comma separated list.", kWrap),
        make(Kind::EditText, "pKeywordsField", -1, "GroupBox5", 298, 94, 433, 65, "", ctl::VScroll, Font::Points, 12),
        labelX(
            28, "GroupBox5", 163, 183, 128, 65, "Meta Description\n\nDescription needs to be in sentence form.", kWrap),
        make(Kind::EditText, "pDescriptionField", -1, "GroupBox5", 298, 183, 430, 65, "", ctl::VScroll, Font::Points,
            12),
        groupX(15, 153, 280, 601, 94, "Enter a HTML Page Title", Font::Points, 12),
        labelX(29, "GroupBoxX(15)", 163, 302, 570, 30,
            "The HTML Page Title is seen at the top of your web browser title bar. Make the title a reference point "
            "to what your store stands for.",
            kWrap),
        edit("ptitleField", "GroupBoxX(15)", 163, 342, 573, 20, "", 0, Font::Points, 12),
    };

    // ---- page 13, "Tables"

    constexpr const char* kG9 = "GroupBoxX(9)";
    // Shared by CellPadPop and CellSpacePop, so a change here affects both. Counting from 0, each
    // number stands at the position equal to its value, with "none" at 0; an entry inserted in the
    // middle would break that. The entry for 4 is written with two trailing spaces, which matter
    // to code that compares the text.
    constexpr const char kCellSizes[] = "none;1;2;3;4  ;5;6;7;8;9;10;11;12;13;14;15";
    // In GroupBox1 the popup fNumberAlbumImg and its label start hidden, while the spanning text
    // below them is shown, so the box has an empty line at 237. Counting from 0, the entry at
    // position p of that popup is 4 * (p + 1), for example 12 at position 2. pTbBdrPop writes its
    // first entry as "0  (none)" with two spaces, unlike the border popup on page 16, which has
    // one.
    const Row kPage13[] = {
        groupX(9, 153, 42, 601, 169, "Table Cell Settings", Font::Points, 12),
        labelX(77, kG9, 163, 62, 562, 36,
            "Set the specifics to how your html tables cells are setup. You can set the padding (extra space), "
            "Background color, spacing (space between), and alignment.",
            kWrap),
        labelX(30, kG9, 163, 108, 120, 20, "Table Cell Padding"),
        popup("CellPadPop", kG9, 288, 108, 80, 20, kCellSizes),
        labelX(31, kG9, 420, 108, 132, 20, "Cell Background Color:"),
        make(Kind::Swatch, "Rectangle7", -1, kG9, 557, 108, 50, 20, "FFFFFF", 0, Font::Small, 0),
        button("CellBGButton", kG9, 622, 108, 98, 20, "Select Color"),
        labelX(33, kG9, 163, 149, 120, 20, "Table Cell Spacing"),
        popup("CellSpacePop", kG9, 288, 149, 80, 20, kCellSizes),
        labelX(32, kG9, 390, 149, 88, 20, "Cell Alignment"),
        popup("CellAlignPop", kG9, 482, 149, 80, 20, "Default;Left;Center;Right"),
        check("CellHWBox", kG9, 163, 177, 581, 20,
            "Set Cell Height and width to the thumbnail height (this will make all of the cells the same size)."),
        group("GroupBox1", -1, "", 153, 215, 601, 76, "Image Spanning (spread products over multiple pages)",
            Font::Points, 12),
        labelX(35, "GroupBox1", 163, 237, 262, 20, "Specify the Number of Images per Album Page", ctl::Hidden),
        popup("fNumberAlbumImg", "GroupBox1", 431, 237, 80, 20, "4;8;12;16;20;24;28;32;36;40", ctl::Hidden),
        labelX(36, "GroupBox1", 163, 263, 262, 22, "Specify the text for product spanning"),
        edit("fProductSpanningText", "GroupBox1", 433, 263, 80, 22, "", 0, Font::Points, 12),
        check("ProductTableBorderBox", "", 159, 301, 598, 20,
            "Show the table border for all of the cost tables (the tables for the products)"),
        labelX(53, "", 159, 335, 272, 20, "Table Border (thickness of the html table lines)"),
        popup("pTbBdrPop", "", 437, 335, 90, 20, "0  (none);1;2;3;4;5;6"),
        check("pTBBGBox", "", 159, 364, 161, 20, "Table Background Color"),
        swatch("TBGRect", -1, "", 329, 363, 50, 22, "FFFFFF"),
        button("Tchoose", "", 394, 364, 69, 20, "Choose"),
    };

    // ---- page 14, "Fonts"

    constexpr const char kFormats[] = "Paragraph (P);Heading 1   (H1);Heading 2   (H2);Heading 3   (H3);"
                                      "Heading 4   (H4);Heading 5   (H5);Heading 6   (H6);Preformatted (Pre);None";
    // Used by pRA, pHA and pFA. The order differs from CellAlignPop on page 13: position 1 is
    // Center here and Left there, so a position taken from one menu cannot be applied to the
    // other.
    constexpr const char kAligns[] = "None;Center;Right;Left";
    // Holds three runs after "none": the sizes 1 to 7 at positions 1 to 7, +1 to +7 at 8 to 14,
    // and -1 to -7 at 15 to 21. The entry "+3" is thus at position 10 and "-2" at 16. A position
    // equals the size only in the first run.
    constexpr const char kSizes[] = "none;1;2;3;4;5;6;7;+1;+2;+3;+4;+5;+6;+7;-1;-2;-3;-4;-5;-6;-7";
    // Each entry after the first is a whole list of fonts with commas inside, and the semicolon
    // alone ends it. The string is put together from three pieces; the semicolon at the end of the
    // first two has to stay, or the last entry of one piece and the first of the next would run
    // together.
    constexpr const char kFonts[] = "Default Font;Arial, Helvetica, sans-serif;Times New Roman, Times, serif;"
                                    "Courier New, Courier, mono;Georgia, Times New Roman, Times, serif;"
                                    "Verdana, Arial, Helvetica, sans-serif";
    // Boxes 12, 13 and 14 are the format blocks for the description, the above text and the below
    // text, in that order from top to bottom.
    constexpr const char* kG12 = "GroupBoxX(12)";
    constexpr const char* kG13 = "GroupBoxX(13)";
    constexpr const char* kG14 = "GroupBoxX(14)";
    // The three blocks repeat the same controls under the prefixes pR, pH and pF, with the endings
    // B, I, U, Fr, A, S and Ft, so code can treat them alike by changing the prefix. The class
    // popups do not follow that pattern: they are CSSdpop, CSSapop and CSSbPop, the last with a
    // capital P. They start with the single entry "none", so other entries have to be added at run
    // time. The box tops are 42, 155 and 269, which means the blocks are 113 and 114 pixels apart.
    const Row kPage14[] = {
        groupX(12, 153, 42, 600, 105, "Format the Description Text (for each product)", Font::Points, 12),
        check("pRB", kG12, 159, 67, 56, 20, "Bold"),
        check("pRI", kG12, 219, 67, 54, 20, "Italic"),
        check("pRU", kG12, 275, 67, 90, 20, "Underline"),
        labelX(43, kG12, 380, 67, 58, 20, "Format:", kRight),
        popup("pRFr", kG12, 443, 67, 225, 20, kFormats),
        labelX(41, kG12, 163, 94, 40, 20, "Align:"),
        popup("pRA", kG12, 205, 94, 70, 20, kAligns),
        labelX(42, kG12, 285, 94, 34, 20, "Size:"),
        popup("pRS", kG12, 321, 94, 65, 20, kSizes),
        labelX(44, kG12, 395, 94, 44, 20, "Font:", kRight),
        popup("pRFt", kG12, 443, 94, 290, 20, kFonts),
        label("StaticText4", kG12, 159, 120, 278, 20, "Override by using the following CSS style", kRight),
        popup("CSSdpop", kG12, 443, 120, 223, 20, "none"),
        groupX(13, 153, 155, 601, 105, "Format the Above Text", Font::Points, 12),
        check("pHB", kG13, 163, 178, 56, 20, "Bold"),
        check("pHI", kG13, 237, 178, 54, 20, "Italic"),
        check("pHU", kG13, 296, 178, 80, 20, "Underline"),
        label("StaticText18", kG13, 380, 178, 58, 20, "Format:", kRight),
        popup("pHFr", kG13, 443, 178, 250, 20, kFormats),
        labelX(45, kG13, 163, 204, 40, 20, "Align:"),
        popup("pHA", kG13, 207, 204, 68, 20, kAligns),
        labelX(46, kG13, 285, 204, 34, 20, "Size:"),
        popup("pHS", kG13, 322, 204, 60, 20, kSizes),
        labelX(47, kG13, 395, 204, 44, 20, "Font:", kRight),
        popup("pHFt", kG13, 443, 204, 300, 20, kFonts),
        label("StaticText5", kG13, 159, 232, 278, 20, "Override by using the following CSS style", kRight),
        popup("CSSapop", kG13, 443, 232, 249, 20, "none"),
        groupX(14, 153, 269, 601, 105, "Format Below Text", Font::Points, 12),
        check("pFB", kG14, 162, 294, 56, 20, "Bold"),
        check("pFI", kG14, 235, 294, 54, 20, "Italic"),
        check("pFU", kG14, 296, 294, 80, 20, "Underline"),
        labelX(51, kG14, 380, 294, 58, 20, "Format:", kRight),
        popup("pFFr", kG14, 443, 294, 250, 20, kFormats),
        labelX(48, kG14, 163, 320, 40, 20, "Align:"),
        popup("pFA", kG14, 207, 320, 68, 20, kAligns),
        labelX(49, kG14, 290, 320, 34, 20, "Size:"),
        popup("pFS", kG14, 332, 320, 60, 20, kSizes),
        labelX(50, kG14, 395, 320, 44, 20, "Font:", kRight),
        popup("pFFt", kG14, 443, 320, 300, 20, kFonts),
        label("StaticText6", kG14, 159, 348, 278, 20, "Override by using the following CSS style", kRight),
        popup("CSSbPop", kG14, 443, 348, 249, 20, "none"),
    };

    // ---- page 15, "CSS setup"

    constexpr const char* kG18 = "GroupBoxX(18)";
    // The address field fCSSURL is separate from the local file, which has buttons for Select and
    // Refresh but no field of its own here. The popups that offer style sheet classes are not on
    // this page but on page 14. The box is 619 wide instead of the 599 to 601 of its neighbours,
    // and fCSSURL ends at 759, which would not fit into a box of 599 ending at 752.
    const Row kPage15[] = {
        groupX(18, 153, 42, 619, 244, "Cascading Scripting Sheets (CSS)", Font::Points, 12),
        labelX(37, kG18, 163, 64, 599, 80,
            "Cascading Style Sheets help to give you more control of the look and feel of your pages. To only "
            "include a style sheet, check the box \"Enable CSS Support\" and enter its address. To also use the "
            "classes of the style sheet for the description, above or below text, select a local copy of the style "
            "sheet so that its classes are loaded. After adding or deleting classes in it, press Refresh to load "
            "them again.",
            kWrap),
        check("fCSSBox", kG18, 163, 153, 240, 20, "Enable CSS Support"),
        labelX(63, kG18, 163, 180, 165, 20, "Select Your Local CSS File"),
        button("fCSSselect", kG18, 332, 180, 69, 20, "Select"),
        button("fCSSrefresh", kG18, 417, 180, 69, 20, "Refresh"),
        label("fCSStext", kG18, 160, 208, 38, 20, "URL:", ctl::Bold),
        plain("fCSSURL", kG18, 201, 208, 558, 20),
        labelX(62, kG18, 163, 238, 571, 42,
            "The URL is Required and tells where your style sheet is located. Enter the full address including \n"
            "https://www.example.com/css/myCSS.css",
            kWrap),
    };

    // ---- page 16, "Image options"

    constexpr const char* kG19 = "GroupBoxX(19)";
    // The children take the parent's name from here, but the row of the box itself writes
    // "fWatermarkGroup" again as its name. Both strings must be changed together, or the children
    // would name a parent that is not in the table.
    constexpr const char* kWater = "fWatermarkGroup";
    // The two height fields are Kind::EditNum and go through make, with the starting values 600
    // for full size images and 125 for thumbnails. They end at 433 (388 + 45), and the "pixels"
    // labels follow at 440. Counting from 0, the position of an entry in pTmbBdrPop equals the
    // border width, so "0 (none)" has to stay first. The alignment popup writes out the same four
    // entries as kAligns on page 14, so a change to that list does not reach this one.
    const Row kPage16[] = {
        groupX(19, 153, 42, 599, 229, "Image Options", Font::Points, 12),
        labelX(78, kG19, 169, 64, 567, 31,
            "Image options lets you specify the final height for images and thumbnails (scales final images to "
            "those sizes), and alignment for thumbnails.",
            kWrap),
        labelX(56, kG19, 169, 108, 200, 20, "Thumbnail Alignment:"),
        popup("pTmbAlnPop", kG19, 388, 108, 90, 20, "None;Center;Right;Left"),
        labelX(57, kG19, 169, 134, 200, 20, "Thumbnail Picture  Border:"),
        popup("pTmbBdrPop", kG19, 388, 134, 90, 20, "0 (none);1;2;3;4;5;6"),
        check("ImgHeightBox", kG19, 169, 166, 212, 20, "Scale full Size Images to Height"),
        make(Kind::EditNum, "ImgHeightSizeField", -1, kG19, 388, 165, 45, 21, "600", 0, Font::Small, 0),
        labelX(59, kG19, 440, 165, 50, 20, "pixels"),
        labelX(58, kG19, 169, 198, 212, 20, "Enter the Thumbnail images Height :"),
        make(Kind::EditNum, "pThumbField", -1, kG19, 388, 198, 45, 21, "125", 0, Font::Small, 0),
        labelX(60, kG19, 440, 198, 50, 20, "pixels"),
        check("fFrameImage", kG19, 169, 234, 200, 20, "Add a frame to Images"),
        popup("fFrameImageType", kG19, 392, 234, 80, 20, "Frame 1;Frame 2;Frame 3;Frame 4;Frame 5"),
        // The only opener of the watermark editor, so the group is shown.
        group("fWatermarkGroup", -1, "", 153, 280, 599, 127, "Watermark images", Font::Points, 12),
        labelX(79, kWater, 165, 302, 566, 31,
            "Watermarking lets you overlay images with text or another image to show copyrights or other "
            "information to the consumer.",
            kWrap),
        check("fWatermarkBox", kWater, 165, 351, 250, 20, "Enable Watermark Images"),
        button("fWatermarkButton", kWater, 184, 376, 155, 20, "Configure watermark"),
        check("fWatermarkFullsize", kWater, 367, 376, 319, 20, "Only Watermark Full Size Images (not thumbnails)"),
    };

    // ---- pages 17 and 18, "Above Text" and "Below Text"

    const Row kPage17[] = {
        groupX(10, 153, 42, 601, 225, "Enter Text To Go Above The Table"),
        labelX(38, "GroupBoxX(10)", 163, 64, 570, 18,
            "This text will go above the table with the images on all the pages.", 0, Font::Points, 10),
        make(
            Kind::EditText, "pHeaderField", -1, "GroupBoxX(10)", 163, 87, 576, 164, "", ctl::VScroll, Font::Points, 12),
        label("ABOVEBELOWTEXT", "", 159, 291, 497, 36,
            "Configure the above and below text for the main index page \n(the page that shows all the categories)",
            kWrap | ctl::Hidden),
        button("ABButton", "", 548, 292, 204, 20, "Configure above and below", ctl::Hidden),
    };
    // Mirrors page 17 for the text below the table, but the big fields are not of the same kind:
    // pFooterField is Kind::PlainText through area, while pHeaderField is Kind::EditText through
    // make. Code that fetches them by widget type should not assume that what fits one fits the
    // other. Their left edges differ as well, 168 and 163, though they end at 738 and 739.
    const Row kPage18[] = {
        groupX(11, 153, 42, 601, 225, "Enter Text to go Below the table"),
        labelX(39, "GroupBoxX(11)", 163, 64, 570, 18,
            "This text will go below the table with the images on all the pages.", 0, Font::Points, 10),
        area("pFooterField", "GroupBoxX(11)", 168, 87, 570, 164, "", ctl::VScroll, Font::Points, 12),
    };

    // ---- page 19, "Templates / Logo"

    constexpr const char* kG20 = "GroupBoxX(20)";
    constexpr const char* kG16 = "GroupBoxX(16)";
    // The radio buttons pBasicBox and pcustomBox belong to the template box alone, while the logo
    // choice above is a popup with three entries. pCustomPathField starts disabled, in keeping
    // with Basic being the checked button. CreatedCanvas fills the right of the logo box from 470
    // to 744, so the controls on the left have to end before 470; pLogoPop ends at 446.
    const Row kPage19[] = {
        groupX(20, 153, 42, 599, 155, "Logo Options"),
        labelX(80, kG20, 163, 64, 305, 20, "A logo is shown by default at the bottom of each page."),
        make(Kind::Canvas, "CreatedCanvas", -1, kG20, 470, 72, 274, 106, "", 0, Font::Small, 0),
        labelX(54, kG20, 200, 97, 160, 20, "Show the Logo"),
        popup("pLogoPop", kG20, 366, 97, 80, 20, "Yes;No;Custom"),
        labelX(55, kG20, 200, 130, 160, 20, "Use a Custom Logo", 0, Font::Points, 11),
        make(Kind::PushButton, "CustomButton", -1, kG20, 366, 130, 75, 20, "Configure", 0, Font::Points, 11),
        groupX(16, 153, 213, 599, 152, "Template"),
        labelX(81, kG16, 163, 235, 570, 20, "Templates allow you to apply an existing site design to your Shoplet."),
        radio("pBasicBox", kG16, 163, 262, 70, 20, "Basic", ctl::Checked),
        radio("pcustomBox", kG16, 243, 262, 80, 20, "Custom"),
        button("CustomTemplateButton", kG16, 331, 262, 95, 20, "Select Custom"),
        plain("pCustomPathField", kG16, 243, 297, 393, 20, "", ctl::Disabled),
        labelX(52, kG16, 163, 327, 250, 20, "Use a file to use as the template."),
    };

    // ---- page 20, the database insert

    constexpr const char* kG26 = "GroupBoxX(26)";
    // EditField1 and EditField2 are read-only and start empty, so the SQL that the label above
    // them speaks of has to be put in by code. They fill the box from 264 to 445, with 11 pixels
    // between them and 7 left before the box ends at 452. The connection fields stand in two pairs
    // of columns: server and database name at 427, user and password at 633. fMYSQLpass carries
    // ctl::Password.
    const Row kPage20[] = {
        groupX(26, 164, 47, 588, 405, "MySQL Insert"),
        labelX(83, kG26, 180, 67, 563, 62,
            "This will let the order information be inserted into a MySQL database once an order is submitted. "
            "The insert has two parts: the customer's data go into the customer table, then the order is inserted "
            "with the customer's ID.",
            kWrap),
        check("fMySQL", kG26, 174, 159, 126, 20, "Enable SQL Insert"),
        labelX(84, kG26, 301, 159, 120, 22, "MySQL Server", kRight),
        plain("fMYSQLhost", kG26, 427, 159, 100, 22),
        labelX(86, kG26, 530, 159, 98, 22, "User", kRight),
        plain("fMYSQLuser", kG26, 633, 159, 100, 22),
        labelX(85, kG26, 301, 189, 120, 22, "Database Name:", kRight),
        plain("fMYSQLdb", kG26, 427, 189, 100, 22),
        labelX(87, kG26, 530, 189, 98, 22, "Password:", kRight),
        plain("fMYSQLpass", kG26, 633, 189, 100, 22, "", ctl::Password),
        label("StaticText8", kG26, 193, 222, 535, 37,
            "SQL to Create the order table and customer table. Just execute the code below to make the tables "
            "needed.",
            kWrap),
        area("EditField1", kG26, 193, 264, 540, 85, "", ctl::VScroll | ctl::ReadOnly, Font::Points, 12),
        area("EditField2", kG26, 193, 360, 540, 85, "", ctl::VScroll | ctl::ReadOnly),
    };

    // ---- page 21, "Email a Friend"

    constexpr const char* kG27 = "GroupBoxX(27)";
    constexpr const char* kG28 = "GroupBoxX(28)";
    // Three message fields have nearly the same name and differ in the last letter and its case:
    // fEAFmsgB is for the sent html page, fEAFmsgC for the e-mail and fEAFmsga for the page with
    // the form. The first two lie directly on the page between the boxes, the third inside
    // GroupBoxX(28). feafFromEmail is in small letters where its neighbours have fEAF, so copy
    // these names exactly. The two-line labels break at a \n in the text and are flagged kRight |
    // kWrap.
    const Row kPage21[] = {
        labelX(89, "", 159, 42, 608, 30,
            "Email a friend allows you to let your customers email a friend about one of your products. The "
            "customer enters the address to send to, any special message and their name. This option requires PHP.",
            kWrap),
        check("fEmailaFriendBox", "", 159, 74, 531, 20,
            "Enable The Email a Friend Option (check this to turn this option on)", 0, Font::Points, 12),
        groupX(27, 159, 100, 593, 70, "Required Options (must be set)", Font::Small),
        labelX(100, kG27, 167, 120, 100, 18, "Email Subject"),
        plain("fEAFsubjectEmail", kG27, 280, 120, 463, 18, "", 0, Font::Points, 12),
        labelX(99, kG27, 167, 145, 100, 18, "From Address"),
        plain("feafFromEmail", kG27, 280, 145, 150, 18, "", 0, Font::Points, 12),
        check("fEAFbcc", kG27, 440, 145, 119, 19, "BCC To Address"),
        plain("fEAFbccEmail", kG27, 586, 145, 150, 20, "", 0, Font::Points, 12),
        labelX(93, "", 160, 176, 122, 45, "Message To User:\n(on the sent html page)", kRight | kWrap),
        area("fEAFmsgB", "", 286, 176, 456, 45, "", ctl::VScroll, Font::Points, 12),
        labelX(94, "", 160, 226, 122, 45, "Message To User:\n(in the email that is sent)", kRight | kWrap),
        area("fEAFmsgC", "", 286, 226, 456, 45, "", ctl::VScroll, Font::Points, 12),
        groupX(28, 159, 278, 593, 170, "Text Options (this just changes how the captions read)", Font::Small),
        labelX(90, kG28, 162, 298, 120, 45, "Message To User:\n(on the html page)", kRight | kWrap),
        area("fEAFmsga", kG28, 286, 298, 456, 45, "", ctl::VScroll, Font::Points, 12),
        labelX(91, kG28, 167, 359, 110, 20, "Name of Recipient"),
        plain("fEAFrecName", kG28, 280, 359, 165, 20, "", 0, Font::Points, 12),
        labelX(96, kG28, 452, 359, 130, 20, "Your Name Text"),
        plain("fEAFyourName", kG28, 586, 359, 150, 20, "", 0, Font::Points, 12),
        labelX(92, kG28, 167, 388, 110, 20, "Email of Recipient"),
        plain("fEAFrecEmail", kG28, 280, 388, 165, 20, "", 0, Font::Points, 12),
        labelX(97, kG28, 452, 388, 130, 20, "Your Email Address"),
        plain("fEAFyourEmail", kG28, 586, 388, 150, 20, "", 0, Font::Points, 12),
        labelX(98, kG28, 167, 416, 110, 20, "Personal Message"),
        plain("fEAFpersonalMsg", kG28, 280, 416, 165, 20, "", 0, Font::Points, 12),
        labelX(95, kG28, 452, 416, 130, 20, "Send Button"),
        plain("fEAFsendButton", kG28, 586, 416, 150, 20, "", 0, Font::Points, 12),
    };

    // ---- page 22, "Discounts/Coupons"

    const Row kPage22[] = {
        labelX(69, "", 159, 49, 605, 39,
            "Discounts let you give discounts to consumers that order over a certain amount or quantity. Discounts "
            "will apply to any customer that hits the discount that you set.",
            kWrap),
        button("PushButton2", "", 159, 100, 235, 24, "Enable and Configure Discounts"),
        labelX(102, "", 159, 150, 605, 39,
            "Coupons let you customize the saving that each user gets. You can change the coupons without updating "
            "the rest of the site (you just modify the coupon.txt file or you can use the coupon wizard).",
            kWrap),
        button("PushButton12", "", 159, 201, 235, 24, "Enable and Configure Coupons"),
    };

    // Taking the array by reference lets the compiler work out N, so the count follows the table
    // when rows are added or removed. A plain pointer would not match this parameter and is
    // refused at compile time.
    template <std::size_t N> Page page(int number, const Row (&rows)[N])
    {
        // The page keeps a pointer to the rows, not a copy. That holds because the tables are
        // constants at namespace scope and last as long as the program.
        return Page { number, rows, int(N) };
    }

} // namespace

// Writes the number of rows to count and returns the first row; whatever count held before is
// overwritten. The table itself cannot be seen outside this file because of the unnamed namespace,
// so callers need both values to walk it. The rows are constant and remain owned here.
const ctl::Row* frameRows(int& count)
{
    // std::size works here because kFrame is still an array at this point; on the pointer that is
    // returned it would not compile.
    count = int(std::size(kFrame));
    return kFrame;
}

// Returns the pages in the order of their numbers, page 1 at position 0 and page 22 at position
// 21. A new page needs a table, an entry in the list below and a kPageCount that covers its
// number.
const QList<Page>& pages()
{
    // The list is built at the first call and kept; later calls skip the lambda. C++ also
    // guarantees that the initialisation of a local static runs once when several threads arrive
    // together.
    static const QList<Page> all = [] {
        QList<Page> list;
        // First gives each number up to kPageCount an entry with no rows. A page without a table
        // thus still has its place in the list, and anyone who walks the rows has to rely on the
        // count of 0 instead of reading the null pointer.
        for (int n = 1; n <= kPageCount; ++n)
            list.append(Page { n, nullptr, 0 });
        // Each table replaces the entry at its number minus one, so the place is set by the number
        // passed to page and not by the order of this list. Two entries with the same number would
        // leave the later one in force. The highest number here is 22, so kPageCount must be at
        // least that, or the index would lie outside the list.
        for (const Page& p : { page(1, kPage1), page(2, kPage2), page(3, kPage3), page(4, kPage4), page(5, kPage5),
                 page(6, kPage6), page(7, kPage7), page(8, kPage8), page(9, kPage9), page(10, kPage10),
                 page(11, kPage11), page(12, kPage12), page(13, kPage13), page(14, kPage14), page(15, kPage15),
                 page(16, kPage16), page(17, kPage17), page(18, kPage18), page(19, kPage19), page(20, kPage20),
                 page(21, kPage21), page(22, kPage22) })
            list[p.number - 1] = p;
        return list;
    }();
    // The reference stays valid for the rest of the run, so callers can keep it or the address of
    // a page without copying.
    return all;
}

} // namespace mainlayout

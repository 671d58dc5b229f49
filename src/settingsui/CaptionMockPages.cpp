/*
 * Shows six mock checkout pages whose captions can be replaced while the sample content around
 * them stays fixed. Constant tables hold the layout in the coordinates of the surrounding window;
 * painting and widget placement both subtract kLeft and kTop, so painted lines and real widgets
 * meet. Each page paints its own texts, rules and boxes, while the constructor turns the targets
 * into child widgets and files the captions by name together with their starting fonts. A later
 * caption change finds its widget by name, sets the text and fits the font again from that
 * starting size.
 */
#include "settingsui/CaptionMockPages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Bit flags that can be joined: Underlined | Violet is 4 | 8 = 12. Not every flag works
// everywhere: the painter ignores Violet, and widget labels ignore Centred.
enum Look : unsigned {
    Plain = 0,
    Centred = 1u << 0,
    Wrap = 1u << 1,
    Underlined = 1u << 2,
    Violet = 1u << 3, // the colour of the index page's links
};

// A fixed text of a page.
struct Text {
    // Page number from 0 (index) to 5 (checkout), the same order as kFrames and the stack. The
    // other tables use it too.
    int page;
    // In window coordinates, not page coordinates; subtract kLeft and kTop to get the place on the
    // page.
    int x, y, w, h;
    const char* text;
    // Font height in pixels, not points.
    int size;
    unsigned look;
};

// A rule from (x1, y1) to (x2, y2).
struct Rule {
    int page;
    // Both end points are drawn, and all rules are horizontal or vertical.
    int x1, y1, x2, y2;
};

// A quantity pop-up of the order page: an empty box.
struct Box {
    int page;
    int x, y, w, h;
};

// Label and Button are captions that can be changed by name. Field is a quantity box, which is
// left out of that lookup.
enum class Kind { Label, Button, Field };

// A control kept as a widget: a caption target, or a quantity box that takes typing.
struct Target {
    // Used directly as an index into the list of pages, so it must stay within 0 to 5.
    int page;
    Kind kind;
    // The lookup key of a caption, so it must be unique across all pages, not just its own: a
    // second entry with the same name would replace the first in the map. Quantity boxes add an
    // index in parentheses, which the constructor splits off.
    const char* name;
    int x, y, w, h;
    // The caption until setTargetText replaces it. It goes to a button as it stands, so an
    // ampersand in a button's entry would have to be written doubled.
    const char* text;
    // The largest size the caption is drawn at; a long text shrinks from here.
    int size;
    unsigned look;
};

// Each page's description above its frame and the frame's caption.
struct Frame {
    // Only the left edge varies between pages; the top, width and height of the description are
    // fixed in paintEvent.
    int descriptionLeft;
    const char* description;
    const char* caption;
};

// Indexed by page number without a check, so it needs one entry per page, in stack order. A
// further page needs an entry here and a higher count in the constructor's loop.
const Frame kFrames[] = {
    { 397, "The index page shows all of the rolls that are loaded. Each roll has an album link and an order page link.",
        "Index Page" },
    { 402, "The order page shows all of the products with their options.", "Order Page" },
    { 402,
        "The album page shows thumbnails for 30 products at a time. Each individual image links to that products "
        "individual page.",
        "Album Pages" },
    { 397,
        "The view cart page shows all of the selected options, allows the user to change quantities, remove products, "
        "and to empty their shopping cart.",
        "View Cart Page" },
    { 402,
        "The shipping page shows all of the selected options, allows the user to change quantities, remove products, "
        "and to empty their shopping cart. It also allows the user to be able to select their shipping type.",
        "Shipping Page" },
    { 402,
        "The Checkout page is where the user sees the final order and enters his/her information (billing, shipping, "
        "payment).",
        "Checkout Page" },
};

// Painted text that no setting changes. The sample sums agree with the quantity boxes as first
// shown: 4, 3 and 2 pieces at $4 give $16, $12 and $8, and with $2 tax and $10 shipping the total
// is $48. Typing another quantity does not change them, so edit these amounts together with the
// starting quantities in kTargets.
const Text kTexts[] = {
    // Index
    { 0, 439, 266, 100, 20, "Product Name", 9, Centred },
    { 0, 439, 306, 108, 20, "Short Description", 9, Plain },
    { 0, 612, 266, 100, 20, "Product Name", 9, Centred },
    { 0, 612, 306, 108, 20, "Short Description", 9, Plain },
    // Order: title row, two products of four option rows, totals
    { 1, 423, 142, 166, 16, "Click on images to view full", 9, Plain },
    { 1, 683, 146, 51, 12, ": Roll Name", 9, Plain },
    { 1, 482, 193, 50, 12, "Option 1", 9, Plain },
    { 1, 482, 221, 50, 12, "Option 2", 9, Plain },
    { 1, 482, 246, 50, 12, "Option 3", 9, Plain },
    { 1, 482, 274, 50, 12, "Option 4", 9, Plain },
    { 1, 539, 193, 50, 12, "$1", 9, Centred },
    { 1, 539, 221, 50, 12, "$2", 9, Centred },
    { 1, 539, 246, 50, 12, "$3", 9, Centred },
    { 1, 539, 274, 50, 12, "$4", 9, Centred },
    { 1, 695, 193, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 221, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 246, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 274, 37, 12, "$0.00", 9, Plain },
    { 1, 420, 274, 50, 12, "Desc 1", 9, Plain },
    { 1, 482, 300, 50, 12, "Option 1", 9, Plain },
    { 1, 482, 330, 50, 12, "Option 2", 9, Plain },
    { 1, 482, 358, 50, 12, "Option 3", 9, Plain },
    { 1, 482, 386, 50, 12, "Option 4", 9, Plain },
    { 1, 539, 300, 50, 12, "$1", 9, Centred },
    { 1, 539, 330, 50, 12, "$2", 9, Centred },
    { 1, 539, 358, 50, 12, "$3", 9, Centred },
    { 1, 539, 386, 50, 12, "$4", 9, Centred },
    { 1, 695, 300, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 330, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 358, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 386, 37, 12, "$0.00", 9, Plain },
    { 1, 420, 386, 50, 12, "Desc 1", 9, Plain },
    { 1, 695, 411, 37, 12, "$0.00", 9, Plain },
    { 1, 695, 433, 37, 12, "$0.00", 9, Plain },
    // Album
    { 2, 438, 290, 108, 20, "Short Description", 12, Plain },
    { 2, 593, 290, 108, 20, "Short Description", 12, Plain },
    { 2, 443, 462, 108, 20, "Short Description", 12, Plain },
    { 2, 583, 462, 108, 20, "Short Description", 12, Plain },
    // View Cart
    { 3, 410, 189, 42, 12, "ID 1", 9, Centred },
    { 3, 410, 217, 42, 11, "ID 2", 9, Centred },
    { 3, 410, 244, 42, 11, "ID 3", 9, Centred },
    { 3, 460, 190, 43, 12, "Desc 1", 9, Plain },
    { 3, 460, 218, 43, 12, "Desc 1", 9, Plain },
    { 3, 460, 245, 43, 12, "Desc 1", 9, Plain },
    { 3, 509, 190, 34, 12, "$4", 9, Centred },
    { 3, 509, 218, 34, 12, "$4", 9, Centred },
    { 3, 509, 245, 34, 12, "$4", 9, Centred },
    { 3, 647, 190, 37, 12, "$16.00", 9, Plain },
    { 3, 647, 218, 37, 12, "$12.00", 9, Plain },
    { 3, 647, 245, 37, 12, "$8.00", 9, Plain },
    { 3, 700, 270, 37, 12, "$2.00", 9, Plain },
    { 3, 699, 290, 37, 12, "$10.00", 9, Plain },
    { 3, 700, 313, 37, 12, "$48.00", 9, Plain },
    // Shipping
    { 4, 410, 197, 42, 12, "ID 1", 9, Centred },
    { 4, 410, 225, 42, 11, "ID 2", 9, Centred },
    { 4, 410, 252, 42, 11, "ID 3", 9, Centred },
    { 4, 460, 198, 43, 12, "Desc 1", 9, Plain },
    { 4, 460, 226, 43, 12, "Desc 1", 9, Plain },
    { 4, 460, 253, 43, 12, "Desc 1", 9, Plain },
    { 4, 509, 198, 34, 12, "$4", 9, Centred },
    { 4, 509, 226, 34, 12, "$4", 9, Centred },
    { 4, 509, 253, 34, 12, "$4", 9, Centred },
    { 4, 647, 198, 37, 12, "$16.00", 9, Plain },
    { 4, 647, 226, 37, 12, "$12.00", 9, Plain },
    { 4, 647, 253, 37, 12, "$8.00", 9, Plain },
    { 4, 697, 278, 37, 12, "$2.00", 9, Plain },
    { 4, 697, 300, 37, 12, "$10.00", 9, Plain },
    { 4, 697, 321, 37, 12, "$48.00", 9, Plain },
    // Checkout
    { 5, 416, 206, 50, 12, "ID 1", 9, Centred },
    { 5, 416, 234, 50, 12, "ID 2", 9, Centred },
    { 5, 416, 261, 50, 12, "ID 3", 9, Centred },
    { 5, 481, 207, 50, 12, "Desc 1", 9, Plain },
    { 5, 481, 235, 50, 12, "Desc 1", 9, Plain },
    { 5, 481, 262, 50, 12, "Desc 1", 9, Plain },
    { 5, 550, 207, 34, 12, "$4", 9, Centred },
    { 5, 550, 235, 34, 12, "$4", 9, Centred },
    { 5, 550, 262, 34, 12, "$4", 9, Centred },
    { 5, 613, 207, 34, 12, "4", 9, Centred },
    { 5, 613, 235, 34, 12, "3", 9, Centred },
    { 5, 613, 262, 34, 12, "2", 9, Centred },
    { 5, 693, 207, 37, 12, "$16.00", 9, Plain },
    { 5, 693, 235, 37, 12, "$12.00", 9, Plain },
    { 5, 693, 262, 37, 12, "$8.00", 9, Plain },
    { 5, 693, 287, 37, 12, "$2.00", 9, Plain },
    { 5, 693, 309, 37, 12, "$10.00", 9, Plain },
    { 5, 693, 330, 37, 12, "$48.00", 9, Plain },
};

// The table lines are listed apart from the texts between them, so moving a row means changing its
// rules here, its texts in kTexts and its widgets in kTargets.
const Rule kRules[] = {
    // Index: the two cell frames
    { 0, 433, 145, 547, 145 },
    { 0, 432, 284, 546, 284 },
    { 0, 432, 325, 546, 325 },
    { 0, 432, 145, 432, 324 },
    { 0, 547, 145, 547, 324 },
    { 0, 606, 145, 720, 145 },
    { 0, 605, 284, 719, 284 },
    { 0, 605, 325, 719, 325 },
    { 0, 605, 145, 605, 324 },
    { 0, 720, 145, 720, 324 },
    // Order
    { 1, 414, 134, 739, 134 },
    { 1, 414, 163, 739, 163 },
    { 1, 414, 187, 739, 187 },
    { 1, 471, 211, 738, 211 },
    { 1, 473, 239, 740, 239 },
    { 1, 414, 264, 739, 264 },
    { 1, 414, 292, 739, 292 },
    { 1, 471, 320, 738, 320 },
    { 1, 473, 348, 740, 348 },
    { 1, 414, 376, 739, 376 },
    { 1, 414, 404, 739, 404 },
    { 1, 414, 426, 739, 426 },
    { 1, 415, 451, 740, 451 },
    { 1, 415, 479, 740, 479 },
    { 1, 414, 134, 414, 479 },
    { 1, 739, 135, 739, 478 },
    { 1, 601, 133, 601, 164 },
    { 1, 471, 163, 471, 404 },
    { 1, 531, 163, 531, 404 },
    { 1, 614, 163, 614, 403 },
    { 1, 686, 163, 686, 451 },
    // Album
    { 2, 413, 132, 739, 132 },
    { 2, 413, 163, 740, 163 },
    { 2, 413, 285, 739, 285 },
    { 2, 413, 314, 739, 314 },
    { 2, 413, 458, 739, 458 },
    { 2, 413, 488, 739, 488 },
    { 2, 413, 132, 413, 487 },
    { 2, 567, 163, 567, 488 },
    { 2, 742, 132, 742, 487 },
    // View Cart
    { 3, 414, 159, 739, 159 },
    { 3, 414, 183, 739, 183 },
    { 3, 416, 209, 738, 209 },
    { 3, 416, 238, 740, 238 },
    { 3, 415, 265, 740, 265 },
    { 3, 415, 285, 740, 285 },
    { 3, 415, 308, 740, 308 },
    { 3, 416, 331, 741, 331 },
    { 3, 415, 359, 740, 359 },
    { 3, 414, 160, 414, 359 },
    { 3, 740, 159, 740, 360 },
    { 3, 454, 159, 454, 265 },
    { 3, 509, 159, 509, 265 },
    { 3, 540, 159, 540, 265 },
    { 3, 640, 160, 640, 266 },
    { 3, 686, 159, 686, 329 },
    // Shipping
    { 4, 414, 167, 739, 167 },
    { 4, 414, 191, 739, 191 },
    { 4, 416, 217, 738, 217 },
    { 4, 416, 246, 740, 246 },
    { 4, 415, 273, 740, 273 },
    { 4, 415, 293, 740, 293 },
    { 4, 416, 314, 741, 314 },
    { 4, 413, 336, 738, 336 },
    { 4, 415, 407, 740, 407 },
    { 4, 414, 436, 739, 436 },
    { 4, 414, 168, 414, 436 },
    { 4, 740, 170, 740, 436 },
    { 4, 454, 167, 454, 273 },
    { 4, 509, 167, 509, 273 },
    { 4, 540, 167, 540, 273 },
    { 4, 640, 168, 640, 274 },
    { 4, 686, 167, 686, 336 },
    // Checkout
    { 5, 414, 176, 739, 176 },
    { 5, 414, 200, 739, 200 },
    { 5, 416, 226, 738, 226 },
    { 5, 416, 255, 740, 255 },
    { 5, 415, 282, 740, 282 },
    { 5, 415, 302, 740, 302 },
    { 5, 416, 325, 741, 325 },
    { 5, 413, 348, 738, 348 },
    { 5, 414, 380, 739, 380 },
    { 5, 414, 177, 414, 380 },
    { 5, 740, 176, 740, 380 },
    { 5, 470, 176, 470, 282 },
    { 5, 543, 176, 543, 282 },
    { 5, 583, 176, 583, 282 },
    { 5, 686, 176, 686, 348 },
};

// One box for each of the four option rows of the two products, inside the Quantity column between
// the rules at x 614 and 686.
const Box kBoxes[] = {
    { 1, 632, 196, 36, 7 },
    { 1, 632, 223, 36, 7 },
    { 1, 632, 247, 36, 7 },
    { 1, 632, 276, 36, 7 },
    { 1, 632, 305, 36, 7 },
    { 1, 632, 332, 36, 7 },
    { 1, 632, 359, 36, 7 },
    { 1, 632, 388, 36, 7 },
};

// These are real child widgets, so they lie above everything the page paints. Their order decides
// which lies on top where two overlap, and also the Tab order of the quantity boxes.
const Target kTargets[] = {
    // Index: the album and order links of the two sample rolls
    { 0, Kind::Label, "StaticText5", 439, 284, 46, 20, "Album", 9, Underlined | Violet },
    { 0, Kind::Label, "StaticText6", 497, 284, 46, 20, "Order", 9, Underlined | Violet },
    { 0, Kind::Label, "StaticText9", 612, 284, 46, 20, "Album", 9, Underlined | Violet },
    { 0, Kind::Label, "StaticText10", 670, 284, 46, 20, "Order", 9, Underlined | Violet },
    // Order
    { 1, Kind::Button, "PushButton5", 611, 141, 64, 16, "Untitled", 9, Plain },
    { 1, Kind::Label, "StaticText19", 423, 172, 45, 9, "Product", 9, Plain },
    { 1, Kind::Label, "StaticText20", 478, 172, 50, 9, "Description", 9, Plain },
    { 1, Kind::Label, "StaticText21", 545, 172, 45, 9, "Cost", 9, Plain },
    { 1, Kind::Label, "StaticText22", 626, 172, 45, 9, "Quantity", 9, Plain },
    { 1, Kind::Label, "StaticText23", 692, 172, 45, 9, "Total", 9, Plain },
    { 1, Kind::Label, "StaticText53", 626, 411, 55, 12, "Sales Tax:", 9, Plain },
    { 1, Kind::Label, "StaticText52", 628, 433, 53, 12, "Total Cost:", 9, Plain },
    { 1, Kind::Button, "PushButton6", 422, 456, 75, 16, "View Cart", 9, Plain },
    { 1, Kind::Button, "PushButton7", 656, 456, 75, 16, "Checkout", 9, Plain },
    // Album
    { 2, Kind::Button, "PushButton1", 422, 140, 75, 16, "View Event", 8, Plain },
    { 2, Kind::Button, "PushButton2", 503, 140, 75, 16, "Order Page", 8, Plain },
    { 2, Kind::Button, "PushButton3", 589, 140, 75, 16, "View Cart", 8, Plain },
    { 2, Kind::Button, "PushButton4", 667, 140, 72, 16, "Checkout", 8, Plain },
    // View Cart
    { 3, Kind::Label, "StaticText55", 417, 168, 40, 9, "Product", 9, Plain },
    { 3, Kind::Label, "StaticText56", 457, 168, 50, 9, "Description", 9, Plain },
    { 3, Kind::Label, "StaticText57", 516, 168, 27, 9, "Cost", 9, Plain },
    { 3, Kind::Label, "StaticText58", 571, 168, 45, 9, "Quantity", 9, Plain },
    { 3, Kind::Label, "StaticText59", 649, 168, 30, 9, "Total", 9, Plain },
    { 3, Kind::Label, "DeleteTitleText", 700, 167, 30, 9, "Delete", 9, Plain },
    { 3, Kind::Field, "EditFieldx(0)", 547, 188, 28, 14, "4", 8, Plain },
    { 3, Kind::Field, "EditFieldx(1)", 547, 217, 28, 14, "3", 8, Plain },
    { 3, Kind::Field, "EditFieldx(2)", 547, 243, 28, 14, "2", 8, Plain },
    { 3, Kind::Button, "PushButton9", 583, 188, 50, 14, "Change", 8, Plain },
    { 3, Kind::Button, "PushButton10", 583, 217, 50, 14, "Change", 8, Plain },
    { 3, Kind::Button, "PushButton11", 583, 244, 50, 14, "Change", 8, Plain },
    { 3, Kind::Button, "PushButton13", 693, 187, 40, 14, "Delete", 8, Plain },
    { 3, Kind::Button, "PushButton14", 693, 216, 40, 14, "Delete", 8, Plain },
    { 3, Kind::Button, "PushButton15", 693, 243, 40, 14, "Delete", 8, Plain },
    { 3, Kind::Label, "StaticText63", 625, 270, 55, 12, "Sales Tax:", 9, Plain },
    { 3, Kind::Label, "StaticText130", 626, 290, 53, 12, "Shipping", 9, Plain },
    { 3, Kind::Label, "StaticText62", 627, 313, 53, 12, "Total Cost:", 9, Plain },
    { 3, Kind::Button, "PushButton26", 433, 311, 74, 15, "Empty Cart", 8, Plain },
    { 3, Kind::Button, "PushButton23", 428, 336, 121, 16, "Return to Index", 9, Plain },
    { 3, Kind::Button, "PushButton8", 658, 336, 75, 16, "Checkout", 9, Plain },
    // Shipping
    { 4, Kind::Label, "StaticText103", 417, 176, 40, 9, "Product", 9, Plain },
    { 4, Kind::Label, "StaticText104", 457, 176, 50, 9, "Description", 9, Plain },
    { 4, Kind::Label, "StaticText105", 516, 176, 27, 9, "Cost", 9, Plain },
    { 4, Kind::Label, "StaticText106", 571, 176, 45, 9, "Quantity", 9, Plain },
    { 4, Kind::Label, "StaticText107", 649, 176, 30, 9, "Total", 9, Plain },
    { 4, Kind::Label, "StaticText124", 700, 175, 30, 9, "Delete", 9, Plain },
    { 4, Kind::Field, "EditFieldx(3)", 547, 196, 28, 14, "4", 8, Plain },
    { 4, Kind::Field, "EditFieldx(4)", 547, 225, 28, 14, "3", 8, Plain },
    { 4, Kind::Field, "EditFieldx(5)", 547, 251, 28, 14, "2", 8, Plain },
    { 4, Kind::Button, "PushButton17", 583, 196, 50, 14, "Change", 8, Plain },
    { 4, Kind::Button, "PushButton18", 583, 225, 50, 14, "Change", 8, Plain },
    { 4, Kind::Button, "PushButton19", 583, 252, 50, 14, "Change", 8, Plain },
    { 4, Kind::Button, "PushButton20", 693, 195, 40, 14, "Delete", 8, Plain },
    { 4, Kind::Button, "PushButton21", 693, 224, 40, 14, "Delete", 8, Plain },
    { 4, Kind::Button, "PushButton22", 693, 251, 40, 14, "Delete", 8, Plain },
    { 4, Kind::Label, "StaticText111", 634, 278, 55, 12, "Sales Tax:", 9, Plain },
    { 4, Kind::Label, "StaticText110", 634, 300, 53, 12, "Shipping :", 9, Plain },
    { 4, Kind::Label, "StaticText126", 634, 321, 53, 12, "Total Cost:", 9, Plain },
    { 4, Kind::Button, "PushButton27", 438, 317, 74, 15, "Empty Cart", 8, Plain },
    { 4, Kind::Button, "PushButton24", 426, 413, 121, 16, "Return to Index", 9, Plain },
    { 4, Kind::Button, "PushButton16", 657, 413, 75, 16, "Checkout", 9, Plain },
    // Checkout
    { 5, Kind::Label, "StaticText131", 412, 121, 332, 48, "", 9, Wrap },
    { 5, Kind::Label, "StaticText77", 423, 185, 45, 9, "Product", 9, Plain },
    { 5, Kind::Label, "StaticText78", 486, 185, 50, 9, "Description", 9, Plain },
    { 5, Kind::Label, "StaticText79", 557, 185, 27, 9, "Cost", 9, Plain },
    { 5, Kind::Label, "StaticText80", 615, 185, 45, 9, "Quantity", 9, Plain },
    { 5, Kind::Label, "StaticText81", 692, 185, 45, 9, "Total", 9, Plain },
    { 5, Kind::Label, "StaticText85", 626, 287, 55, 12, "Sales Tax:", 9, Plain },
    { 5, Kind::Label, "StaticText84", 626, 309, 53, 12, "Shipping", 9, Plain },
    { 5, Kind::Label, "StaticText128", 626, 330, 53, 12, "Total Cost:", 9, Plain },
    { 5, Kind::Button, "PushButton25", 428, 357, 121, 16, "Return to Index", 9, Plain },
    { 5, Kind::Button, "PushButton12", 658, 356, 75, 16, "Submit", 9, Plain },
};

// The logo area of the index page. The page's other picture places are empty canvases, which draw nothing.
const Box kLogo = { 0, 455, 386, 266, 91 };

// Applies only the underline of the look; colour, alignment and wrapping are left to the caller.
QFont fontOf(int size, unsigned look)
{
    QFont font;
    // Pixels rather than points, so that the text keeps its proportion to the pixel layout
    // whatever the screen's resolution setting.
    font.setPixelSize(size);
    font.setUnderline((look & Underlined) != 0);
    return font;
}

// One mock page: paints its fixed texts, rules and boxes in the window's frame moved to the stack's corner.
class MockPage : public QWidget {
public:
    MockPage(int page, QWidget* parent)
        : QWidget(parent)
        , m_page(page)
    {
        // Object names count from 1 while page numbers count from 0: the index page is MockPage1.
        setObjectName(QStringLiteral("MockPage%1").arg(page + 1));
    }
    // Painted only on the index page; a null image leaves the area empty.
    QImage logo;

protected:
    // Repaints everything from the tables each time. The pen and font carry over from one step to
    // the next, so each step relies on what was set before it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // After this shift, table coordinates can be used unchanged: a point at (kLeft, kTop)
        // lands on the page's top left corner. The constructor applies the same shift to the
        // widgets.
        p.translate(-CaptionMockPages::kLeft, -CaptionMockPages::kTop);
        p.setPen(Qt::black);
        const Frame& frame = kFrames[m_page];
        p.setFont(fontOf(11, Plain));
        p.drawText(QRect(frame.descriptionLeft, 45, 349, 44), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            QString::fromLatin1(frame.description));
        // The page's frame: a box with its caption in a gap of the top edge.
        const QRect box(403, 100, 350, 400);
        const QString caption = QString::fromLatin1(frame.caption);
        // Measured with the 11 pixel font set above, the same font the caption is drawn with;
        // changing the font in between would make the gap wrong.
        const int captionWidth = p.fontMetrics().horizontalAdvance(caption);
        p.setPen(QColor(150, 150, 150));
        // The top edge is drawn in two pieces around the caption. With a caption 60 pixels wide,
        // the left piece ends at 409, the text covers 413 to 473 and the right piece starts at
        // 477, which leaves 4 pixels on either side.
        p.drawLine(box.left(), box.top() + 6, box.left() + 6, box.top() + 6);
        p.drawLine(box.left() + 14 + captionWidth, box.top() + 6, box.right(), box.top() + 6);
        p.drawLine(box.right(), box.top() + 6, box.right(), box.bottom());
        p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
        p.drawLine(box.left(), box.top() + 6, box.left(), box.bottom());
        // Black again after the grey frame, for the caption and for all the rules, boxes and texts
        // that follow.
        p.setPen(Qt::black);
        p.drawText(QRect(box.left() + 10, box.top(), captionWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, caption);

        // Every table is scanned whole and filtered by page, so entries may stand in any order.
        for (const Rule& r : kRules) {
            if (r.page == m_page)
                p.drawLine(r.x1, r.y1, r.x2, r.y2);
        }
        for (const Box& b : kBoxes) {
            if (b.page == m_page)
                p.drawRect(b.x, b.y, b.w, b.h);
        }
        for (const Text& t : kTexts) {
            if (t.page != m_page)
                continue;
            // Set for each text, since sizes differ within the table and the last font would
            // otherwise carry over.
            p.setFont(fontOf(t.size, t.look));
            const Qt::Alignment align = ((t.look & Centred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(QRect(t.x, t.y, t.w, t.h), int(align) | ((t.look & Wrap) ? Qt::TextWordWrap : 0),
                QString::fromLatin1(t.text));
        }
        // A picture larger than the area is cropped to its top left 266 by 91 pixels and drawn at
        // its own size; a smaller one is stretched to fill the area.
        if (m_page == kLogo.page && !logo.isNull())
            p.drawImage(QRect(kLogo.x, kLogo.y, kLogo.w, kLogo.h), logo,
                QRect(0, 0, std::min(logo.width(), kLogo.w), std::min(logo.height(), kLogo.h)));
    }

private:
    // Fixed for the page's life; picks the frame and filters the tables.
    int m_page;
};

// A mock caption shows whole, as the page's own cell or button would grow to hold it: from the mock's size down, its
// font shrinks until the text fits the control (at the smallest size a very long caption may still be cut).
void fitText(QWidget* w, const QFont& base)
{
    QFont font = base;
    // Measures the text against the widget's present size, so the geometry has to be set before
    // fitText is called.
    const auto fits = [w](const QFont& f) {
        const QFontMetrics fm(f);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Wrapped text always keeps to the width, so its height is what counts: it is laid out
            // in a rectangle of the label's width and ample height, and the result is compared
            // with the label's own height.
            if (label->wordWrap())
                return fm.boundingRect(QRect(0, 0, w->width(), 10000), Qt::TextWordWrap, label->text()).height()
                    <= w->height();
            return fm.horizontalAdvance(label->text()) <= w->width();
        }
        // Measures the text as displayed, with each doubled ampersand counted as one, and keeps 8
        // pixels for the button's edges: a button 64 pixels wide has room for 56 pixels of text.
        if (auto* button = qobject_cast<QPushButton*>(w))
            return fm.horizontalAdvance(button->text().replace(QLatin1String("&&"), QLatin1String("&"))) + 8
                <= w->width();
        // Other widgets keep the font they were given.
        return true;
    };
    // Goes down one pixel at a time: from 9 it can try 8, 7 and 6, and it stops at 6 even if the
    // text is still too wide. A base size of 6 or less is never reduced.
    while (!fits(font) && font.pixelSize() > 6)
        font.setPixelSize(font.pixelSize() - 1);
    w->setFont(font);
}

} // namespace

// The pages come first because every target needs its page as parent. For each target the font and
// geometry are set before the fit, which depends on both.
CaptionMockPages::CaptionMockPages(QWidget* parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("PagePanel1"));
    QList<MockPage*> pages;
    // Adding in loop order makes the stack index equal to the page number used in the tables.
    for (int i = 0; i < 6; ++i) {
        auto* page = new MockPage(i, this);
        addWidget(page);
        pages << page;
    }
    // Kept for setLogo, which has to reach the one page that paints the logo.
    m_indexPage = pages.first();
    for (const Target& t : kTargets) {
        // The page becomes the widget's parent, so it owns the widget, and the widget shows only
        // while that page is current.
        QWidget* parentPage = pages[t.page];
        QWidget* w = nullptr;
        const QString text = QString::fromLatin1(t.text);
        switch (t.kind) {
        case Kind::Label: {
            auto* label = new QLabel(text, parentPage);
            label->setTextFormat(Qt::PlainText); // a caption shows as typed, markup included
            label->setWordWrap((t.look & Wrap) != 0);
            // A wrapped caption starts at the top of its area and grows downwards; a single line
            // is centred vertically in its cell.
            label->setAlignment(Qt::AlignLeft | ((t.look & Wrap) ? Qt::AlignTop : Qt::AlignVCenter));
            if (t.look & Violet)
                label->setStyleSheet(QStringLiteral("color: #7F00FF"));
            w = label;
            break;
        }
        case Kind::Button: {
            auto* button = new QPushButton(text, parentPage);
            // Mock buttons stay out of the Tab order, and without auto-default Return in the
            // surrounding dialog does not press them.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            w = button;
            break;
        }
        case Kind::Field:
            w = new QLineEdit(text, parentPage);
            break;
        }
        // "EditFieldx(3)": an element of the quantity boxes' array.
        QString name = QString::fromLatin1(t.name);
        // For "EditFieldx(3)" the parenthesis is at position 10; the rest is "3)", which loses its
        // last character and becomes the number 3. The name is then cut to "EditFieldx". Names
        // without a parenthesis stay whole.
        if (const qsizetype open = name.indexOf(QLatin1Char('(')); open > 0) {
            w->setProperty("index", name.mid(open + 1).chopped(1).toInt());
            name = name.left(open);
        }
        // All the quantity boxes end up with the same object name and differ only in their index
        // property, so code that looks for one has to check both.
        w->setObjectName(name);
        w->setFont(fontOf(t.size, t.look));
        // The same shift as in paintEvent, which keeps the widget inside the cell painted around
        // it.
        w->setGeometry(t.x - kLeft, t.y - kTop, t.w, t.h);
        // Quantity boxes are left out because they share one name and would overwrite each other
        // in the map; their typed text is no caption either.
        if (t.kind != Kind::Field) {
            m_targets.insert(name, w);
            // The font before any shrinking. Each later fit starts from it, so a short caption set
            // after a long one returns to full size.
            m_fonts.insert(w, w->font());
            fitText(w, w->font());
        }
    }
    setCurrentIndex(0);
}

// An unknown name finds no widget and changes nothing, and the same goes for the quantity boxes.
// The caption is fitted again after each change, on whichever page it is, shown or not.
void CaptionMockPages::setTargetText(const QString& name, const QString& text)
{
    QWidget* w = m_targets.value(name);
    // Qt takes a single ampersand in a button's text as the mark of a shortcut, so "Cart & Pay" is
    // stored as "Cart && Pay" and shows as typed. Labels here have no such need and take the text
    // unchanged.
    if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(QString(text).replace(QLatin1Char('&'), QLatin1String("&&"))); // no shortcut letter
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    // Uses the stored starting font, not the widget's present one, which an earlier long caption
    // may have shrunk.
    if (w)
        fitText(w, m_fonts.value(w));
}

// Gives back the text as it was passed to setTargetText, or the table's text if none was set. An
// unknown name gives an empty string, which looks the same as an empty caption.
QString CaptionMockPages::targetText(const QString& name) const
{
    QWidget* w = m_targets.value(name);
    // Undoes the doubling done on setting: two typed ampersands are stored as four and come back
    // as two.
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text().replace(QLatin1String("&&"), QLatin1String("&"));
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return {};
}

void CaptionMockPages::setLogo(const QImage& picture)
{
    // The cast holds because the constructor sets this pointer only to the first MockPage.
    static_cast<MockPage*>(m_indexPage)->logo = picture;
    // The picture is drawn only in paintEvent, so a repaint has to be requested; without it the
    // old logo could stay on screen. Passing a null image clears the logo.
    m_indexPage->update();
}

// Covers only the painted sample texts, in table order and with repeats kept; captions held by
// widgets come from targetText instead. A page number that no entry uses gives an empty list.
QStringList CaptionMockPages::pageTexts(int page)
{
    QStringList texts;
    for (const Text& t : kTexts) {
        if (t.page == page)
            texts << QString::fromLatin1(t.text);
    }
    return texts;
}

/*
 * Builds the product window from tables of layout rows and keeps its widgets in step with a Main1
 * state object that it points to but does not own. User edits run from widget signals through
 * toState into the state; showState carries the state back into the widgets and raises m_showing
 * meanwhile, so that signals set off by the refresh are not taken for edits. The constructor
 * builds the controls, moves the page controls to their page's own coordinates, anchors the
 * window's own controls, looks up the member pointers, and then shows the state and connects the
 * signals. dispose cuts the tie to the state before the window goes. installMain1Window registers
 * the function that makes the window for a state.
 */
#include "mainwindow/Main1Window.h"

#include "mainwindow/Main4Links.h"
#include "mainwindow/MainWindowLink.h"
#include "mainwindow/PreviewWindow.h"
#include "model/Prefs.h"
#include "model/Resources.h"
#include "sitekit/PageTemplate.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/WindowKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;
using ctl::Row;

// The row coordinates in layoutRows are meant for this size. It is also the reference handed to
// ControlAnchors and the starting value of m_sizeSeen, so changing it means going over the rows as
// well.
constexpr QSize kBuiltSize(750, 580);
constexpr unsigned kLeftBottom = ctl::BottomLeft;

// The pages of TabPanel1 by their number in the layout (1 "Description" .. 5 "Individual").
const char* const kPage[] = { "", "TabPanel1.0", "TabPanel1.1", "TabPanel1.2", "TabPanel1.3", "TabPanel1.4" };

// Bevel buttons with a caption are made here; the layout's own rows of kind Custom name them. The rotation
// buttons stay down to show the rotation in force.
const char* const kRotationButtons[] = { "Bevel0", "Bevel90", "Bevel180", "Bevel270" };

// A row at window coordinates (left, top); for a control on a page its parent is that page.
Row row(Kind kind, const char* name, int index, const char* parent, int left, int top, int width, int height,
    const char* caption, Font font, int points = 0, unsigned flags = 0, unsigned anchors = 0,
    const char* help = nullptr)
{
    // Filled by position, so the order here has to match the order of the members of ctl::Row; a
    // swap of two values of the same type would compile without a word.
    return { kind, name, index, parent, left, top, width, height, caption, font, points, flags, anchors, help };
}

// The Description page (page 1), in the order the window makes it.
void addDescriptionPage(std::vector<Row>& rows)
{
    // kPage is indexed by page number from 1, while the names in it count from 0: kPage[1] is
    // "TabPanel1.0". The empty entry at index 0 takes up the difference.
    const char* p = kPage[1];
    const unsigned lb = kLeftBottom;
    rows.push_back(row(Kind::EditLine, "NameField", -1, p, 247, 259, 130, 20, "", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::EditLine, "SDescField", -1, p, 146, 287, 290, 20, "", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::EditText, "descField", -1, p, 27, 341, 441, 135, "", Font::Small, 0, ctl::VScroll, lb));
    // Listed before the rotation buttons and the "degrees" label that lie over it: Qt stacks later
    // siblings above earlier ones, so a frame made after them would cover them and take their
    // clicks.
    rows.push_back(row(Kind::GroupBox, "GroupBox1", -1, p, 185, 519, 281, 46, "Image Rotation", Font::Small));
    // 10 wider than the layout's 206, which the font here overruns; the name field starts beyond.
    rows.push_back(row(Kind::Label, "StaticTextx", 1, p, 29, 261, 216, 16,
        "Image File Name (change at your risk):", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::PushButton, "ChangeButton", -1, p, 400, 259, 69, 20, "Change", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 5, p, 28, 505, 31, 15, "Path:", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "PathText", -1, p, 69, 506, 400, 14, "", Font::Points, 9, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 6, p, 28, 523, 38, 17, "Height:", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "HeightText", -1, p, 69, 524, 100, 14, "", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 7, p, 29, 545, 37, 15, "Width:", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "WidthText", -1, p, 70, 546, 100, 14, "", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 8, p, 29, 483, 37, 15, "Size:", Font::Points, 10, 0, lb));
    rows.push_back(row(Kind::Label, "SizeText", -1, p, 70, 484, 100, 14, "", Font::Points, 10, 0, lb));
    rows.push_back(
        row(Kind::Label, "StaticTextx", 2, p, 29, 287, 113, 19, "Short Description:", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 3, p, 29, 318, 108, 20, "Long Description:", Font::Small));
    rows.push_back(row(Kind::Label, "StaticTextx", 4, p, 149, 313, 319, 25,
        "The short description shows on the order pages and as the product description in the shopping cart",
        Font::Points, 9, ctl::WordWrap));
    rows.push_back(row(Kind::PushButton, "PushButton1", -1, p, 186, 480, 280, 20,
        "Select a Different Image for This Product", Font::Small));
    rows.push_back(row(Kind::Label, "StaticText1", -1, p, 381, 542, 64, 16, "degrees", Font::Small));
    // Names the group box as its parent, where the other three rotation buttons name the page. The
    // constructor shifts direct children of a page, so this button is not shifted itself but
    // travels with GroupBox1.
    rows.push_back(row(Kind::Custom, "Bevel0", -1, "GroupBox1", 217, 542, 34, 20, "0", Font::Points, 12));
    rows.push_back(row(Kind::Custom, "Bevel90", -1, p, 259, 542, 34, 20, "90", Font::Points, 12));
    rows.push_back(row(Kind::Custom, "Bevel180", -1, p, 301, 542, 34, 20, "180", Font::Points, 12));
    rows.push_back(row(Kind::Custom, "Bevel270", -1, p, 343, 542, 34, 20, "270", Font::Points, 12));
    rows.push_back(row(Kind::PushButton, "EXIFButton", -1, p, 440, 288, 30, 20, "...", Font::System, 0, 0, ctl::Right,
        "Advanced editing of the short description"));
}

// The 30 common option rows (pages 2 to 4): the fields row by row, then the boxes. Their texts and ticks come
// from the window's state. No box shows a caption (the layout gives some a blank, which would only widen them).
void addCommonRows(std::vector<Row>& rows)
{
    // Ten rows to a page, 25 pixels apart: row 17 goes to kPage[2 + 1], which is "TabPanel1.2", at
    // top 309 + 25 * 7 = 484. The index runs on across the pages, so it matches the state's arrays
    // of 30 directly.
    for (int i = 0; i < 30; ++i) {
        const char* p = kPage[2 + i / 10];
        const int top = 309 + 25 * (i % 10);
        rows.push_back(row(Kind::EditLine, "OptionField", i, p, 69, top, 250, 20, "", Font::Small, 0, 0, kLeftBottom));
        rows.push_back(row(Kind::EditNum, "CostField", i, p, 332, top, 50, 20, "0", Font::Small, 0, 0, kLeftBottom));
        rows.push_back(
            row(Kind::EditNum, "shipField", i, p, 412, top, 50, 20, "0", Font::Small, 0, ctl::Hidden, kLeftBottom));
    }
    for (int i = 0; i < 30; ++i) {
        rows.push_back(row(Kind::CheckBox, "OptionBox", i, kPage[2 + i / 10], 39, 309 + 25 * (i % 10), 20, 20, "",
            Font::Points, 12, 0, kLeftBottom));
    }
}

// Headings, buttons and footnotes of the three common pages: "Give All" (first page) or the heading "Common Cost
// Options", "Remove All" and "Check All", the column headings and the footnote.
void addCommonHeadings(std::vector<Row>& rows)
{
    // What differs between the three otherwise equal pages: label indexes, control names and a
    // pixel or two of position. With heading -1 the "Give All" button is made and headingTop is
    // not read.
    struct Page {
        int page;
        int heading, headingTop; // label index and top of "Common Cost Options", -1 for "Give All" in its place
        const char* remove;
        const char* check;
        int type, typeLeft, cost;
        const char* shipping;
        int note, noteLeft, noteTop;
    };
    // The button numbers matter beyond this table. On each page "Check All" has the odd number and
    // "Remove All" the even one after it, and connectControls works out the page and the action
    // from that number alone.
    const Page pages[] = {
        { 2, -1, 0, "BevelButton2", "BevelButton1", 9, 70, 10, "StaticText3", 12, 44, 555 },
        { 3, 13, 261, "BevelButton4", "BevelButton3", 14, 70, 15, "StaticText4", 17, 49, 557 },
        { 4, 18, 259, "BevelButton6", "BevelButton5", 19, 68, 20, "StaticText9", 22, 49, 556 },
    };
    // The footnotes are drawn a pixel smaller than the small system font: at its size they overrun their width.
    const char* note = "These cost options are shared by all products (check the box to the left to use)";
    const unsigned lb = kLeftBottom;
    for (const Page& g : pages) {
        const char* p = kPage[g.page];
        if (g.heading < 0) {
            rows.push_back(row(Kind::PushButton, "GiveAllButton", -1, p, 23, 261, 251, 20,
                "Give All Products Current Selected Options", Font::Small, 0, 0, lb,
                "Give all of the images the selected options (pick the ones that you want and then give all the "
                "rest the same options)"));
        } else {
            rows.push_back(row(Kind::Label, "StaticTextx", g.heading, p, 37, g.headingTop, 149, 19,
                "Common Cost Options", Font::Points, 12));
        }
        rows.push_back(row(Kind::Custom, g.remove, -1, p, 314, 262, 72, 20, "Remove All", Font::Small, 0, 0, lb));
        rows.push_back(row(Kind::Custom, g.check, -1, p, 394, 262, 72, 20, "Check All", Font::Small, 0, 0, lb));
        rows.push_back(
            row(Kind::Label, "StaticTextx", g.type, p, g.typeLeft, 290, 80, 18, "Type", Font::Small, 0, 0, lb));
        rows.push_back(row(Kind::Label, "StaticTextx", g.cost, p, 332, 290, 45, 18, "Cost", Font::Small, 0, 0, lb));
        // Starts hidden, as the shipField column below it does. Event_Activate looks these three
        // headings up by name, so a new name here has to be changed there too.
        rows.push_back(
            row(Kind::Label, g.shipping, -1, p, 412, 290, 65, 18, "Shipping", Font::Small, 0, ctl::Hidden, lb));
        rows.push_back(
            row(Kind::Label, "StaticTextx", g.note, p, g.noteLeft, g.noteTop, 428, 11, note, Font::Points, 10));
    }
}

// The six own option rows of the Individual page (page 5) and their headings.
void addIndividualRows(std::vector<Row>& rows)
{
    const char* p = kPage[5];
    const unsigned lb = kLeftBottom;
    // Same 25 pixel step as the common rows, but from 291: the sixth row, k = 5, lies at 416.
    // These names take indexes of their own from 0 to 5, which is what collect asks for later.
    for (int k = 0; k < 6; ++k) {
        const int top = 291 + 25 * k;
        rows.push_back(row(Kind::EditLine, "iOptionField", k, p, 58, top, 250, 20, "", Font::Small, 0, 0, lb));
        rows.push_back(row(Kind::EditNum, "iCostField", k, p, 337, top, 50, 20, "0", Font::Small, 0, 0, lb));
        rows.push_back(row(Kind::EditNum, "ishipField", k, p, 417, top, 50, 20, "0", Font::Small, 0, ctl::Hidden, lb));
    }
    for (int k = 0; k < 6; ++k)
        rows.push_back(row(Kind::CheckBox, "iOptionBox", k, p, 28, 291 + 25 * k, 20, 20, "", Font::Points, 12, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 24, p, 58, 275, 80, 16, "Type", Font::Small, 0, 0, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 25, p, 337, 275, 45, 16, "Cost", Font::Small, 0, 0, lb));
    rows.push_back(
        row(Kind::Label, "StaticText17", -1, p, 417, 275, 65, 16, "Shipping", Font::Small, 0, ctl::Hidden, lb));
    rows.push_back(row(Kind::Label, "StaticTextx", 23, p, 28, 258, 439, 15,
        "The Below Options Are Unique To This Product (check the box to the left to use)", Font::Points, 11));
}

// The two download rows of the Individual page: laid out, hidden, and read by nothing.
void addDownloadRows(std::vector<Row>& rows)
{
    const char* p = kPage[5];
    const unsigned lb = kLeftBottom;
    const unsigned hidden = ctl::Hidden;
    rows.push_back(row(Kind::Label, "StaticTextx", 11, p, 30, 442, 439, 30,
        "You can also have two download options. With this after the user has ordered he/she will get an email "
        "that has links to download. Requires PHP and MySQL.",
        Font::Small, 0, hidden | ctl::WordWrap));
    struct Download {
        int box, name, cost, ship, top, fileTop, button, buttonTop, labelTop;
        const char* buttonName;
        const char* labelName;
    };
    const Download downloads[] = { { 29, 59, 338, 418, 473, 497, 407, 497, 499, "PushButton2", "StaticText18" },
        { 29, 58, 337, 417, 521, 546, 406, 544, 548, "PushButton3", "StaticText19" } };
    for (int d = 0; d < 2; ++d) {
        const Download& r = downloads[d];
        rows.push_back(
            row(Kind::EditLine, "dOptionField", d, p, r.name, r.top, 250, 20, "", Font::Small, 0, hidden, lb));
        rows.push_back(row(Kind::EditNum, "dCostField", d, p, r.cost, r.top, 50, 20, "0", Font::Small, 0, hidden, lb));
        rows.push_back(row(Kind::EditNum, "dshipField", d, p, r.ship, r.top, 50, 20, "0", Font::Small, 0, hidden, lb));
        rows.push_back(row(Kind::CheckBox, "dOptionBox", d, p, r.box, r.top, 20, 20, "", Font::Points, 12, hidden, lb));
        rows.push_back(
            row(Kind::PlainLine, "dfilefield", d, p, 108, r.fileTop, 280, 20, "", Font::Small, 0, hidden, lb));
        rows.push_back(row(Kind::PushButton, r.buttonName, -1, p, r.button, r.buttonTop, 60, 18, "Select", Font::Small,
            0, hidden, lb));
        rows.push_back(
            row(Kind::Label, r.labelName, -1, p, 28, r.labelTop, 68, 16, "File Path", Font::Small, 0, hidden));
    }
}

// The whole layout in the order the window makes it: the list and the tab panel first, the page controls, then
// the preview with its buttons and the window's other controls.
std::vector<Row> layoutRows()
{
    std::vector<Row> rows;
    rows.push_back(row(Kind::Custom, "OrderBox", -1, "", 13, 34, 720, 173, "", Font::System, 0, 0, ctl::TopLeft));
    // The five captions stand for five pages, reached through the names "TabPanel1.0" to
    // "TabPanel1.4" in kPage. The page number is also what the state keeps as TabPanel1, so moving
    // a caption changes the meaning of a stored number.
    rows.push_back(row(Kind::Tabs, "TabPanel1", -1, "", 13, 224, 473, 346,
        "Description;Common;Common2;Common3;Individual", Font::System, 0, 0, kLeftBottom));
    addDescriptionPage(rows);
    addCommonRows(rows);
    addCommonHeadings(rows);
    addIndividualRows(rows);
    const unsigned rb = ctl::BottomRight;
    rows.push_back(row(Kind::Canvas, "PCanvas", -1, "", 510, 241, 215, 185, "", Font::System, 0, 0, rb));
    rows.push_back(row(Kind::BevelButton, "DeleteBevelButton", -1, "", 507, 444, 35, 31, "", Font::System, 0, 0, rb));
    rows.push_back(row(Kind::BevelButton, "DownBevelButton", -1, "", 554, 444, 35, 31, "", Font::System, 0, 0, rb));
    rows.push_back(row(Kind::BevelButton, "LeftBevelButton", -1, "", 604, 444, 35, 31, "", Font::System, 0, 0, rb));
    rows.push_back(row(Kind::BevelButton, "RightBevelButton", -1, "", 652, 444, 35, 31, "", Font::System, 0, 0, rb));
    rows.push_back(row(Kind::BevelButton, "UpBevelButton", -1, "", 697, 444, 35, 31, "", Font::System, 0, 0, rb));
    // Comes after PCanvas and so ends up above it in Qt's stacking order, which is why the
    // constructor raises the canvas again.
    rows.push_back(
        row(Kind::GroupBox, "GroupBoxx", 2, "", 503, 220, 230, 217, "Image Preview", Font::System, 0, 0, rb));
    rows.push_back(
        row(Kind::Label, "Basichtml", -1, "", 368, 8, 51, 20, "", Font::Points, 12, ctl::Hidden, ctl::TopLeft));
    rows.push_back(row(Kind::Canvas, "Canvas2", -1, "", 504, 482, 224, 40, "", Font::System, 0, 0, rb));
    addDownloadRows(rows);
    rows.push_back(row(Kind::Label, "MsgText", -1, "", 576, 214, 116, 14, "", Font::Points, 11, 0, rb));
    rows.push_back(row(
        Kind::PushButton, "SaveButton1", -1, "", 597, 539, 126, 26, "Save Category", Font::System, 0, ctl::Bold, rb));
    rows.push_back(row(Kind::PushButton, "cancelButton1", -1, "", 509, 539, 67, 26, "Cancel", Font::System, 0, 0, rb));
    rows.push_back(row(
        Kind::PushButton, "DeleteAllButton", -1, "", 640, 4, 93, 20, "Delete All", Font::System, 0, 0, ctl::TopLeft));
    rows.push_back(row(Kind::PushButton, "AddTextButton", -1, "", 492, 4, 136, 20, "Add New Product", Font::System, 0,
        0, ctl::TopLeft));
    rows.push_back(row(Kind::Label, "StaticTextx", 0, "", 17, 7, 239, 20,
        "Number of Products Per Index Page:", Font::System, 0, 0, ctl::TopLeft));
    rows.push_back(
        row(Kind::PopupMenu, "fSpanPop", -1, "", 265, 7, 80, 20, "5;10;15;20;25;30", Font::System, 0, 0, ctl::TopLeft));
    return rows;
}

// Callback for buildControlsAt that makes the widgets for rows of kind Custom, told apart by name.
// Everything except "OrderBox" becomes a text-only tool button, so a Custom row of another sort
// needs its own branch here. The widget is created with its parent, which owns it from then on.
QWidget* makeCustom(const Row& r, QWidget* parent)
{
    const QString name = QString::fromLatin1(r.name);
    if (name == QLatin1String("OrderBox")) {
        auto* list = new QTreeWidget(parent);
        list->setColumnCount(6);
        list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("ShortDesc"),
            QStringLiteral("Option"), QStringLiteral("Path"), QStringLiteral("Rotation") });
        // Widths 40%, 60% and four of 0%: only the name and the description show.
        for (int c = 2; c < 6; ++c)
            list->setColumnHidden(c, true);
        list->header()->setStretchLastSection(true);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Row numbers pass unchanged between this list and the state: the selection handler sends
        // indexOfTopLevelItem and showState selects by ListIndex. Sorting in the view would make
        // the two disagree about which product is meant.
        list->setSortingEnabled(false);
        return list;
    }
    // The rest are the rotation buttons and "Check All" and "Remove All".
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(r.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without focus a click leaves the cursor in the field being edited, so pressing one of these
    // buttons does not set off the FocusOut handling of SDescField.
    button->setFocusPolicy(Qt::NoFocus);
    // Just the four rotation buttons can stay down; "Check All" and "Remove All" spring back,
    // since they carry out an action and show no state.
    button->setCheckable(std::any_of(std::begin(kRotationButtons), std::end(kRotationButtons),
        [&name](const char* rotation) { return name == QLatin1String(rotation); }));
    return button;
}

// Where the pages of a tab panel lie inside it, as the panel's style places them.
QPoint pageOffset(QTabWidget* tabs)
{
    // initStyleOption is protected in QTabWidget. Naming it through a derived class makes it
    // reachable, and because the using-declaration still refers to the base member, the pointer
    // has type pointer to member of QTabWidget and can be called on an ordinary tab widget without
    // a cast.
    struct Access : QTabWidget {
        using QTabWidget::initStyleOption;
    };
    QStyleOptionTabWidgetFrame option;
    (tabs->*(&Access::initStyleOption))(&option);
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).topLeft();
}

// T and N are deduced from the array, so the array's size decides which indexes are looked up: an
// array of 30 asks for 0 to 29. It has to agree with the number of rows laid out under that name.
template <class T, size_t N> void collect(const ctl::Controls& c, const char* name, std::array<T*, N>& into)
{
    for (size_t i = 0; i < N; ++i)
        into[i] = c.get<T>(ctl::key(name, int(i)));
}

// QLineEdit::setText moves the cursor to the end and drops the selection and the undo history.
// Skipping equal text lets the state be shown again while the user is typing in the field.
void setTextIfOther(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

Main1Window::Main1Window(Main1& state)
    : m_state(&state)
    , m_sizeSeen(kBuiltSize)
{
    setObjectName(QStringLiteral("Main1"));
    setWindowTitle(QStringLiteral(" "));
    // CustomizeWindowHint switches off the default title bar buttons, and no close button is asked
    // for. The window is meant to be left by "Save Category", "Cancel" or Escape, which all go
    // through the state.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
        | Qt::CustomizeWindowHint);
    resize(kBuiltSize);
    setMinimumSize(705, 540);
    setMaximumSize(32000, 32000);
    setAcceptDrops(true);

    const std::vector<Row> rows = layoutRows();
    m_controls = ctl::buildControlsAt(this, QPoint(0, 0), rows.data(), int(rows.size()), &makeCustom);

    // The page rows give window places; each page's own origin lies where the panel's style puts it.
    TabPanel1 = m_controls.get<QTabWidget>(QStringLiteral("TabPanel1"));
    // Taken while the panel still has its built position, since the page rows are given relative
    // to the window at that size. With the panel at (13, 224) and contents beginning at, say, (2,
    // 30) inside it, the origin is (15, 254) and NameField moves from (247, 259) to (232, 5).
    const QPoint origin = TabPanel1->pos() + pageOffset(TabPanel1);
    for (int p = 0; p < TabPanel1->count(); ++p) {
        // Direct children only: a control nested deeper moves along with its parent, and shifting
        // it as well would subtract the origin twice.
        for (QWidget* child : TabPanel1->widget(p)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->move(child->pos() - origin);
    }

    // Controls on the window keep their distance to the edges they are anchored to; page controls move with
    // their panel. The product list follows the window's size by a rule of its own.
    auto* anchors = new ctl::ControlAnchors(this, kBuiltSize);
    for (const Row& r : rows) {
        if (QString::fromLatin1(r.parent).isEmpty() && QLatin1String(r.name) != QLatin1String("OrderBox"))
            anchors->anchor(m_controls.byKey.value(ctl::key(r.name, r.index)), r.anchors);
    }

    OrderBox = m_controls.get<QTreeWidget>(QStringLiteral("OrderBox"));
    fitListColumns();
    PCanvas = m_controls.get<ctl::CanvasControl>(QStringLiteral("PCanvas"));
    // showState sizes the canvas to the size held in the state, so resizing the window may move
    // the canvas but must not stretch it.
    anchors->keepSizeOf(PCanvas);
    PCanvas->raise(); // above the frame "Image Preview", so that it gets its clicks
    // The filter turns a click on the canvas into Main1_PCanvas_MouseUp. The one on SDescField
    // further down reports the loss of focus to the state.
    PCanvas->installEventFilter(this);
    fSpanPop = m_controls.get<QComboBox>(QStringLiteral("fSpanPop"));
    NameField = m_controls.get<EditSelectAllField>(QStringLiteral("NameField"));
    SDescField = m_controls.get<EditSelectAllField>(QStringLiteral("SDescField"));
    SDescField->installEventFilter(this);
    descField = m_controls.get<EditSelectAllTextArea>(QStringLiteral("descField"));
    PathText = m_controls.get<QLabel>(QStringLiteral("PathText"));
    SizeText = m_controls.get<QLabel>(QStringLiteral("SizeText"));
    HeightText = m_controls.get<QLabel>(QStringLiteral("HeightText"));
    WidthText = m_controls.get<QLabel>(QStringLiteral("WidthText"));
    for (size_t b = 0; b < 4; ++b)
        rotationButtons[b] = m_controls.get<QAbstractButton>(QString::fromLatin1(kRotationButtons[b]));
    // The names count from 1 and the array from 0, so BevelButton[0] is "BevelButton1". The
    // arithmetic in connectControls relies on this shift.
    for (size_t b = 0; b < 6; ++b)
        BevelButton[b] = m_controls.get<QAbstractButton>(QStringLiteral("BevelButton%1").arg(b + 1));
    collect(m_controls, "OptionBox", OptionBox);
    collect(m_controls, "OptionField", OptionField);
    collect(m_controls, "CostField", CostField);
    collect(m_controls, "shipField", shipField);
    collect(m_controls, "iOptionBox", iOptionBox);
    collect(m_controls, "iOptionField", iOptionField);
    collect(m_controls, "iCostField", iCostField);
    collect(m_controls, "ishipField", ishipField);
    GiveAllButton = m_controls.get<QPushButton>(QStringLiteral("GiveAllButton"));
    SaveButton1 = m_controls.get<QPushButton>(QStringLiteral("SaveButton1"));
    cancelButton1 = m_controls.get<QPushButton>(QStringLiteral("cancelButton1"));
    AddTextButton = m_controls.get<QPushButton>(QStringLiteral("AddTextButton"));

    const std::pair<const char*, QImage (*)()> pictures[]
        = { { "DeleteBevelButton", &NAVdelete }, { "DownBevelButton", &NAVdown }, { "LeftBevelButton", &NAVleft },
              { "RightBevelButton", &NAVright }, { "UpBevelButton", &NAVup } };
    for (const auto& [name, picture] : pictures) {
        const QImage image = picture();
        // A missing button or a null picture is passed over, which leaves that button without an
        // icon and the rest of the window as usual.
        if (auto* button = m_controls.get<QToolButton>(QString::fromLatin1(name)); button && !image.isNull())
            button->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    m_controls.get<QLabel>(QStringLiteral("Basichtml"))->setText(PageTemplate::builtIn());
    for (const auto& [control, help] : std::as_const(m_controls.helpTexts))
        control->setToolTip(help);

    // The first fill runs before any signal is connected, so nothing flows back to the state.
    // SetupBindings then reads the ticks left by this fill to decide which cost and shipping
    // fields start out enabled.
    showState();
    connectControls();
    SetupBindings();
}

// m_state is still set here if the window is destroyed by some way other than dispose. The state
// is then told to forget its view, so that it does not keep a pointer to a deleted window.
Main1Window::~Main1Window()
{
    if (m_state)
        m_state->forgetView();
}

// Gives null for a name and index that no control has. A control without an index is stored under
// the key for -1, as in its row. The Latin-1 copy of the name lives until the lookup is done, so
// passing its raw pointer is in order.
QWidget* Main1Window::control(const QString& name, int index) const
{
    return m_controls.byKey.value(ctl::key(name.toLatin1().constData(), index));
}

// The gate for user actions on their way to the state. It drops them after dispose, when m_state
// is null, and during showState, when the signals merely echo values the state already has. The
// step runs before toState returns, so callers may capture signal arguments by reference. No
// member is read after the step, which matters for steps that end the window.
template <class F> void Main1Window::toState(F&& step)
{
    if (m_state && !m_showing)
        step(*m_state);
}

void Main1Window::connectControls()
{
    connect(OrderBox, &QTreeWidget::itemSelectionChanged, this, [this] {
        toState([this](Main1& s) {
            const QList<QTreeWidgetItem*> picked = OrderBox->selectedItems();
            // An empty selection is passed on as -1, the counterpart of the clearSelection branch
            // in showState. Selection is limited to a single row, so the first selected item is
            // the whole selection.
            s.OrderBox.setListIndex(picked.isEmpty() ? -1 : OrderBox->indexOfTopLevelItem(picked.first()));
            s.stateChanged();
        });
    });
    connect(TabPanel1, &QTabWidget::currentChanged, this,
        [this](int page) { toState([page](Main1& s) { s.TabPanel1 = page; }); });
    connect(fSpanPop, &QComboBox::currentTextChanged, this,
        [this](const QString& text) { toState([&text](Main1& s) { s.fSpanPop = text; }); });
    connect(NameField, &QLineEdit::textChanged, this,
        [this](const QString& text) { toState([&text](Main1& s) { s.NameField = text; }); });
    connect(SDescField, &QLineEdit::textChanged, this,
        [this](const QString& text) { toState([&text](Main1& s) { s.SDescField = text; }); });
    // This signal carries no text, unlike that of a line edit, so the handler reads the whole
    // content from the widget.
    connect(descField, &QPlainTextEdit::textChanged, this,
        [this] { toState([this](Main1& s) { s.descField = descField->toPlainText(); }); });
    for (size_t b = 0; b < 4; ++b) {
        connect(rotationButtons[b], &QAbstractButton::clicked, this,
            [this, b] { toState([b](Main1& s) { s.rotationButton_Action(int(b)); }); });
    }
    for (size_t i = 0; i < 30; ++i) {
        connect(OptionBox[i], &QCheckBox::toggled, this,
            [this, i](bool on) { toState([i, on](Main1& s) { s.OptionBox[i] = on; }); });
        connect(OptionField[i], &QLineEdit::textChanged, this,
            [this, i](const QString& t) { toState([i, &t](Main1& s) { s.OptionField[i] = t; }); });
        connect(CostField[i], &QLineEdit::textChanged, this,
            [this, i](const QString& t) { toState([i, &t](Main1& s) { s.CostField[i] = t; }); });
        connect(shipField[i], &QLineEdit::textChanged, this,
            [this, i](const QString& t) { toState([i, &t](Main1& s) { s.shipField[i] = t; }); });
    }
    for (size_t k = 0; k < 6; ++k) {
        connect(iOptionBox[k], &QCheckBox::toggled, this,
            [this, k](bool on) { toState([k, on](Main1& s) { s.iOptionBox[k] = on; }); });
        connect(iOptionField[k], &QLineEdit::textChanged, this,
            [this, k](const QString& t) { toState([k, &t](Main1& s) { s.iOptionField[k] = t; }); });
        connect(iCostField[k], &QLineEdit::textChanged, this,
            [this, k](const QString& t) { toState([k, &t](Main1& s) { s.iCostField[k] = t; }); });
        connect(ishipField[k], &QLineEdit::textChanged, this,
            [this, k](const QString& t) { toState([k, &t](Main1& s) { s.ishipField[k] = t; }); });
    }
    // "Check All" and "Remove All": buttons 1, 3, 5 tick and 2, 4, 6 clear the ten rows of their page.
    for (size_t b = 0; b < 6; ++b) {
        // b / 2 is the page and b % 2 the action. For b = 3, "BevelButton4", the call is
        // checkOptionRows(10, false), which clears the rows of the second common page; b = 4 gives
        // checkOptionRows(20, true) for the third.
        connect(BevelButton[b], &QAbstractButton::clicked, this,
            [this, b] { toState([b](Main1& s) { s.checkOptionRows(int(b / 2) * 10, b % 2 == 0); }); });
    }
    connect(
        GiveAllButton, &QPushButton::clicked, this, [this] { toState([](Main1& s) { s.GiveAllButton_Action(); }); });
    // Saving and cancelling end the window: nothing may touch it afterwards.
    connect(SaveButton1, &QPushButton::clicked, this, [this] { toState([](Main1& s) { s.SaveButton1_Action(); }); });
    connect(
        cancelButton1, &QPushButton::clicked, this, [this] { toState([](Main1& s) { s.cancelButton1_Action(); }); });
    // Escape clicks the real button instead of calling the state, so both ways out share one path
    // and one guard. QAbstractButton::click does nothing while the button is disabled.
    leaveOnEscape(*this, [this] { cancelButton1->click(); });
    connect(AddTextButton, &QPushButton::clicked, this, [] { showAddTextWindow(); });
}

void Main1Window::SetupBindings()
{
    // Each row's cost and shipping fields are enabled exactly while its box is ticked, whoever ticks it.
    for (size_t i = 0; i < 30; ++i) {
        // Connected widget to widget and not through toState, so the fields also follow ticks set
        // by showState, when m_showing holds back the handlers that write to the state. setEnabled
        // is called once by hand below because toggled fires on a change, not for the value a box
        // already has.
        connect(OptionBox[i], &QCheckBox::toggled, CostField[i], &QWidget::setEnabled);
        connect(OptionBox[i], &QCheckBox::toggled, shipField[i], &QWidget::setEnabled);
        CostField[i]->setEnabled(OptionBox[i]->isChecked());
        shipField[i]->setEnabled(OptionBox[i]->isChecked());
    }
}

// Copies the whole state into the widgets and can be called again at any time; after dispose it
// does nothing. Lists and text fields are compared first and left alone when equal, so a refresh
// does not disturb scrolling, cursor or undo history.
void Main1Window::showState()
{
    if (!m_state)
        return;
    const Main1& s = *m_state;
    m_showing = true;

    const QList<Product>& rows = s.OrderBox.rows();
    // Compares every cell, the hidden ones included, and stops at the first difference. A changed
    // path therefore rebuilds the list even though nothing visible differs, while an unchanged
    // list keeps its items and its scroll position.
    bool same = OrderBox->topLevelItemCount() == rows.size();
    for (int r = 0; same && r < rows.size(); ++r) {
        const QTreeWidgetItem* item = OrderBox->topLevelItem(r);
        for (int c = 0; same && c < ProductColumn::Count; ++c)
            same = item->data(c, Qt::DisplayRole).toString() == ProductColumn::text(rows.at(r), c);
    }
    if (!same) {
        OrderBox->clear();
        QList<QTreeWidgetItem*> items;
        for (const Product& product : rows) {
            // Cells 6 to 8 lie beyond the six columns: they are kept, never shown.
            auto* item = new QTreeWidgetItem;
            for (int c = 0; c < ProductColumn::Count; ++c)
                item->setData(c, Qt::DisplayRole, ProductColumn::text(product, c));
            items << item;
        }
        // The tree takes ownership of the items here and deletes them at the next clear. Adding
        // them in one call spares the view an update for each row.
        OrderBox->addTopLevelItems(items);
    }
    // The index is checked against the list just filled, so -1 or a number past the end clears the
    // selection. Otherwise setCurrentItem also selects the row, and the selection signal this
    // sends is dropped by toState.
    const int picked = s.OrderBox.ListIndex();
    if (picked >= 0 && picked < OrderBox->topLevelItemCount())
        OrderBox->setCurrentItem(OrderBox->topLevelItem(picked));
    else
        OrderBox->clearSelection();

    TabPanel1->setCurrentIndex(s.TabPanel1);
    // findText gives -1 for a text that is not in the menu, which max turns into 0, the first
    // entry "5". The state keeps its own text in that case, because the change of the menu is not
    // reported back while m_showing is set.
    fSpanPop->setCurrentIndex(std::max(0, fSpanPop->findText(s.fSpanPop)));
    setTextIfOther(NameField, s.NameField);
    setTextIfOther(SDescField, s.SDescField);
    if (descField->toPlainText() != s.descField)
        descField->setPlainText(s.descField);
    PathText->setText(s.PathText);
    SizeText->setText(s.SizeText);
    HeightText->setText(s.HeightText);
    WidthText->setText(s.WidthText);
    PCanvas->resize(s.PCanvas.size);
    PCanvas->setBackdrop(s.PCanvas.backdrop);
    // Overrides the toggle that a checkable button makes by itself when clicked, so the buttons
    // show the state's flags. setChecked does not emit clicked, the signal connectControls listens
    // to, so no rotation is started from here.
    const bool down[] = { s.Bevel0, s.Bevel90, s.Bevel180, s.Bevel270 };
    for (size_t b = 0; b < 4; ++b)
        rotationButtons[b]->setChecked(down[b]);
    for (size_t i = 0; i < 30; ++i) {
        OptionBox[i]->setChecked(s.OptionBox[i]);
        setTextIfOther(OptionField[i], s.OptionField[i]);
        setTextIfOther(CostField[i], s.CostField[i]);
        setTextIfOther(shipField[i], s.shipField[i]);
    }
    for (size_t k = 0; k < 6; ++k) {
        iOptionBox[k]->setChecked(s.iOptionBox[k]);
        setTextIfOther(iOptionField[k], s.iOptionField[k]);
        setTextIfOther(iCostField[k], s.iCostField[k]);
        setTextIfOther(ishipField[k], s.ishipField[k]);
    }
    // The focus goes where the state last put it, once.
    if (s.focusedField != m_focusShown) {
        // Remembered so that later refreshes leave the focus where the user has moved it. Indexed
        // fields are written with brackets: for "CostField(12)" open is 9, the name is the first
        // nine characters, and "12)" without its last character gives index 12.
        m_focusShown = s.focusedField;
        const qsizetype open = m_focusShown.indexOf(QLatin1Char('('));
        QWidget* target = open < 0 ? control(m_focusShown)
                                   : control(m_focusShown.left(open), m_focusShown.mid(open + 1).chopped(1).toInt());
        // Done while m_showing is still set: if this takes the focus from SDescField, the FocusOut
        // reaches eventFilter but toState does not pass it to the state in the middle of a
        // refresh.
        if (target)
            target->setFocus();
    }
    m_showing = false;
}

// The pointer is cleared first, so that events caused by hiding no longer reach the state and the
// destructor does not call forgetView. Deletion is put off to the event loop because this can run
// inside a click handler of one of the window's own buttons, as when saving or cancelling.
void Main1Window::dispose()
{
    m_state = nullptr;
    hide();
    deleteLater();
}

// Runs each time the window becomes active, so a change of prefs.indship made elsewhere takes
// effect when the user comes back. It switches the headings and the 30 fields of the common pages
// together; their contents stay as they are when hidden.
void Main1Window::Event_Activate()
{
    const bool shown = prefs.indship;
    for (const char* heading : { "StaticText3", "StaticText4", "StaticText9" })
        control(QString::fromLatin1(heading))->setVisible(shown);
    for (EditNumField* field : shipField)
        field->setVisible(shown);
}

// The list takes the window's size less fixed margins: at the minimum of 705 by 540 it becomes 635
// by 95. The columns are fitted afterwards because their widths derive from the new list width.
void Main1Window::Event_Resized()
{
    OrderBox->resize(width() - 70, height() - 445);
    fitListColumns();
}

// Sets the first column alone, since the header stretches its last visible section over what
// remains. A list 720 wide gives "Name" 288 pixels and leaves "Description" the rest, less frame
// and scroll bar.
void Main1Window::fitListColumns()
{
    // "Name" takes 40% of the list's width and "Description" the rest.
    OrderBox->header()->resizeSection(0, OrderBox->width() * 2 / 5);
}

bool Main1Window::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Event_Activate();
    return QWidget::event(e);
}

void Main1Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Only a change of size counts; the first showing at the built size is none.
    if (size() != m_sizeSeen) {
        // Until the size first changes, the list keeps the 720 by 173 of its layout row;
        // Event_Resized would make it 680 by 135 at the built size. Without this comparison the
        // first showing would already apply that rule.
        m_sizeSeen = size();
        Event_Resized();
    }
}

void Main1Window::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt delivers the drop only if the drag was accepted on entry. Any URL will do at this point;
    // whether it is a local file is looked at in dropEvent.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void Main1Window::dropEvent(QDropEvent* e)
{
    // The first URL alone counts, even if several were dropped. An empty list, a remote address or
    // a window already disposed of ends the drop without accepting it.
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || !m_state)
        return;
    // The build reads the product list: a folder dropped meanwhile is not imported.
    const MainWindowLink& link = mainWindowLink();
    // Both callbacks of the link are optional, so each is tested before it is called. With none
    // set for building, the drop goes ahead.
    if (link.building && link.building())
        return;
    e->acceptProposedAction();
    m_state->LoadFolder(Prefs::GetFullPath(urls.first().toLocalFile()));
    // Counted after LoadFolder has run, so this is the last product in the list as it stands then:
    // 11 when there are 12 products, and -1 when there are none.
    if (link.showProduct)
        link.showProduct(int(prefs.products.size()) - 1);
}

bool Main1Window::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == PCanvas) {
        // The press is claimed so that the release comes here too; the release shows the picture at full size.
        if (e->type() == QEvent::MouseButtonPress)
            return true;
        if (e->type() == QEvent::MouseButtonRelease && m_state) {
            // The cast rests on the event type tested just above. The position is relative to the
            // canvas, not to the window.
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            Main1_PCanvas_MouseUp(at.x(), at.y());
            return true;
        }
    } else if (watched == SDescField && e->type() == QEvent::FocusOut) {
        // Observed but not swallowed: control falls through to the base class, so the field still
        // handles its own loss of focus.
        toState([](Main1& s) { s.SDescField_LostFocus(); });
    }
    return QWidget::eventFilter(watched, e);
}

// Null when the state has no view or its view is of another class, so callers have to test the
// result.
Main1Window* main1Window()
{
    return dynamic_cast<Main1Window*>(main1().view());
}

// To be called once the application object exists: before that, instance() is null and the closing
// at aboutToQuit would not be connected, though the view maker would still be registered.
void installMain1Window()
{
    // The window is made without a parent widget, so no other widget deletes it; its end comes
    // through dispose, which schedules the deletion.
    setMain1ViewMaker([](Main1& state) -> Main1View* { return new Main1Window(state); });
    // The widgets go before the application does.
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { closeMain1(); });
}

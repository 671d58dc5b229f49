#pragma once

#include "model/Prefs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

/**
 * The columns of the product windows' lists, in their order; each shows one member of the product.
 */
struct ProductColumn {
    enum Column { Name, Desc, SDesc, Options, Path, Rotation, IndividualText, IndividualCost, IndividualShip, Count };
    // The text `product` shows in `column` (one of the above).
    static QString text(const Product& product, int column);
};

/**
 * A list of product rows with one selected row (-1 for none), as the hidden product window keeps its mirror of
 * the product list. Every change of the selection made by code calls the change hook, also one the hook makes
 * itself; selecting the selected row or a row the list does not have is no change.
 */
class ProductRowList {
public:
    int ListCount() const { return int(m_rows.size()); }
    const QList<Product>& rows() const { return m_rows; }
    // Cell `column` of row `row`; "" for a cell the list does not have.
    QString Cell(int row, int column) const;
    void AddRow(const Product& row);
    // Sets one cell of a row the list has; other rows and cells are left alone.
    void setCell(int row, int column, const QString& text);
    // Deletes every row; a selection that was there is cleared (a change).
    void DeleteAllRows();

    int ListIndex() const { return m_selected; }
    void setListIndex(int row);

    std::function<void()> onChange;

private:
    QList<Product> m_rows;
    int m_selected = -1;
};

/**
 * What shows the hidden product window's state on screen-less widgets: the window built from its layout. The
 * windows' wiring installs the maker (setMain1ViewMaker); without one (the core tests, the command-line tool) the
 * window is its state alone.
 */
class Main1View {
public:
    virtual ~Main1View() = default;
    // The state changed: show it again.
    virtual void showState() = 0;
    // The window ends: the widgets touch the state no more from now on and go once their own events are over.
    virtual void dispose() = 0;
};

class Main1;
// Installs what makes the widgets of each new hidden window; an empty function makes none.
void setMain1ViewMaker(std::function<Main1View*(Main1&)> maker);

/**
 * The hidden product window: the home of the folder import. It is never shown. It keeps its own mirror of the
 * product list (`OrderBox`, one row per product), the 30 common option rows (box, name, cost, shipping), the six
 * option rows of one product, the fields and preview of one product (`lb`), the four rotation buttons, the
 * products-per-page choice and the page in front. Its state is plain data; the product list of `prefs` and the
 * global option table of `shoppingcart` are the one source it reads and writes, and its widgets (Main1View) only
 * show it.
 *
 * Reached through main1(); closeMain1() ends the instance and the next use makes a fresh one.
 */
class Main1 {
public:
    Main1();
    ~Main1();
    Main1(const Main1&) = delete;
    Main1& operator=(const Main1&) = delete;

    // The preview canvas: its size and the picture it shows (null for none); redraws counts the redraws asked.
    struct Canvas {
        QSize size { 215, 185 };
        QImage backdrop;
        int redraws = 0;
    };

    // The pages of the tab panel, counted from 0 as its current page is.
    enum Page { Description = 0, Common = 1, Common2 = 2, Common3 = 3, Individual = 4 };

    int lb = 0;
    QString incoming; // the folder of the next import: absolute path, "" for none

    ProductRowList OrderBox;
    // Common option rows 0..29: ten on each of the pages "Common", "Common2" and "Common3".
    std::array<bool, 30> OptionBox {};
    std::array<QString, 30> OptionField;
    std::array<QString, 30> CostField;
    std::array<QString, 30> shipField;
    // The own option rows 0..5 of the product in hand (page "Individual").
    std::array<bool, 6> iOptionBox {};
    std::array<QString, 6> iOptionField;
    std::array<QString, 6> iCostField;
    std::array<QString, 6> ishipField;
    QString fSpanPop; // the chosen item of the products-per-page menu
    int TabPanel1 = Description; // the page in front

    QString NameField;
    QString SDescField;
    QString descField;
    QString HeightText;
    QString WidthText;
    QString PathText;
    QString SizeText;
    QString focusedField; // the field that code last gave the focus to, "CostField(3)" for a member of an array
    Canvas PCanvas;
    bool Bevel0 = false;
    bool Bevel90 = false;
    bool Bevel180 = false;
    bool Bevel270 = false;
    bool Visible = false;

    // The items of the products-per-page menu, in their order.
    static QStringList spanItems();
    // The names the layout gives the common option rows (rows 10..29 have none); row 6 keeps its trailing blank.
    static const std::array<QString, 30>& layoutOptionNames();

    // Appends one product for each image file directly inside `incoming` (see folderImportItems), then refills
    // the mirror, selects row 0 and shows product 0. Returns the number of products appended. A folder that is
    // not there adds nothing and says nothing; an empty product list afterwards shows the "No images" message.
    // Pictures left out because their names are not UTF-8 text are named in a message of their own.
    int LoadFolder();
    // The same for `folder`, which becomes `incoming`.
    int LoadFolder(const QString& folder);

    // Refills the mirror from the product list; no row is selected afterwards.
    void ReBuildOrderBox();
    // Writes the mirror back into the product list (after the rows were moved in it), refills it and selects row
    // `lb`. Nothing happens without a product, with an unnamed first product, while a ticked option row lacks a
    // cost, or while the mirror does not hold one row per product (it is then refilled instead).
    void updateOrderBox();
    // Shows product `lb` in the fields and the preview, turned by its rotation.
    void GetInfo();
    // Puts the preview and the rotation buttons in step with the rotation of product `index`.
    void SetRotation2(int index);
    // The mirror's selection guard: an empty selection or one past the last product goes back to row `lb`.
    void OrderBox_Change();

    // Shows the option flags and own options of product `index` on the option pages. A flag the product's flag
    // text does not reach reads as "0"; a missing own option reads as an empty name with cost and shipping "0".
    void recosts(int index);
    // True when a ticked option row (common rows first, then the product's own) has no cost: shows which one,
    // brings its page to the front and puts the focus in its cost field. Any plain number, "0.00" included, is a
    // cost; an empty text or one that is not a number is not.
    bool CheckCosts();

    // "Check All" and "Remove All" of the page holding rows first..first + 9 (0, 10 or 20).
    void checkOptionRows(int first, bool on);
    // "Give All Products Current Selected Options": every product offers exactly the ticked common rows; each
    // product keeps its own option flags after them. The costs of the ticked rows lose their outer blanks.
    void GiveAllButton_Action();
    // A rotation button pressed (0 "0", 1 "90", 2 "180", 3 "270"): the preview turns, the button goes down and
    // the other three up. The product's rotation changes only when "Save Category" stores it.
    void rotationButton_Action(int code);
    // Line ends leave the short description when its field loses the focus.
    void SDescField_LostFocus();
    // "Save Category": unless a cost is missing, stores what was changed on the pages (the products-per-page
    // choice, the common option rows into the global option table, the product in hand's option flags, own
    // options, rotation and descriptions), then closes the window. The products stay in the product list.
    void SaveButton1_Action();
    // "Cancel": closes the window, storing nothing.
    void cancelButton1_Action();

    // Hide: the window is never shown, so nothing changes.
    void Hide() { Visible = false; }

    // The option flags of imported products: one "0"/"1" per option box 0..19.
    QString importOptionFlags() const;

    // The widgets that show this state, or nullptr.
    Main1View* view() const { return m_view.get(); }
    // Tells the widgets to show the state again (the routines above do it themselves).
    void stateChanged();
    // The widgets went by themselves; the state lives on without them.
    void forgetView() { (void)m_view.release(); }

private:
    friend Main1& main1();

    // The option pages as product `index` gives them.
    struct OptionPages {
        std::array<bool, 36> flags {};
        std::array<QString, 6> names;
        std::array<QString, 6> costs;
        std::array<QString, 6> ships;
    };
    static OptionPages productOptions(int index);
    OptionPages pagesNow() const;
    void storeProductInHand();
    int pressedRotation() const;

    // What the window showed when it was made: the rows of the option table and the products-per-page choice.
    std::array<QString, 30> m_shownNames, m_shownCosts, m_shownShips;
    QString m_shownSpan;
    // The product whose fields (GetInfo) and whose option pages (recosts) the pages show, -1 for none.
    int m_fieldsOf = -1;
    int m_optionsOf = -1;
    int m_shownRotation = 0;

    struct DisposeView {
        void operator()(Main1View* view) const { view->dispose(); }
    };
    std::unique_ptr<Main1View, DisposeView> m_view;
};

// The hidden product window, made on first use.
Main1& main1();
// Ends the hidden product window; the next main1() makes a fresh one.
void closeMain1();

// The size of the hidden window's preview of a picture of `picture` at the thumbnail height `thumbHeight`: a
// picture wider than 200 and lower than 120 is shown 200 wide; otherwise at the thumbnail height, never above the
// picture's own height nor above 130; the other side in proportion, fractions dropped; never less than 1 pixel.
QSize main1PreviewSize(const QSize& picture, int thumbHeight);

// The size the preview window shows a product picture of size `picture` at on a screen `screenWidth` wide: a picture
// wider than three quarters of the screen at that width, its height in proportion; others at their own size.
QSize previewWindowSize(const QSize& picture, int screenWidth);
// The picture the preview window shows: scaled smoothly to previewWindowSize.
QImage previewWindowPicture(const QImage& picture, int screenWidth);

#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class EditNumField;
class EditSelectAllField;
class EditSelectAllTextArea;
class OrderListBox;
class ToolbarEP;
class Main4ProjectUi;
namespace ctl {
class CanvasControl;
class ControlAnchors;
class RectangleControl;
}

/**
 * The main window: the product list, the fields of the current product, the output folder, the start number,
 * Create and the toolbar. Built once from its control table; closing it quits the program.
 *
 * The product data lives in the product list of `prefs`; the list and the four product fields only show it. The
 * fields are the editing buffer of the product they show: an edit reaches that product when a field is left, the
 * list is clicked or a product button is pressed, and only the fields the user changed are written, so the
 * product's other texts (short description, option flags, rotation, own option names) are never touched. While a
 * build runs (CreatingSite) nothing in the window changes the product list.
 */
class Main4 : public QMainWindow {
    Q_OBJECT

public:
    Main4();
    ~Main4() override;

    // ---- members other windows read and set
    int lb = 0; // the current product: the one the fields show and edits go to
    QString incoming; // the folder last dropped on the window (no drops are taken)
    bool CreatingSite = false; // true while Create builds the site

    // ---- controls, named as the layout names them
    QLabel* msgText = nullptr;
    QLabel* VersionText = nullptr;
    QPushButton* SelectFolderButton = nullptr;
    ctl::CanvasControl* Canvas3 = nullptr;
    QLabel* OutputFolderText = nullptr; // the output folder's path beside the check mark
    QPushButton* ADHOCBUTTON = nullptr;
    QPushButton* AddTextButton = nullptr;
    QPushButton* DeleteAllButton = nullptr;
    OrderListBox* OrderBox = nullptr;
    QTabWidget* TabPanel1 = nullptr;
    EditSelectAllTextArea* NameField = nullptr;
    QCheckBox* DollarBox = nullptr;
    EditSelectAllField* dollarField = nullptr;
    QPushButton* PushButton1 = nullptr;
    EditSelectAllTextArea* descField = nullptr;
    EditSelectAllField* CostField = nullptr;
    QLabel* StaticText5 = nullptr;
    EditSelectAllField* ShippingField = nullptr;
    QLabel* ShippingText = nullptr;
    QLabel* TotalCostText = nullptr;
    QLabel* ImagePathText = nullptr;
    QCheckBox* htmlBox = nullptr;
    EditNumField* startnUmberfield = nullptr;
    ctl::CanvasControl* PCanvas = nullptr;
    QToolButton* DeleteBevelButton = nullptr;
    QToolButton* DownBevelButton = nullptr;
    QToolButton* LeftBevelButton = nullptr;
    QToolButton* RightBevelButton = nullptr;
    QToolButton* UpBevelButton = nullptr;
    QPushButton* ZCreateButton = nullptr;
    ToolbarEP* Toolbar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMap<int, QLabel*> StaticTextx;
    QMap<int, QGroupBox*> GroupBoxx;
    QMap<int, ctl::RectangleControl*> Rectanglex;

    // ---- methods other windows call
    // Refills the list from the product list (not while a build runs); no row is selected afterwards.
    void ReBuildOrderBox();
    // Shows product lb in the fields, the totals line, the path line and the preview.
    void GetInfo();
    // Shows or hides the shipping column and fields for prefs.indship.
    void SetShipColumn();
    // Opens the first index page of the output folder with the default application.
    void ShowMainIndexPage();
    // The write-backs: the fields into the product they show (the list's and the product buttons' one, and the
    // one run when a field is left, which also takes the commas out of the shipping).
    void UpdateProduct();
    void UpdateOnLostFocus();
    // The product buttons: next, previous, move down, move up, delete.
    void BevelRight();
    void BevelLeft();
    void BevelDown();
    void BevelUp();
    void BevelDelete();

    // After the project's products were replaced (load, import, New, Restore Defaults): the list is refilled, the
    // first product becomes current and is shown, or the fields are emptied when there is none.
    void productsReplaced();
    // The same, unless the first product is already current and shown (a second call after one replacement).
    void firstProductShown();
    // Refills the list, makes product `index` current, selects its row and shows it (-1: none is selected).
    void showProduct(int index);
    // Empties the list, the four fields, the totals line and the preview (New, Delete All).
    void clearProductFields();
    // Shows the output folder: its path, and the check mark while there is one.
    void showOutputFolder();
    // Shows the settings that the window's controls hold (start number, text files only, the shipping column, the
    // output folder) as the project has them, after a load or another project command.
    void showProjectSettings();
    // The "text files only" box shows the loaded value.
    void showCreateHTMLOnly(bool on);

    // ---- handlers
    void AddTextButton_Action();
    void DeleteAllButton_Action();
    bool OrderBox_CellClick(int row, int column);
    // The list's selection moved by its own keys (arrows, page keys, type-ahead): the highlighted product becomes
    // current and is shown, after the fields went to the product they showed.
    void OrderBox_Change();
    void OrderBox_LostFocus();
    void NameField_LostFocus() { UpdateOnLostFocus(); }
    void descField_LostFocus() { UpdateOnLostFocus(); }
    void CostField_LostFocus() { UpdateOnLostFocus(); }
    void ShippingField_LostFocus() { UpdateOnLostFocus(); }
    void dollarField_TextChange();
    void DollarBox_Action();
    void DeleteBevelButton_Action() { BevelDelete(); }
    void DownBevelButton_Action() { BevelDown(); }
    void LeftBevelButton_Action() { BevelLeft(); }
    void RightBevelButton_Action() { BevelRight(); }
    void UpBevelButton_Action() { BevelUp(); }
    void SelectFolderButton_Action();
    void ZCreateButton_Action();
    void PushButton1_Action();
    void ADHOCBUTTON_Action();
    void Toolbar1_Action(QAction* item);
    void Timer1_Action();
    // Marks the window title while the project differs from its saved form (after the user's input and after a
    // project command marked the project unchanged).
    void showProjectChanged();

    // ---- window events
    void Event_Open();
    void Event_Activate();
    bool Event_KeyDown(int key, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the four fields show: the product, and the texts as they were put there, so that a write-back can tell
    // what the user changed.
    struct Shown {
        int index = -1;
        QString name;
        QString desc;
        QString cost;
        QString ship;
        bool costTyped = false; // the user typed the cost since the product was shown
    };

    void Layout();
    void CreateControls();
    void bindHandlers();
    // The size and place the window had when it was last closed, in the program's settings (never the project), put
    // back on a screen that is there now. False when none is kept.
    bool restoreSizeAndPlace();
    void keepSizeAndPlace() const;
    // Brings the window, with a frame of these margins, onto the screen it is nearest: no larger than that screen's
    // free area, wholly inside it where it fits, else with its title bar on it.
    void keepOnScreen(const QMargins& frame);
    QString fieldText(int which) const;
    void showFields(int i);
    void setFieldsEmpty();
    // No product shown: no preview, empty fields, totals and picture path, nothing left of the one shown before.
    void showNoProduct();
    void showTotals(int i);
    bool productIndexValid(int i) const;
    // Writes the fields the user changed into the product they show; commas leave the shipping when asked.
    // Returns the product written to, -1 when the fields show none.
    int commitFields(bool removeShippingCommas);
    // Whether the list has a row for each product (the rows show the products; an edit changes the edited row).
    bool listShowsProducts() const;
    // commitFields for leaving the shown product for another one: a cost the user typed also loses its commas.
    void storeShownProduct();
    // GetInfo; the description field takes the focus only when asked.
    void showCurrentProduct(bool focusDescription);
    void onCellChanged(int row, int column);
    void swapProducts(int a, int b);
    void onSelectedProduct(const QString& failure, const std::function<void()>& action);
    void moveSelectedProduct(int step, const QString& failure);
    bool selectedRowHasName() const;
    void showPreview(const QImage& picture);

    Shown m_shown;
    bool m_rebuilding = false;
    QTimer* m_markCheck = nullptr; // runs showProjectChanged once after the user's input
    ctl::ControlAnchors* m_anchors = nullptr;
    std::unique_ptr<Main4ProjectUi> m_projectUi;
};

// The one main window, made on first use.
Main4& main4();
// The main window when it has been made, else nullptr (for code that must not make it).
Main4* main4IfMade();

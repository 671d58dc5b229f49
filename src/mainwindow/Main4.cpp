#include "mainwindow/Main4.h"

#include "generator/CreateSite.h"
#include "generator/SiteBuild.h"
#include "imaging/PictureColours.h"
#include "mainwindow/AddText.h"
#include "mainwindow/Main4Links.h"
#include "mainwindow/Main4ProjectUi.h"
#include "mainwindow/MainWindowLink.h"
#include "mainwindow/OrderListBox.h"
#include "mainwindow/ToolbarEP.h"
#include "model/AppModule.h"
#include "model/FileTypes.h"
#include "model/Prefs.h"
#include "model/Resources.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "platform/FileMeta.h"
#include "platform/FrameworkText.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "platform/Progress.h"
#include "platform/RegularFile.h"
#include "platform/ScreenFit.h"
#include "project/Main4Rules.h"
#include "project/ProductText.h"
#include "project/ProjectCommands.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"
#include "widgets/LocalViewingWarning.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"
#include "sitekit/SiteOutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <iterator>
#include <stdexcept>

namespace {
using ctl::Font;
using ctl::Kind;

// The user's input that can change the project: a key (typing, a shortcut, Enter in a field), a click or a double
// click, the wheel over a field or a menu, a drop; and a window made active, as when a dialog closes and the
// command that opened it finishes its edit afterwards. Moving the mouse, painting and the timers of the windows
// cannot.
bool mayEditProject(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

constexpr int kWidth = 790;
constexpr int kHeight = 640;
// What the content gives up on a short screen before it scrolls: the description field, and with it the tab panel
// and the picture preview beside it, lose up to this much of their height; the product list keeps its rows.
constexpr int kShortBy = 80;

const char kSizeAndPlace[] = "Main4/geometry";

// The layout: content coordinates, or coordinates inside the tab page or group named in the fourth column.
const ctl::Row kMain4Controls[] = {
    // Folder row, help line, version and the top-right buttons
    { Kind::Label, "StaticTextx", 0, "", 14, 10, 119, 18, "Select Output Folder:", Font::Small, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::PushButton, "SelectFolderButton", -1, "", 135, 8, 55, 20, "Select", Font::Small, 0, 0, ctl::TopLeft,
        "Select the output folder" },
    { Kind::Canvas, "Canvas3", -1, "", 196, 4, 28, 28, "", Font::Small, 0, ctl::Hidden, ctl::TopLeft, nullptr },
    { Kind::Label, "OutputFolderText", -1, "", 228, 10, 276, 18, "", Font::Small, 0, 0, ctl::TopLeft | ctl::Right,
        nullptr },
    { Kind::Label, "msgText", -1, "", 14, 41, 400, 19, "", Font::Small, 0, ctl::Centred, ctl::TopLeft, nullptr },
    { Kind::Label, "VersionText", -1, "", 420, 44, 180, 13, "", Font::Points, 9, ctl::Centred, ctl::TopLeft,
        "Current Version Number" },
    { Kind::PushButton, "ADHOCBUTTON", -1, "", 510, 7, 120, 22, "Ad Hoc Products", Font::Points, 12, 0, ctl::TopRight,
        nullptr },
    { Kind::PushButton, "AddTextButton", -1, "", 640, 7, 130, 22, "Add New Product", Font::Points, 12,
        ctl::DefaultButton, ctl::TopRight, "Add products" },
    { Kind::PushButton, "DeleteAllButton", -1, "", 690, 35, 80, 22, "Delete All", Font::Points, 12, 0, ctl::TopRight,
        "Remove all products" },
    // Product list
    { Kind::Custom, "OrderBox", -1, "", 14, 66, 756, 150, "", Font::System, 0, 0, ctl::AllSides, "Product List" },
    // Tab panel
    { Kind::Tabs, "TabPanel1", -1, "", 13, 231, 485, 366, "Description;Shopping Cart", Font::System, 0, 0,
        ctl::BottomLeft, nullptr },
    // Page "Description"
    { Kind::Rectangle, "Rectanglex", 0, "TabPanel1.0", 8, 8, 100, 22, "", Font::Small, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::Label, "StaticTextx", 5, "TabPanel1.0", 13, 10, 92, 18, "Product Name:", Font::Small, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::EditText, "NameField", -1, "TabPanel1.0", 114, 8, 347, 22, "", Font::Small, 0, 0, ctl::BottomLeft,
        "The shopping cart product name " },
    { Kind::CheckBox, "DollarBox", -1, "TabPanel1.0", 8, 38, 60, 20, "Show ", Font::Small, 0, ctl::Checked,
        ctl::BottomLeft, "Choose to show the currency symbol" },
    { Kind::EditLine, "dollarField", -1, "TabPanel1.0", 69, 38, 26, 20, "$", Font::Small, 0, 0, ctl::BottomLeft,
        "Enter the currency symbol" },
    { Kind::Label, "StaticTextx", 1, "TabPanel1.0", 100, 39, 205, 18, "with the shipping and costs amounts",
        Font::Small, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::PushButton, "PushButton1", -1, "TabPanel1.0", 311, 39, 150, 18, "Select a Different Image", Font::Small, 0,
        0, ctl::BottomLeft, nullptr },
    { Kind::Rectangle, "Rectanglex", 1, "TabPanel1.0", 8, 64, 452, 20, "", Font::Small, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 6, "TabPanel1.0", 10, 65, 448, 18, "Description for the Product", Font::Small, 0,
        ctl::Centred, ctl::BottomLeft, nullptr },
    { Kind::EditText, "descField", -1, "TabPanel1.0", 8, 88, 452, 170, "", Font::Points, 12, ctl::VScroll,
        ctl::BottomLeft, "The product description" },
    { Kind::Label, "StaticTextx", 2, "TabPanel1.0", 8, 272, 36, 18, "Cost:", Font::Points, 12, 0, ctl::BottomLeft,
        nullptr },
    { Kind::EditLine, "CostField", -1, "TabPanel1.0", 44, 271, 50, 20, "", Font::Points, 12, 0, ctl::BottomLeft,
        "Item Cost" },
    { Kind::Label, "StaticText5", -1, "TabPanel1.0", 102, 272, 58, 18, "Shipping:", Font::Points, 12, 0,
        ctl::BottomLeft, nullptr },
    { Kind::EditLine, "ShippingField", -1, "TabPanel1.0", 162, 271, 50, 20, "", Font::Points, 12, 0, ctl::BottomLeft,
        "Shipping value" },
    { Kind::GroupBox, "GroupBoxx", 0, "TabPanel1.0", 244, 262, 216, 38, "Total Cost", Font::Points, 12, 0,
        ctl::BottomLeft, nullptr },
    { Kind::Label, "ShippingText", -1, "GroupBoxx(0)", 6, 18, 130, 16, "", Font::Points, 12, 0, ctl::BottomLeft,
        nullptr },
    { Kind::Label, "TotalCostText", -1, "GroupBoxx(0)", 150, 18, 60, 16, "", Font::Points, 12, 0, ctl::BottomLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 4, "TabPanel1.0", 8, 308, 72, 18, "Image Path:", Font::Points, 12, 0, ctl::BottomLeft,
        nullptr },
    { Kind::Label, "ImagePathText", -1, "TabPanel1.0", 84, 309, 376, 16, "", Font::Points, 8, 0, ctl::BottomLeft,
        nullptr },
    // Page "Shopping Cart"
    { Kind::CheckBox, "htmlBox", -1, "TabPanel1.1", 8, 10, 425, 19,
        "Don't make images, just make text files (.html,.php.asp....)", Font::Small, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::Label, "StaticTextx", 14, "TabPanel1.1", 8, 42, 141, 18, "Starting Product Number:", Font::Small, 0, 0,
        ctl::BottomLeft, nullptr },
    { Kind::EditNum, "startnUmberfield", -1, "TabPanel1.1", 150, 40, 40, 22, "", Font::Small, 0, 0, ctl::BottomLeft,
        "Enter a Product starting number" },
    { Kind::Label, "StaticTextx", 15, "TabPanel1.1", 8, 74, 443, 66,
        "Products are referenced by a number in each Shoplet. Make sure and change the starting number so that no two "
        "products will get the same number. The shopping cart references the products by their product number.",
        Font::Small, 0, ctl::Bold | ctl::WordWrap, ctl::BottomLeft, nullptr },
    { Kind::Label, "StaticTextx", 16, "TabPanel1.1", 8, 148, 457, 40,
        "The product name that will show up in the description in the shopping cart is the same as the product name "
        "(change the product name on the description tab)",
        Font::Small, 0, ctl::WordWrap, ctl::BottomLeft, nullptr },
    // Image preview, product buttons and Create
    { Kind::GroupBox, "GroupBoxx", 7, "", 528, 231, 237, 289, "Image Preview", Font::System, 0, 0, ctl::BottomRight,
        nullptr },
    { Kind::Canvas, "PCanvas", -1, "", 541, 267, 218, 242, "", Font::System, 0, 0, ctl::BottomRight, nullptr },
    { Kind::BevelButton, "DeleteBevelButton", -1, "", 528, 532, 35, 31, "", Font::System, 0, 0, ctl::BottomRight,
        "Delete Product" },
    { Kind::BevelButton, "DownBevelButton", -1, "", 578, 532, 35, 31, "", Font::System, 0, 0, ctl::BottomRight,
        "Move product down" },
    { Kind::BevelButton, "LeftBevelButton", -1, "", 629, 532, 35, 31, "", Font::System, 0, 0, ctl::BottomRight,
        "View previous product" },
    { Kind::BevelButton, "RightBevelButton", -1, "", 679, 532, 35, 31, "", Font::System, 0, 0, ctl::BottomRight,
        "View next product" },
    { Kind::BevelButton, "UpBevelButton", -1, "", 730, 532, 35, 31, "", Font::System, 0, 0, ctl::BottomRight,
        "Move product Up" },
    { Kind::PushButton, "ZCreateButton", -1, "", 528, 569, 237, 28, "Create", Font::Points, 16,
        ctl::Bold | ctl::DefaultButton, ctl::BottomRight, nullptr },
};

QPointer<Main4>& theWindow()
{
    static QPointer<Main4> window;
    return window;
}

void showLoadedCreateHTMLOnly(bool on)
{
    if (Main4* w = main4IfMade())
        w->showCreateHTMLOnly(on);
}

// A failure inside one of the window's own steps, reported with the step's message by its caller.
struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Product i of the project; a step that meets an index the list does not have fails.
const Product& productAt(int i)
{
    if (i < 0 || i >= prefs.products.size())
        throw StepFailure("product index");
    return prefs.products.at(i);
}

QIcon iconOf(QImage (*picture)())
{
    const QImage image = picture();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The content in a scroll area: the window opens at the size the layout was made for, and on a screen too small for
// the content's least size every control is still reached by scrolling.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return QSize(kWidth, kHeight); }
};
}

Main4& main4()
{
    if (!theWindow())
        theWindow() = new Main4;
    return *theWindow();
}

Main4* main4IfMade()
{
    return theWindow().data();
}

Main4::Main4()
{
    setObjectName(QStringLiteral("Main4"));
    theWindow() = this;
    Layout();
    CreateControls();
    bindHandlers();
    m_projectUi = std::make_unique<Main4ProjectUi>();
    setProjectUi(m_projectUi.get());
    cartLinkedSettings().createHTMLOnlyLoaded = &showLoadedCreateHTMLOnly;
    MainWindowLink link;
    link.showProduct = [this](int index) { showProduct(index); };
    link.raise = [this] {
        show();
        raise();
        activateWindow();
    };
    link.selectOutputFolder = [this] { SelectFolderButton->click(); };
    link.window = [this]() -> QWidget* { return this; };
    link.building = [this] { return CreatingSite; };
    setMainWindowLink(link);
    Event_Open();
}

Main4::~Main4()
{
    if (&projectUi() == m_projectUi.get())
        setProjectUi(nullptr);
    if (cartLinkedSettings().createHTMLOnlyLoaded == &showLoadedCreateHTMLOnly)
        cartLinkedSettings().createHTMLOnlyLoaded = nullptr;
    setMainWindowLink({});
}

// ---- building

void Main4::Layout()
{
    if (QMenuBar* bar = applicationMenuBar())
        setMenuBar(bar);
    // "[*]" shows a mark while the project has changes that are not saved.
    setWindowTitle(QStringLiteral("Kestrix Tarvel by KVR Design[*]"));
    setAcceptDrops(false); // the window takes no dropped files, folders, texts or pictures
    Toolbar1 = new ToolbarEP(this);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
}

void Main4::CreateControls()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Main4Content"));
    content->resize(kWidth, kHeight);

    const ctl::Controls c = ctl::buildControls(content, kMain4Controls, int(std::size(kMain4Controls)),
        [](const ctl::Row&, QWidget* parent) -> QWidget* { return new OrderListBox(parent); });
    auto get = [&c](const char* name, int index = -1) { return c.byKey.value(ctl::key(name, index)); };
    msgText = qobject_cast<QLabel*>(get("msgText"));
    VersionText = qobject_cast<QLabel*>(get("VersionText"));
    SelectFolderButton = qobject_cast<QPushButton*>(get("SelectFolderButton"));
    Canvas3 = qobject_cast<ctl::CanvasControl*>(get("Canvas3"));
    OutputFolderText = qobject_cast<QLabel*>(get("OutputFolderText"));
    ADHOCBUTTON = qobject_cast<QPushButton*>(get("ADHOCBUTTON"));
    AddTextButton = qobject_cast<QPushButton*>(get("AddTextButton"));
    DeleteAllButton = qobject_cast<QPushButton*>(get("DeleteAllButton"));
    OrderBox = qobject_cast<OrderListBox*>(get("OrderBox"));
    TabPanel1 = qobject_cast<QTabWidget*>(get("TabPanel1"));
    NameField = qobject_cast<EditSelectAllTextArea*>(get("NameField"));
    DollarBox = qobject_cast<QCheckBox*>(get("DollarBox"));
    dollarField = qobject_cast<EditSelectAllField*>(get("dollarField"));
    PushButton1 = qobject_cast<QPushButton*>(get("PushButton1"));
    descField = qobject_cast<EditSelectAllTextArea*>(get("descField"));
    CostField = qobject_cast<EditSelectAllField*>(get("CostField"));
    StaticText5 = qobject_cast<QLabel*>(get("StaticText5"));
    ShippingField = qobject_cast<EditSelectAllField*>(get("ShippingField"));
    ShippingText = qobject_cast<QLabel*>(get("ShippingText"));
    TotalCostText = qobject_cast<QLabel*>(get("TotalCostText"));
    ImagePathText = qobject_cast<QLabel*>(get("ImagePathText"));
    htmlBox = qobject_cast<QCheckBox*>(get("htmlBox"));
    startnUmberfield = qobject_cast<EditNumField*>(get("startnUmberfield"));
    PCanvas = qobject_cast<ctl::CanvasControl*>(get("PCanvas"));
    DeleteBevelButton = qobject_cast<QToolButton*>(get("DeleteBevelButton"));
    DownBevelButton = qobject_cast<QToolButton*>(get("DownBevelButton"));
    LeftBevelButton = qobject_cast<QToolButton*>(get("LeftBevelButton"));
    RightBevelButton = qobject_cast<QToolButton*>(get("RightBevelButton"));
    UpBevelButton = qobject_cast<QToolButton*>(get("UpBevelButton"));
    ZCreateButton = qobject_cast<QPushButton*>(get("ZCreateButton"));
    for (const ctl::Row& row : kMain4Controls) {
        if (row.index < 0)
            continue;
        QWidget* w = get(row.name, row.index);
        if (qstrcmp(row.name, "StaticTextx") == 0)
            StaticTextx.insert(row.index, qobject_cast<QLabel*>(w));
        else if (qstrcmp(row.name, "GroupBoxx") == 0)
            GroupBoxx.insert(row.index, qobject_cast<QGroupBox*>(w));
        else if (qstrcmp(row.name, "Rectanglex") == 0)
            Rectanglex.insert(row.index, qobject_cast<ctl::RectangleControl*>(w));
    }
    // The labels drawn on the bevelled rectangles stay above them.
    StaticTextx.value(5)->raise();
    StaticTextx.value(6)->raise();

    Canvas3->setBackdrop(MISCcheck().scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    DeleteBevelButton->setIcon(iconOf(NAVdelete));
    DownBevelButton->setIcon(iconOf(NAVdown));
    LeftBevelButton->setIcon(iconOf(NAVleft));
    RightBevelButton->setIcon(iconOf(NAVright));
    UpBevelButton->setIcon(iconOf(NAVup));
    NameField->setLineWrapMode(QPlainTextEdit::NoWrap);

    // What a loaded or default project already holds shows from the start.
    htmlBox->setChecked(shoppingcart.CreateHTMLOnly);
    showOutputFolder();

    // Anchors: the content's own children as the table says while the window grows. On a short screen the tab panel
    // and the preview give up height, the list keeps its own, and the picture stays at the top of its frame.
    m_anchors = new ctl::ControlAnchors(content, QSize(kWidth, kHeight));
    m_anchors->allowShrinking(QSize(kWidth, kHeight - kShortBy));
    const QHash<QString, unsigned> whenShort = {
        { ctl::key("OrderBox", -1), ctl::Left | ctl::Top | ctl::Right },
        { ctl::key("TabPanel1", -1), ctl::Left | ctl::Top | ctl::Bottom },
        { ctl::key("GroupBoxx", 7), ctl::Top | ctl::Right | ctl::Bottom },
        { ctl::key("PCanvas", -1), ctl::TopRight },
    };
    for (const ctl::Row& row : kMain4Controls) {
        if (*row.parent == '\0') {
            const QString k = ctl::key(row.name, row.index);
            m_anchors->anchor(get(row.name, row.index), row.anchors, whenShort.value(k, row.anchors));
        }
    }
    // On the description page the description field gives the height up, and the rows below it move up with the
    // bottom of the panel.
    auto* panelAnchors = new ctl::ControlAnchors(TabPanel1, TabPanel1->size());
    panelAnchors->allowShrinking(TabPanel1->size() - QSize(0, kShortBy));
    for (const ctl::Row& row : kMain4Controls) {
        if (qstrcmp(row.parent, "TabPanel1.0") != 0)
            continue;
        const unsigned anchors = qstrcmp(row.name, "descField") == 0 ? ctl::Left | ctl::Top | ctl::Bottom
            : row.top > descField->geometry().top()                  ? ctl::BottomLeft
                                                                     : ctl::TopLeft;
        panelAnchors->anchor(get(row.name, row.index), anchors);
    }
    content->setMinimumSize(kWidth, kHeight - kShortBy);
    auto* scroll = new ContentScroll(this);
    scroll->setObjectName(QStringLiteral("Main4Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own: Tab goes from control to control in it
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);

    auto* hover = new ctl::HoverHelp(this, [this](const QString& text) { msgText->setText(text); });
    for (const auto& [control, text] : c.helpTexts)
        hover->add(control, text);

    // The unsaved-changes mark follows the edits. Every edit of the project starts with one of the user's keys,
    // clicks, turns of the wheel or drops, in this window or any other (a settings window's Save, a product button,
    // a field typed into), or is a project command that marks the project unchanged and says so itself. So the
    // project is compared with its saved form shortly after such an event, once for a burst of them, when the edit
    // it started is done; while nobody touches the program, nothing is compared.
    m_markCheck = new QTimer(this);
    m_markCheck->setObjectName(QStringLiteral("ChangesTimer"));
    m_markCheck->setSingleShot(true);
    m_markCheck->setInterval(50);
    connect(m_markCheck, &QTimer::timeout, this, &Main4::showProjectChanged);
    qApp->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(10000);
    Timer1->start();

    setMaximumSize(32000, 32000);
    resize(sizeHint());
}

void Main4::bindHandlers()
{
    connect(AddTextButton, &QPushButton::clicked, this, [this] { AddTextButton_Action(); });
    connect(DeleteAllButton, &QPushButton::clicked, this, [this] { DeleteAllButton_Action(); });
    OrderBox->cellClick = [this](int row, int column) { return OrderBox_CellClick(row, column); };
    OrderBox->selectionMoved = [this] { OrderBox_Change(); };
    connect(OrderBox, &QTableWidget::cellChanged, this, [this](int row, int column) { onCellChanged(row, column); });
    connect(dollarField, &QLineEdit::textChanged, this, [this] { dollarField_TextChange(); });
    connect(DollarBox, &QCheckBox::clicked, this, [this] { DollarBox_Action(); });
    connect(DeleteBevelButton, &QToolButton::clicked, this, [this] { DeleteBevelButton_Action(); });
    connect(DownBevelButton, &QToolButton::clicked, this, [this] { DownBevelButton_Action(); });
    connect(LeftBevelButton, &QToolButton::clicked, this, [this] { LeftBevelButton_Action(); });
    connect(RightBevelButton, &QToolButton::clicked, this, [this] { RightBevelButton_Action(); });
    connect(UpBevelButton, &QToolButton::clicked, this, [this] { UpBevelButton_Action(); });
    connect(SelectFolderButton, &QPushButton::clicked, this, [this] { SelectFolderButton_Action(); });
    connect(ZCreateButton, &QPushButton::clicked, this, [this] { ZCreateButton_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(ADHOCBUTTON, &QPushButton::clicked, this, [this] { ADHOCBUTTON_Action(); });
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* item) { Toolbar1_Action(item); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    // The "text files only" box and the setting it shows stay in step.
    connect(htmlBox, &QCheckBox::toggled, this, [](bool on) { shoppingcart.CreateHTMLOnly = on; });
    // So do the start number and its field: what is typed is the project's start number, saved with it.
    connect(startnUmberfield, &QLineEdit::textEdited, this,
        [](const QString& text) { prefs.StartNUmber = main4rules::startNumberFromText(text); });
    // The output folder's path is shortened to the width its line has.
    OutputFolderText->installEventFilter(this);
    // Leaving a product field or the list stores the edits.
    for (QWidget* w : std::initializer_list<QWidget*> { NameField, descField, CostField, ShippingField, OrderBox })
        w->installEventFilter(this);
    // A menu shortcut leaves no field, yet a command such as Save must see what was typed.
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget())) {
        for (QAction* item : bar->findChildren<QAction*>())
            item->installEventFilter(this);
    }
    // SetupBindings: the currency field and its label are enabled while "Show " is ticked.
    connect(DollarBox, &QCheckBox::toggled, this, [this](bool on) {
        dollarField->setEnabled(on);
        StaticTextx.value(1)->setEnabled(on);
    });
}

// ---- window events

void Main4::Event_Open()
{
    try {
        // The version shows from the start, not only once the window is first made active.
        Event_Activate();
        prefs.RollList.clear();
        // Where the user left it; the first time, in the middle of the screen. Either way no larger than the screen
        // holds (and, as every window, fitted with its frame once the window manager has framed it:
        // widgets/WindowPlacement.h).
        if (!restoreSizeAndPlace()) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->geometry();
                const int top = fw::cInt(area.height() / 2.0 - height() / 2.0);
                const int left = fw::cInt(area.width() / 2.0 - width() / 2.0);
                move(area.left() + left, area.top() + top);
            }
            keepOnScreen(QMargins());
        }
        ShippingField->setEnabled(prefs.indship);
        startnUmberfield->setText(QString::number(prefs.StartNUmber));
        SetShipColumn();
        prefs.products.clear();
        ReBuildOrderBox();
    } catch (...) {
        notifier().message(QStringLiteral("Error in Main4 open"));
    }
}

bool Main4::restoreSizeAndPlace()
{
    const QByteArray kept = QSettings().value(QLatin1String(kSizeAndPlace)).toByteArray();
    if (kept.isEmpty() || !restoreGeometry(kept))
        return false;
    // The screen it was on may be gone or smaller now: the window comes back onto the one it is nearest, no larger
    // than that screen holds.
    keepOnScreen(QMargins());
    return true;
}

void Main4::keepOnScreen(const QMargins& frame)
{
    if (isMaximized() || isFullScreen())
        return;
    const QRect framed = geometry().marginsAdded(frame);
    const QScreen* screen = screenNearest(framed);
    if (!screen)
        return;
    const QSize least = minimumSize().expandedTo(minimumSizeHint()).grownBy(frame);
    const QRect kept = fittedInto(framed, screen->availableGeometry(), least);
    if (kept != framed)
        setGeometry(kept.marginsRemoved(frame));
}

void Main4::keepSizeAndPlace() const
{
    QSettings().setValue(QLatin1String(kSizeAndPlace), saveGeometry());
}

void Main4::Event_Activate()
{
    VersionText->setText(QStringLiteral("Version ") + App.CurrentVersionKVR);
}

bool Main4::Event_KeyDown(int key, const QString& text)
{
    try {
        const int code = text.isEmpty() ? -1 : text.at(0).unicode();
        if (code == 29 || key == Qt::Key_Right)
            BevelRight();
        else if (code == 28 || key == Qt::Key_Left)
            BevelLeft();
        else if (code == 30 || key == Qt::Key_Up)
            BevelUp();
        else if (code == 31 || key == Qt::Key_Down)
            BevelDown();
    } catch (...) {
        notifier().message(QStringLiteral("Error in Main Keydown"));
    }
    return false;
}

void Main4::closeEvent(QCloseEvent* event)
{
    // Closing the main window quits; a changed project is offered for saving first, and Cancel keeps it open.
    if (!saveChangesFirst()) {
        event->ignore();
        return;
    }
    event->accept();
    keepSizeAndPlace();
    quitApplication();
}

void Main4::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
    QMainWindow::changeEvent(event);
}

void Main4::keyPressEvent(QKeyEvent* event)
{
    Event_KeyDown(event->key(), event->text());
    QMainWindow::keyPressEvent(event); // the key counts as not handled
}

bool Main4::eventFilter(QObject* watched, QEvent* event)
{
    // (The window's own events come here too: the window watches every object's events.)
    if (m_markCheck && mayEditProject(event->type()))
        m_markCheck->start();
    if (watched == OutputFolderText && event->type() == QEvent::Resize)
        showOutputFolder();
    if (event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (watched == OrderBox) {
            QWidget* now = QApplication::focusWidget();
            const bool intoOwnEditor = now && OrderBox->isAncestorOf(now);
            if (!intoOwnEditor && focus->reason() != Qt::PopupFocusReason)
                OrderBox_LostFocus();
        } else if (watched == NameField) {
            NameField_LostFocus();
        } else if (watched == descField) {
            descField_LostFocus();
        } else if (watched == CostField) {
            CostField_LostFocus();
        } else if (watched == ShippingField) {
            ShippingField_LostFocus();
        }
    } else if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) {
        UpdateOnLostFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- showing products

bool Main4::productIndexValid(int i) const
{
    return i >= 0 && i < prefs.products.size();
}

bool Main4::selectedRowHasName() const
{
    const int row = OrderBox->selectedRow();
    return row >= 0 && !OrderBox->cellText(row, OrderListBox::Name).isEmpty();
}

void Main4::SetShipColumn()
{
    try {
        const bool own = prefs.indship;
        OrderBox->setColumnWidths(own ? QStringLiteral("15%,60%,10%,15%") : QStringLiteral("15%,70%,15%"));
        ShippingField->setVisible(own);
        ShippingText->setVisible(own);
        StaticText5->setVisible(own);
        ShippingField->setEnabled(own);
    } catch (...) {
        notifier().message(QStringLiteral("error in setshipcolumn"));
    }
}

void Main4::ReBuildOrderBox()
{
    if (CreatingSite)
        return;
    OrderBox->finishEditing();
    m_rebuilding = true;
    try {
        OrderBox->clearSelection();
        OrderBox->setRowCount(0);
        const int count = int(prefs.products.size());
        auto cell = [](const QString& text, bool editable) {
            auto* item = new QTableWidgetItem(text);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (editable)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            return item;
        };
        for (int i = 0; i < count; ++i) {
            OrderBox->insertRow(i);
            OrderBox->setItem(i, OrderListBox::Name, cell(prefs.products.at(i).name, false));
            OrderBox->setItem(i, OrderListBox::Description, cell(productAt(i).description, false));
            OrderBox->setItem(i, OrderListBox::Shipping, cell(productAt(i).shipping(), true));
            OrderBox->setItem(i, OrderListBox::Cost, cell(productAt(i).price(), true));
            OrderBox->setItem(i, OrderListBox::Paths, cell(productAt(i).imagePath, false));
        }
        OrderBox->clearSelection();
        OrderBox->fitColumns();
    } catch (...) {
        notifier().message(QStringLiteral("Error on RebuildOrderBox"));
    }
    m_rebuilding = false;
}

QString Main4::fieldText(int which) const
{
    switch (which) {
    case 0:
        return NameField->toPlainText();
    case 1:
        return descField->toPlainText();
    case 2:
        return CostField->text();
    default:
        return ShippingField->text();
    }
}

void Main4::showFields(int i)
{
    const QString name = productAt(i).name;
    const QString desc = productAt(i).description;
    const QString cost = productAt(i).price();
    const QString ship = productAt(i).shipping();
    ShippingField->setText(ship);
    CostField->setText(cost);
    descField->setPlainText(desc);
    NameField->setPlainText(name);
    // What the fields now hold is what "unchanged" means for the next write-back.
    m_shown = Shown { i, fieldText(0), fieldText(1), fieldText(2), fieldText(3), false };
}

void Main4::setFieldsEmpty()
{
    m_shown = Shown {};
    descField->clear();
    NameField->clear();
    ShippingField->clear();
    CostField->clear();
}

void Main4::showTotals(int i)
{
    const QString ship = productAt(i).shipping();
    const QString cost = productAt(i).price();
    ShippingText->setText(main4rules::shippingPlusCostText(prefs.dollars, ship, cost));
    TotalCostText->setText(main4rules::totalCostText(prefs.dollars, ship, cost));
}

void Main4::showPreview(const QImage& picture)
{
    if (!picture.isNull()) {
        PCanvas->resize(picture.size());
        m_anchors->keepSizeOf(PCanvas);
    }
    PCanvas->setBackdrop(picture);
}

void Main4::GetInfo()
{
    showCurrentProduct(true);
}

void Main4::showCurrentProduct(bool focusDescription)
{
    if (CreatingSite || prefs.products.isEmpty())
        return;
    if (OrderBox->cellText(0, OrderListBox::Name).isEmpty())
        return;
    try {
        const int i = lb;
        const QString path = productAt(i).imagePath;
        // Edits still in the fields belong to the product they show, before another one is put there.
        commitFields(true);
        // A product without a picture to show: no preview, and the path line names the product's own picture
        // or none, never the one of the product shown before.
        auto showAsText = [this, i, focusDescription](const QString& pathLine) {
            PCanvas->setBackdrop(QImage());
            showFields(i);
            showTotals(i);
            ImagePathText->setText(pathLine);
            if (focusDescription)
                descField->setFocus();
        };
        if (path.isEmpty() || path == QLatin1String(" ")) {
            showAsText(QString());
            return;
        }
        msgText->setText(QStringLiteral("Creating Preview ...."));
        msgText->repaint();
        const int thumbHeight = fw::valInt(prefs.ThumbField);
        const QString file = PathCodec::toNative(path);
        // Upright as the camera took it; the product's own rotation is not shown in the preview. A named pipe or a
        // device is never opened (it would keep the window waiting for good), and the message says why.
        const QString notAFile = QFileInfo::exists(file) ? irregularFileReason(file) : QString();
        // In the screen's sRGB: shown as stored, an Adobe RGB or CMYK photo looks dull or in wrong colours. The size
        // comes from the header and no more is decoded than the preview shows (a preview of no size still tells whether
        // the picture can be read).
        const PictureFile source = notAFile.isEmpty() ? PictureFile::probe(file) : PictureFile();
        const QSize size = main4rules::previewSize(source.upright(), thumbHeight);
        const QImage picture
            = source.isPicture() ? readPictureInSrgb(source, size.isEmpty() ? QSize(1, 1) : size) : QImage();
        if (picture.isNull()) {
            notifier().message(notAFile.isEmpty()
                    ? QStringLiteral("Not an image file")
                    : QStringLiteral("Not an image file\n\n") + refusedFileMessage(file, notAFile));
            msgText->clear();
            showAsText(file);
            return;
        }
        const QImage preview
            = size.isEmpty() ? QImage() : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        showPreview(preview);
        msgText->clear();
        msgText->repaint();
        prefs.holdPic = preview;
        showFields(i);
        showTotals(i);
        ImagePathText->setText(file);
        if (focusDescription)
            descField->setFocus();
    } catch (...) {
        notifier().message(QStringLiteral("An error occurred GetInfo"));
    }
}

// ---- write-backs

int Main4::commitFields(bool removeShippingCommas)
{
    const int i = m_shown.index;
    if (!productIndexValid(i) || CreatingSite)
        return -1;
    bool changed = false;
    const QString name = fieldText(0);
    if (name != m_shown.name) {
        prefs.products[i].name = name;
        m_shown.name = name;
        changed = true;
    }
    const QString desc = fieldText(1);
    if (desc != m_shown.desc) {
        prefs.products[i].description = desc;
        m_shown.desc = desc;
        changed = true;
    }
    QString ship = fieldText(3);
    if (ship != m_shown.ship) {
        if (removeShippingCommas) {
            ship = main4rules::withoutCommas(ship);
            ShippingField->setText(ship);
        }
        productText::setTypedAmount(prefs.products[i], productText::OwnColumn::Shipping, ship);
        m_shown.ship = ship;
        changed = true;
    }
    const QString cost = fieldText(2);
    if (cost != m_shown.cost) {
        // The cost keeps its commas here.
        productText::setTypedAmount(prefs.products[i], productText::OwnColumn::Costs, cost);
        m_shown.cost = cost;
        m_shown.costTyped = true;
        changed = true;
    }
    if (!changed)
        return -1;
    // The product's row shows the new texts at once; the other rows show what they showed.
    if (listShowsProducts()) {
        m_rebuilding = true;
        OrderBox->item(i, OrderListBox::Name)->setText(prefs.products.at(i).name);
        OrderBox->item(i, OrderListBox::Description)->setText(prefs.products.at(i).description);
        OrderBox->item(i, OrderListBox::Cost)->setText(prefs.products.at(i).price());
        OrderBox->item(i, OrderListBox::Shipping)->setText(prefs.products.at(i).shipping());
        m_rebuilding = false;
    } else {
        ReBuildOrderBox();
    }
    return i;
}

bool Main4::listShowsProducts() const
{
    return OrderBox->rowCount() == prefs.products.size();
}

void Main4::UpdateProduct()
{
    if (CreatingSite)
        return;
    try {
        commitFields(false);
        OrderBox->selectOneRow(lb);
    } catch (...) {
        m_rebuilding = false;
        notifier().message(QStringLiteral(" An Error has occurred Update"));
    }
}

void Main4::UpdateOnLostFocus()
{
    if (CreatingSite)
        return;
    try {
        if (prefs.products.isEmpty()) {
            if (!descField->toPlainText().isEmpty())
                descField->clear();
            return;
        }
        const int i = m_shown.index;
        if (!productIndexValid(i))
            return;
        const int written = commitFields(true);
        showTotals(i);
        if (written >= 0)
            OrderBox->selectOneRow(i);
    } catch (...) {
        m_rebuilding = false;
        notifier().message(QStringLiteral("Error in lost focus costs"));
    }
}

void Main4::onCellChanged(int row, int column)
{
    if (m_rebuilding || (column != OrderListBox::Cost && column != OrderListBox::Shipping))
        return;
    if (row < 0 || row >= prefs.products.size())
        return;
    Product& product = prefs.products[row];
    const QString stored = column == OrderListBox::Cost ? product.price() : product.shipping();
    m_rebuilding = true;
    if (CreatingSite) {
        OrderBox->item(row, column)->setText(stored); // nothing changes a product during a build
        m_rebuilding = false;
        return;
    }
    // An edit in place is stored as soon as the cell is left, commas taken out as a click would. The cell then shows
    // the product's price or shipping (a joined text typed there sets the own options' amounts too).
    QString value = main4rules::withoutCommas(OrderBox->cellText(row, column));
    if (stored != value) {
        productText::setTypedAmount(product,
            column == OrderListBox::Cost ? productText::OwnColumn::Costs : productText::OwnColumn::Shipping, value);
        value = column == OrderListBox::Cost ? product.price() : product.shipping();
    }
    OrderBox->item(row, column)->setText(value);
    m_rebuilding = false;
    if (stored == value)
        return;
    if (row == m_shown.index) {
        if (column == OrderListBox::Cost) {
            CostField->setText(value);
            m_shown.cost = value;
            m_shown.costTyped = false;
        } else {
            ShippingField->setText(value);
            m_shown.ship = value;
        }
        showTotals(row);
    }
}

// ---- list handlers

bool Main4::OrderBox_CellClick(int row, int column)
{
    (void)column;
    if (CreatingSite)
        return true; // the list stays as it is while a build runs
    try {
        if (prefs.products.isEmpty() || prefs.products.at(0).name.isEmpty())
            return false;
        OrderBox->finishEditing();
        storeShownProduct();
        if (row < 0 || row >= prefs.products.size())
            return false;
        lb = row;
        if (!listShowsProducts())
            ReBuildOrderBox();
        OrderBox->selectOneRow(row);
        GetInfo();
    } catch (...) {
        m_rebuilding = false;
        notifier().message(QStringLiteral("Error in shipping costs"));
    }
    return false;
}

void Main4::storeShownProduct()
{
    // The product the fields show takes what was typed; a cost the user typed loses its commas now.
    const int i = m_shown.index;
    commitFields(true);
    if (productIndexValid(i) && m_shown.index == i && m_shown.costTyped) {
        const QString cost = main4rules::withoutCommas(prefs.products.at(i).price());
        prefs.products[i].setPrice(cost);
        CostField->setText(cost);
        m_shown.cost = cost;
    }
}

void Main4::OrderBox_Change()
{
    // The highlighted row is the current product, whichever way it was reached: the fields show it, and the
    // product buttons act on the product the user sees.
    if (m_rebuilding || CreatingSite)
        return;
    const int row = OrderBox->selectedRow();
    if (!productIndexValid(row))
        return;
    if (row == m_shown.index) {
        lb = row;
        return;
    }
    try {
        storeShownProduct();
        lb = row;
        showCurrentProduct(false); // the keys go on moving through the list
    } catch (...) {
        m_rebuilding = false;
        notifier().message(QStringLiteral("Error in shipping costs"));
    }
}

void Main4::OrderBox_LostFocus()
{
    if (CreatingSite)
        return;
    try {
        if (!selectedRowHasName())
            return;
        const int noted = OrderBox->selectedRow();
        UpdateProduct();
        lb = noted;
        OrderBox->selectOneRow(lb);
        if (m_shown.index != lb)
            GetInfo();
    } catch (...) {
        notifier().message(QStringLiteral("Error in list lost focus"));
    }
}

void Main4::dollarField_TextChange()
{
    prefs.dollars = dollarField->text();
    if (productIndexValid(lb)) {
        try {
            showTotals(lb);
        } catch (...) {
        }
    }
}

void Main4::DollarBox_Action()
{
    prefs.dollars = DollarBox->isChecked() ? dollarField->text() : QString();
}

void Main4::AddTextButton_Action()
{
    if (CreatingSite)
        return;
    showAddTextWindow();
}

void Main4::DeleteAllButton_Action()
{
    if (CreatingSite)
        return;
    try {
        if (prefs.products.isEmpty())
            return;
        // No is the default: Return or a slip of the key keeps the products (there is no undo).
        if (notifier().ask(
                QStringLiteral("Delete all the products in the list?"), { Notifier::Answer::No, Notifier::Answer::Yes })
            != Notifier::Answer::Yes)
            return;
        prefs.products.clear();
        clearProductFields();
        OrderBox->viewport()->update();
    } catch (...) {
        m_rebuilding = false;
        notifier().message(QStringLiteral("Error in DeleteOptionBevelButton"));
    }
}

// ---- product buttons

// The product buttons act on the selected product once the fields are written to it; they do nothing while the
// site is made or when the selected row holds no product.
void Main4::onSelectedProduct(const QString& failure, const std::function<void()>& action)
{
    if (CreatingSite || !selectedRowHasName())
        return;
    try {
        UpdateProduct();
        action();
    } catch (...) {
        notifier().message(failure);
    }
}

void Main4::BevelRight()
{
    onSelectedProduct(QStringLiteral("Error in RightBevelButton"), [this] {
        lb += 1;
        if (lb >= prefs.products.size())
            lb = 0;
        OrderBox->selectOneRow(lb);
        GetInfo();
    });
}

void Main4::BevelLeft()
{
    onSelectedProduct(QStringLiteral("Error in leftBevelButton"), [this] {
        lb -= 1;
        if (lb < 0 || lb >= prefs.products.size())
            lb = int(prefs.products.size()) - 1;
        OrderBox->selectOneRow(lb);
        GetInfo();
    });
}

void Main4::swapProducts(int a, int b)
{
    if (!productIndexValid(a) || !productIndexValid(b))
        throw StepFailure("product index");
    prefs.products.swapItemsAt(a, b);
    if (m_shown.index == a)
        m_shown.index = b;
    else if (m_shown.index == b)
        m_shown.index = a;
}

// Moves the selected product one row up (step -1) or down (step +1) in the order.
void Main4::moveSelectedProduct(int step, const QString& failure)
{
    onSelectedProduct(failure, [this, step] {
        const int k = OrderBox->selectedRow();
        lb = k;
        const bool canMove = step < 0 ? k > 0 : k >= 0 && k < prefs.products.size() - 1;
        if (!canMove)
            return;
        swapProducts(k, k + step);
        ReBuildOrderBox();
        OrderBox->selectOneRow(k + step);
        lb = k + step;
    });
}

void Main4::BevelUp()
{
    moveSelectedProduct(-1, QStringLiteral("Error in upBevelButton"));
}

void Main4::BevelDown()
{
    moveSelectedProduct(+1, QStringLiteral("Error in DownBevelButton"));
}

void Main4::BevelDelete()
{
    onSelectedProduct(QStringLiteral("Error in DeleteBevelButton"), [this] {
        const int k = OrderBox->selectedRow();
        lb = k;
        if (!productIndexValid(k))
            return;
        m_shown = Shown {}; // the fields show the product that goes
        prefs.products.removeAt(k);
        ReBuildOrderBox();
        if (prefs.products.isEmpty()) {
            setFieldsEmpty();
            PCanvas->setBackdrop(QImage());
            return;
        }
        const int next = k <= 1 ? 0 : k - 1;
        OrderBox->selectOneRow(next);
        lb = next;
        GetInfo();
    });
}

// ---- products replaced by the project commands

void Main4::productsReplaced()
{
    if (CreatingSite)
        return;
    lb = 0;
    setFieldsEmpty();
    ReBuildOrderBox();
    if (prefs.products.isEmpty()) {
        showNoProduct();
        return;
    }
    OrderBox->selectOneRow(0);
    GetInfo();
}

void Main4::firstProductShown()
{
    if (CreatingSite)
        return;
    if (lb == 0 && m_shown.index == 0 && OrderBox->rowCount() == prefs.products.size()) {
        OrderBox->selectOneRow(0);
        return;
    }
    productsReplaced();
}

void Main4::showProduct(int index)
{
    if (CreatingSite)
        return;
    ReBuildOrderBox();
    if (!productIndexValid(index)) {
        OrderBox->selectOneRow(-1);
        return;
    }
    lb = index;
    OrderBox->selectOneRow(index);
    GetInfo();
}

void Main4::clearProductFields()
{
    if (CreatingSite)
        return;
    lb = 0;
    m_rebuilding = true;
    OrderBox->setRowCount(0);
    m_rebuilding = false;
    showNoProduct();
}

void Main4::showNoProduct()
{
    PCanvas->setBackdrop(QImage());
    setFieldsEmpty();
    ShippingText->clear();
    TotalCostText->clear();
    ImagePathText->clear();
}

void Main4::showOutputFolder()
{
    // The path itself, not only a mark, so that the user sees where Create will write; the middle of a long path
    // gives way, the whole path is its tool tip.
    const QString folder = prefs.outputFolder.isEmpty() ? QString() : PathCodec::toNative(prefs.outputFolder);
    Canvas3->setVisible(!folder.isEmpty());
    OutputFolderText->setText(
        OutputFolderText->fontMetrics().elidedText(folder, Qt::ElideMiddle, OutputFolderText->width()));
    OutputFolderText->setToolTip(folder);
}

void Main4::showProjectSettings()
{
    // The controls that show a project setting show the project now in hand (they are filled when the window
    // opens, and a project loaded later brings its own values).
    startnUmberfield->setText(QString::number(prefs.StartNUmber));
    htmlBox->setChecked(shoppingcart.CreateHTMLOnly);
    SetShipColumn();
    showOutputFolder();
}

void Main4::showCreateHTMLOnly(bool on)
{
    htmlBox->setChecked(on);
}

// ---- output folder, Create, image, ad hoc

void Main4::SelectFolderButton_Action()
{
    if (CreatingSite)
        return;
    try {
        const QString chosen = fileChoosers().chooseFolder(
            QStringLiteral("Select your output folder"), QStringLiteral("Select"), prefs.defaultOutFolder);
        if (chosen.isEmpty())
            return;
        prefs.outputFolder = Prefs::GetFullPath(chosen);
        showOutputFolder();
    } catch (...) {
        notifier().message(QStringLiteral("Error in outbox"));
    }
}

void Main4::ZCreateButton_Action()
{
    if (CreatingSite)
        return; // one build at a time
    try {
        // The fields' edits belong to the project that is copied and built.
        UpdateOnLostFocus();
        const QString folder = prefs.outputFolder.isEmpty() ? QString() : PathCodec::toNative(prefs.outputFolder);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            notifier().message(QStringLiteral("Please select an output folder"));
            SelectFolderButton->click();
            return;
        }
        // The output folder is opened once, here, and held to the end of the build: its checks, the project copy and
        // every file of the build reach it through this one descriptor, whatever stands at its path meanwhile (the
        // user's own link to it is followed now, once).
        QString reason;
        const std::shared_ptr<const OutputFolder> output = OutputFolder::open(folder, false, &reason);
        if (!output) {
            notifier().message(QStringLiteral("Error on Creation: the output folder \"%1\" %2.").arg(folder, reason));
            return;
        }
        if (!acceptOutputFolder(liveProject(), output))
            return;
        showLocalViewingWarningOnce();
        CreatingSite = true;
        PrefsSaveAllXML1(true, output.get());
        // The text-files-only box and the start number field are the project's; the build itself (createSite, the
        // road kestrix-devtool takes too) leaves the project as it was.
        shoppingcart.CreateHTMLOnly = htmlBox->isChecked();
        const QString startText = startnUmberfield->text();
        prefs.StartNUmber = main4rules::startNumberFromText(startText);
        if (main4rules::startNumberReplaced(startText))
            startnUmberfield->setText(QStringLiteral("1"));
        hideMain1();
        Progress& progress = showBuildProgress();
        const bool built = runSiteBuild(progress, output);
        // The progress window's Cancel reached the build through the window itself (Progress::cancelRequested).
        const bool cancelled = progress.cancelRequested();
        if (!cancelled && built)
            ShowMainIndexPage();
        CreatingSite = false;
        hideBuildProgress();
    } catch (...) {
        notifier().message(QStringLiteral("Error making all"));
        CreatingSite = false;
        hideBuildProgress();
    }
}

void Main4::ShowMainIndexPage()
{
    try {
        hideBuildProgress();
        const QString name = prefs.FileIndexName + prefs.filesuffix;
        const QString folder = prefs.outputFolder.isEmpty() ? QString() : PathCodec::toNative(prefs.outputFolder);
        if (folder.isEmpty() || !QFileInfo(folder).isDir() || !PathCodec::isSafeComponent(name))
            throw StepFailure("index page");
        const QString file = PathCodec::join(folder, name);
        hideMain1();
        FileMeta::setCreatorType(file, prefs.indexcreator, prefs.indextype1);
        if (!QFileInfo(file).isFile())
            throw StepFailure("index page");
        launchOrTell(QUrl::fromLocalFile(file)); // the site is made; a browser that does not start is told apart
    } catch (...) {
        notifier().message(QStringLiteral("Error on Index Page Creation"));
        hideBuildProgress();
    }
}

void Main4::PushButton1_Action()
{
    if (CreatingSite)
        return;
    try {
        if (!selectedRowHasName())
            return;
        int i = lb;
        if (!productIndexValid(i))
            i = 0;
        const QString current = productAt(i).imagePath;
        const QString trimmed = fw::trim(current);
        const QString startFolder
            = trimmed.isEmpty() ? prefs.defaultInFolder : PathCodec::parentPath(PathCodec::toNative(trimmed));
        // The same picture kinds as the add-products window's Select Image.
        const QString chosen
            = fileChoosers().chooseOpenFile(QStringLiteral("Select the new image to use for this product"), startFolder,
                FileTypes::nameFilters(AddText::imageKinds()));
        if (chosen.isEmpty())
            return;
        prefs.products[i].imagePath = Prefs::GetFullPath(chosen);
        ReBuildOrderBox();
        OrderBox->selectOneRow(lb);
        GetInfo();
    } catch (...) {
        notifier().message(QStringLiteral("Error on Change image"));
    }
}

void Main4::ADHOCBUTTON_Action()
{
    openAdHocWindow();
}

// ---- toolbar and timer

void Main4::Toolbar1_Action(QAction* item)
{
    if (!item || CreatingSite)
        return;
    try {
        // What is typed in the fields belongs to the project that is saved or replaced.
        UpdateOnLostFocus();
        const QString name = item->objectName();
        // New and Load go the File menu's way, with its question whether to save the changes first.
        if (fw::equals(name, QStringLiteral("ToolItemNew"))) {
            closeSitePropertiesWindow();
            projectNew();
        } else if (fw::equals(name, QStringLiteral("ToolItemSave"))) {
            projectSave();
        } else if (fw::equals(name, QStringLiteral("ToolItemLoad"))) {
            closeSitePropertiesWindow();
            projectLoad();
        } else if (fw::equals(name, QStringLiteral("ToolItemoptions"))) {
            openSitePropertiesWindow();
        } else if (fw::equals(name, QStringLiteral("ToolItemjavascript"))) {
            openJavaScriptWindow();
        } else if (fw::equals(name, QStringLiteral("ToolItemshipping"))) {
            openShippingWindow();
        } else if (fw::equals(name, QStringLiteral("ToolItemhelp"))) {
            openHelpWindow();
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error in Toolbar1.action"));
    }
}

void Main4::showProjectChanged()
{
    // What is typed in the fields is a change before it is stored, when the field is left.
    const bool typed = productIndexValid(m_shown.index)
        && (fieldText(0) != m_shown.name || fieldText(1) != m_shown.desc || fieldText(2) != m_shown.cost
            || fieldText(3) != m_shown.ship);
    setWindowModified(typed || projectChanged());
}

void Main4::Timer1_Action()
{
    try {
        if (main4rules::updatePromptWanted(AppPaths::userDataFile(QStringLiteral("AutoUpdate"))))
            openUpdatePrompt();
    } catch (...) {
    }
    Timer1->stop();
}

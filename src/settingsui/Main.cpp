#include "settingsui/Main.h"

#include "settingsui/MainLayout.h"
#include "settingsui/MainSettings.h"
#include "settingsui/WindowParts.h"

#include "model/Prefs.h"
#include "model/Resources.h"
#include "orderscripts/OrderTables.h"
#include "model/ShoppingCart.h"
#include "platform/PictureScaling.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "project/CartSettingsTable.h"
#include "project/PrefsSettings.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/PreprocessSnippets.h"
#include "widgets/ColourSwatch.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// What a name left empty takes: the factory value of its setting.
QString factoryPageText(const char* tag)
{
    return factoryValue(prefsSettingRows(), QLatin1String(tag));
}
QString factoryCartText(const char* tag)
{
    return factoryValue(cartSettingsTable(), QLatin1String(tag));
}

QPointer<Main>& theWindow()
{
    static QPointer<Main> window;
    return window;
}

struct CategoryRow {
    const char* text;
    int page; // 0: a heading
};

// The category list: three headings, each followed by its categories, and "Templates / Logo" on its own.
const CategoryRow kCategories[] = {
    { "Cart Setup", 0 },
    { "Order Processing", 1 },
    { "Cart Details", 2 },
    { "Cart options 1", 3 },
    { "Cart options 2", 4 },
    { "Cart options 3", 5 },
    { "Discounts/Coupons", 22 },
    { "Billing", 6 },
    { "Shipping", 7 },
    { "Simple Login", 8 },
    { "Email a Friend", 21 },
    // The order scripts insert orders into the database, so its page has a row of its own.
    { "MYSQL Insert", 20 },
    { "Advanced", 9 },
    { "HTML Setup", 0 },
    { "Themes", 10 },
    { "Page Properties", 11 },
    { "Meta tags", 12 },
    { "Tables", 13 },
    { "Fonts", 14 },
    { "CSS setup", 15 },
    { "Image options", 16 },
    { "Text Setup", 0 },
    { "Above Text", 17 },
    { "Below Text", 18 },
    { "Templates / Logo", 19 },
};

bool isHeading(const CategoryRow& row)
{
    return row.page == 0;
}

} // namespace

int Main::pageOfRow(const QString& text)
{
    for (const CategoryRow& row : kCategories) {
        if (fw::equals(QString::fromLatin1(row.text), text))
            return row.page;
    }
    return 0;
}

QString Main::rowOfPage(int page)
{
    for (const CategoryRow& row : kCategories) {
        if (row.page == page && page > 0)
            return QString::fromLatin1(row.text);
    }
    return {};
}

Main& Main::showWindow()
{
    return showOnly(theWindow(), [] { return new Main; });
}

Main* Main::ifOpen()
{
    return theWindow().data();
}

void Main::closeIfOpen()
{
    if (theWindow())
        theWindow()->discard();
}

Main::Main()
    : SettingsWindow(QStringLiteral("Main"))
{
    // No close box: the window is left through Save, Cancel or Ctrl+W (a window-manager close is Ctrl+W).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("Format HTML and Cart Options"), Sizing::Fixed, mainlayout::kWindowSize);
    makeControls();
    ListBox1_Open();
    connectHandlers();
    Event_Open();
    showPageNumber(rememberedPage(0) + 1);
}

Main::~Main() = default;

void Main::makeControls()
{
    int frameCount = 0;
    const ctl::Row* frame = mainlayout::frameRows(frameCount);
    ctl::Controls all = ctl::buildControlsAt(this, QPoint(0, 0), frame, frameCount);

    TabPanel1 = pageStack();
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(QRect(mainlayout::kPageOrigin, mainlayout::kPageSize));
    for (const mainlayout::Page& page : mainlayout::pages()) {
        QWidget* content = addPage(mainlayout::kPageSize);
        const ctl::Controls made = ctl::buildControlsAt(content, mainlayout::kPageOrigin, page.rows, page.count);
        for (auto it = made.byKey.cbegin(); it != made.byKey.cend(); ++it)
            all.byKey.insert(it.key(), it.value());
        all.helpTexts += made.helpTexts;
    }
    // The window has no help line: a control's hover text shows while the mouse rests on it.
    for (const auto& [control, help] : std::as_const(all.helpTexts))
        control->setToolTip(help);

    ListBox1 = new QTreeWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 28, 139, 516);
    ListBox1->setColumnCount(1);
    ListBox1->setHeaderLabels({ QStringLiteral("Options") });
    ListBox1->header()->setSectionsClickable(false);
    ListBox1->setRootIsDecorated(true);
    ListBox1->setIndentation(10);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setDragEnabled(false);
    ctl::makeOneTabStop(*ListBox1);
    QFont listFont = ListBox1->font();
    listFont.setPixelSize(11);
    ListBox1->setFont(listFont);

    const auto get = [&all](const QString& key) { return all.byKey.value(key); };
#define KESTRIX_MAIN_TAKE(type, name) name = qobject_cast<type*>(get(QStringLiteral(#name)));
    KESTRIX_MAIN_CONTROLS(KESTRIX_MAIN_TAKE)
#undef KESTRIX_MAIN_TAKE
    for (auto it = all.byKey.cbegin(); it != all.byKey.cend(); ++it) {
        const QVariant index = it.value()->property("index");
        if (!index.isValid())
            continue;
        const QString name = it.value()->objectName();
        const int i = index.toInt();
        if (name == QLatin1String("StaticTextX"))
            StaticTextX.insert(i, qobject_cast<QLabel*>(it.value()));
        else if (name == QLatin1String("GroupBoxX"))
            GroupBoxX.insert(i, qobject_cast<QGroupBox*>(it.value()));
        else if (name == QLatin1String("fBI") && i < int(fBI.size()))
            fBI[size_t(i)] = qobject_cast<QCheckBox*>(it.value());
        else if (name == QLatin1String("fSI") && i < int(fSI.size()))
            fSI[size_t(i)] = qobject_cast<QCheckBox*>(it.value());
        else if (name == QLatin1String("StripeText") && i < 2)
            StripeText[size_t(i)] = qobject_cast<QLabel*>(it.value());
        else if (name == QLatin1String("StripeColorBox") && i < 2)
            StripeColorBox[size_t(i)] = qobject_cast<ColourSwatch*>(it.value());
    }

    // States as the window is made, before the settings are shown.
    Rectangle7->setBorderWidth(1);
    Rectangle6->setBorderWidth(1);
    CreatedCanvas->setBackdrop(wcreated());
    pTbBdrPop->setCurrentIndex(2);
    fNumberAlbumImg->setCurrentIndex(7);
    pTmbAlnPop->setCurrentIndex(1);

    // The title band: white bold italic text on blue.
    Rectangle8->setBorderWidth(1);
    QPalette onBlue = SubMenuText->palette();
    onBlue.setColor(QPalette::WindowText, Qt::white);
    SubMenuText->setPalette(onBlue);
    StartNumberField->setMaxLength(9);
    for (QPushButton* b : { SelectBI, ReleaseBI, SelectSI, ReleaseSI })
        b->setFocusPolicy(Qt::NoFocus);
    // The statements that make the tables the order script fills, for the merchant to copy.
    EditField1->setPlainText(fw::lineEndsToLF(OrderTables::customersTable()));
    EditField2->setPlainText(fw::lineEndsToLF(OrderTables::ordersTable()));

    settings::Form& bound = installForm(all);
    bound.bind(mainsettings::bindings().data(), int(mainsettings::bindings().size()));
    for (const QRadioButton* radio : processorRadios())
        bound.track(radio->objectName(), settings::Link::Check);
    for (const char* menu : { "CellPadPop", "CellSpacePop", "fNumberAlbumImg" })
        bound.track(QString::fromLatin1(menu), settings::Link::Index);
    bound.bindEnabling(mainsettings::enablingPairs().data(), int(mainsettings::enablingPairs().size()));
}

std::array<QRadioButton*, 12> Main::processorRadios() const
{
    return { oRadioNone, oRadioPaypal, oRadioASPemail, oRadioPHPemail, oRadioPHPPrint, oRadioECHO, oRadioAuthorizenet,
        oRadioFormmail, oRadioVerisign, oRadio2Checkout, oRadioGoogle, oRadioPaypalPro };
}

void Main::ListBox1_Open()
{
    QTreeWidgetItem* heading = nullptr;
    for (const CategoryRow& row : kCategories) {
        const QString text = QString::fromLatin1(row.text);
        if (isHeading(row)) {
            heading = new QTreeWidgetItem(ListBox1, { text });
            heading->setBackground(0, QColor(0xBF, 0xBF, 0xBF));
            continue;
        }
        // "Templates / Logo" stands on its own after the last heading's categories.
        const bool own = row.page == 19;
        auto* item = own ? new QTreeWidgetItem(ListBox1, { text }) : new QTreeWidgetItem(heading, { text });
        item->setData(0, Qt::UserRole, row.page);
    }
    ListBox1->expandAll();
}

void Main::showPageNumber(int page)
{
    if (rowOfPage(page).isEmpty())
        return;
    showPage(page - 1);
    markPage(page); // also when the page was already shown
}

void Main::markPage(int page)
{
    const QString text = rowOfPage(page);
    if (text.isEmpty())
        return;
    const QList<QTreeWidgetItem*> found = ListBox1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        ListBox1->setCurrentItem(found.first());
    SubMenuText->setText(text);
}

void Main::ListBox1_CellClick(QTreeWidgetItem* row)
{
    if (!row)
        return;
    const QString text = row->text(0);
    SubMenuText->setText(text);
    const int page = pageOfRow(text);
    if (page > 0)
        showPage(page - 1);
}

void Main::connectHandlers()
{
    connect(CancelButton1, &QPushButton::clicked, this, &Main::CancelButton1_Action);
    connect(SaveButton1, &QPushButton::clicked, this, &Main::SaveButton1_Action);
    // Only a click turns the page; moving the selection with the keyboard does not.
    connect(ListBox1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ListBox1_CellClick(row); });
    // Whatever turns the page (a click, a refused Save showing its field), the list and the bar follow.
    connect(this, &SettingsWindow::pageShown, this, [this](int index) { markPage(index + 1); });

    const std::pair<QPushButton*, void (*)()> openers[] = {
        { oButtonPayPal, &openPayPalWindow },
        { oButtonFormmail, &openFormMailWindow },
        { oButtonASPemail, &openASPEmailWindow },
        { oButtonPHPemail, &openPHPEmailWindow },
        { oButtonVerisign, &openVeriSignWindow },
        { oButtonAuthorizenet, &openAuthorizeNetWindow },
        { oButtonECHO, &openECHOWindow },
        { oButtonPHPprint, &openPHPPrintWindow },
        { PushButton3, &openTwoCheckoutWindow },
        { PushButton10, &openGoogleCheckoutWindow },
        { PushButton11, &openPayPalProWindow },
        { PushButton2, &openDiscountWindow },
        { PushButton12, &openCouponWindow },
        { PushButton1, &openFormVerificationWindow },
        { PushButton4, &openTaxExemptionWindow },
        { fPreProcessbutton, &openPreprocessingWindow },
    };
    for (const auto& [button, open] : openers)
        connect(button, &QPushButton::clicked, this, open);

    connect(SelectBI, &QPushButton::clicked, this, &Main::SelectBI_Action);
    connect(ReleaseBI, &QPushButton::clicked, this, &Main::ReleaseBI_Action);
    connect(SelectSI, &QPushButton::clicked, this, &Main::SelectSI_Action);
    connect(ReleaseSI, &QPushButton::clicked, this, &Main::ReleaseSI_Action);
    connect(PushButton5, &QPushButton::clicked, this, &Main::PushButton5_Action);
    connect(PushButton6, &QPushButton::clicked, this, &Main::PushButton5_Action);
    connect(scdescPop, &QComboBox::currentIndexChanged, this, &Main::scdescPop_Change);
    connect(fShowImageinCartAdvanced, &QRadioButton::clicked, this, &Main::fShowImageinCartAdvanced_Action);
    connect(fphploginbox, &QCheckBox::clicked, this, &Main::fphploginbox_Action);
    connect(PushButton8, &QPushButton::clicked, this, &Main::PushButton8_Action);
    connect(PushButton9, &QPushButton::clicked, this, &Main::PushButton9_Action);

    // Look pages
    connect(PushButton7, &QPushButton::clicked, this, &openButtonThemeWindow);
    connect(fWatermarkButton, &QPushButton::clicked, this, &openWatermarkEditor);
    connect(ABButton, &QPushButton::clicked, this, &openIndexPageTextsWindow);
    connect(CustomButton, &QPushButton::clicked, this, &openCustomLogoWindow);
    const std::tuple<QPushButton*, ColourSwatch*, const char*> choosers[] = {
        { BGButton, Rectangle1, "Pick a Background color" },
        { TCButton, Rectangle2, "Pick a text color" },
        { LinkButton, Rectangle3, "Pick a Link Color" },
        { VlinkButton, Rectangle4, "Pick a Visited Link Color" },
        { ALinkButton, Rectangle5, "Pick a Active Link Color" },
        { Tchoose, TBGRect, "pick a color" },
        { TitleBGButton, TitleBGrect, "pick a color" },
        { CellBGButton, Rectangle7, "pick a color" },
        { pThemeBlankButton, pThemeBlankRect, "pick a color" },
        { pThemeTotalButton, pThemeTotalRect, "pick a color" },
    };
    for (const auto& [button, swatch, prompt] : choosers) {
        const QString text = QString::fromLatin1(prompt);
        ColourSwatch* const target = swatch; // a structured binding is no variable a lambda can capture
        connect(button, &QPushButton::clicked, this, [this, target, text] { chooseColour(target, text); });
        // A click on a swatch presses its button; the table background's swatch takes no clicks.
        if (swatch != TBGRect)
            connect(swatch, &ColourSwatch::clicked, button, &QPushButton::click);
    }
    for (ColourSwatch* stripe : StripeColorBox)
        connect(stripe, &ColourSwatch::clicked, this,
            [this, stripe] { chooseColour(stripe, QStringLiteral("pick a color")); });
    connect(HexCodeField, &QLineEdit::textEdited, this, [this] { m_hexEdited = true; });
    connect(HexCodeField, &QLineEdit::editingFinished, this, &Main::HexCodeField_LostFocus);
    connect(BGImageButton, &QPushButton::clicked, this, &Main::BGImageButton_Action);
    connect(RemoveButton, &QPushButton::clicked, this, &Main::RemoveButton_Action);
    connect(CustomTemplateButton, &QPushButton::clicked, this, &Main::CustomTemplateButton_Action);
    connect(pcustomBox, &QRadioButton::clicked, this, &Main::pcustomBox_Action);
    connect(pLogoPop, &QComboBox::activated, this, &Main::pLogoPop_Change);
    connect(fCSSselect, &QPushButton::clicked, this, &Main::fCSSselect_Action);
    connect(fCSSrefresh, &QPushButton::clicked, this, &Main::fCSSrefresh_Action);
    for (QComboBox* menu : { CSSapop, CSSbPop, CSSdpop })
        connect(menu, &QComboBox::activated, this, &Main::CSSpop_Change);
}

void Main::Event_Open()
{
    placeOverMainWindow(*this);

    // The class pop-ups offer the classes of the local style sheet and the classes stored, so that the load can
    // show the stored ones.
    m_cssFile = m_loadedCssFile = shoppingcart.CSSPath;
    m_cssStyles = m_loadedCssStyles = shoppingcart.CSSstyles;
    fillCssPopups({ shoppingcart.CssA, shoppingcart.CssB, shoppingcart.CssD });

    form().load();
    // Rows the table cannot express: the processor choice is loaded from its code alone (the flags follow it),
    // the billing and shipping boxes carry the captions the checkout page uses, and the tax rate is shown trimmed.
    const int code = prefs.SelectedProcessType;
    processorRadios()[size_t(code >= 0 && code <= 11 ? code : 0)]->setChecked(true);
    for (size_t i = 1; i < fBI.size(); ++i)
        fBI[i]->setText(shoppingcart.BIText[i]);
    for (size_t i = 1; i < fSI.size(); ++i)
        fSI[i]->setText(shoppingcart.SIText[i]);
    fSalesValue->setText(fw::trim(prefs.SalesValue));
    const auto showCellSize = [](QComboBox* menu, const QString& stored) {
        const int index = fw::equals(stored, QStringLiteral("none")) ? 0 : fw::valInt(stored);
        if (index >= 0 && index < menu->count())
            menu->setCurrentIndex(index);
    };
    showCellSize(CellPadPop, prefs.CellPad);
    showCellSize(CellSpacePop, prefs.CellSpace);
    if (const int index = prefs.NumberAlbumImg / 4 - 1; index >= 0 && index < fNumberAlbumImg->count())
        fNumberAlbumImg->setCurrentIndex(index);
    // The template choice is settled from the Basic setting alone.
    (prefs.BasicBox ? pBasicBox : pcustomBox)->setChecked(true);
    applyCssClasses();
    HexCodeField->setText(prefs.BGColor);
    form().rememberShown();

    // What the window fills in by itself is no stored value yet: Save stores it, Cancel leaves the setting alone.
    if (prefs.FileIndexName.isEmpty())
        IndexFileField->setText(factoryPageText("Index_File_Name"));
    if (prefs.AfileIndexName.isEmpty())
        albumfilefield->setText(QStringLiteral("album"));
    if (fw::trim(shoppingcart.CookieName).isEmpty())
        fCookieName->setText(factoryCartText("CookieName"));
    if (fw::trim(shoppingcart.CookiePath).isEmpty())
        fCookiePath->setText(factoryCartText("CookiePath"));
    // The login runs only in PHP pages.
    if (fphploginbox->isChecked())
        fphploginbox_Action();

    if (prefs.ThumbField.isEmpty())
        pThumbField->setText(QStringLiteral("125"));
    if (prefs.ImgHeightSize.isEmpty())
        ImgHeightSizeField->setText(QStringLiteral("600"));

    StaticTextX.value(15)->hide();
    albumfilefield->hide();
    scdescPop_Change();
    // The previews; a stored path that cannot be found is said once and kept. Opening opens no other window.
    showLogo(pLogoPop->currentIndex(), prefs.CustomLogoCanvas);
    showPreview();
    if (!pBGImagePath->text().isEmpty())
        CreateBGImage(pBGImagePath->text());
    if (pcustomBox->isChecked() && !pCustomPathField->text().isEmpty()
        && !QFileInfo(Prefs::GetFullPath(pCustomPathField->text())).isFile())
        notifier().message(QStringLiteral("An Error on Custom. Make Sure the file exists"));
}

CheckoutSwitches Main::checkoutSwitches() const
{
    CheckoutSwitches switches;
    for (size_t i = 0; i < fBI.size(); ++i)
        switches.BI[i] = fBI[i]->isChecked();
    for (size_t i = 0; i < fSI.size(); ++i)
        switches.SI[i] = fSI[i]->isChecked();
    return switches;
}

void Main::setProcessorNone()
{
    oRadioNone->setChecked(true);
}

void Main::CancelButton1_Action()
{
    discard();
}

void Main::SaveButton1_Action()
{
    save();
}

void Main::SelectBI_Action()
{
    for (QCheckBox* box : fBI)
        box->setChecked(true);
}

void Main::ReleaseBI_Action()
{
    for (QCheckBox* box : fBI)
        box->setChecked(false);
}

void Main::SelectSI_Action()
{
    for (QCheckBox* box : fSI)
        box->setChecked(true);
    fSISameBI->setChecked(true);
}

void Main::ReleaseSI_Action()
{
    for (QCheckBox* box : fSI)
        box->setChecked(false);
    fSISameBI->setChecked(false);
}

void Main::PushButton5_Action()
{
    // The billing and shipping window shows the boxes as they stand here (through the checkout switches call);
    // its own Save stores them.
    openBillingShippingWindow();
}

void Main::scdescPop_Change()
{
    SCdescCustomText->setEnabled(fw::startsWith(scdescPop->currentText(), QStringLiteral("Custom")));
}

void Main::fShowImageinCartAdvanced_Action()
{
    fShowImageinCartURL->setEnabled(fShowImageinCartAdvanced->isChecked());
}

void Main::fphploginbox_Action()
{
    // The login is PHP code, so the pages must be PHP pages. Turning the login off changes no control; Save takes
    // the login code out of the pre-processing text.
    if (fphploginbox->isChecked() && IndexSuffix->currentIndex() != 3)
        IndexSuffix->setCurrentIndex(3);
}

void Main::PushButton8_Action()
{
    const QString folder = fileChoosers().chooseFolder(QStringLiteral("Select a folder"),
        QStringLiteral("Select a new IN  folder"), m_defaultInFolder.value_or(prefs.defaultInFolder));
    if (!folder.isEmpty())
        m_defaultInFolder = folder;
}

void Main::PushButton9_Action()
{
    const QString folder = fileChoosers().chooseFolder(QStringLiteral("Select a folder"),
        QStringLiteral("Select a new OUT folder"), m_defaultOutFolder.value_or(prefs.defaultOutFolder));
    if (!folder.isEmpty())
        m_defaultOutFolder = folder;
}

std::optional<settings::Refusal> Main::checkSave()
{
    HexCodeField_LostFocus(); // a colour typed and not yet taken
    if (fCSSBox->isChecked() && fCSSURL->text().isEmpty())
        return settings::Refusal {
            QStringLiteral("Please enter the URL to your CSS page or disable the CSS support option."), fCSSURL
        };
    if (auto refusal = form().check())
        return refusal;
    if (fphploginbox->isChecked() && !fw::equals(IndexSuffix->currentText(), QStringLiteral(".php")))
        return settings::Refusal { QStringLiteral("HTML filename Suffix: with Simple Login on, the pages must end "
                                                  "in .php, so that the web server runs the login."),
            IndexSuffix };
    return std::nullopt;
}

void Main::storeSettings()
{
    // The login code in the pre-processing text is made with the password stored before this Save.
    const QString oldLogin = PreprocessSnippets::login(liveProject());
    const bool loginChanged = form().changed(fphploginbox) || form().changed(fphploginpass);

    form().store();

    // The processor: the flag of the chosen radio and its code, together.
    bool processorChanged = false;
    for (const QRadioButton* radio : processorRadios())
        processorChanged = processorChanged || form().changed(radio);
    if (processorChanged) {
        const std::array<QRadioButton*, 12> radios = processorRadios();
        int code = 0;
        for (size_t i = 0; i < radios.size(); ++i) {
            if (radios[i]->isChecked()) {
                code = int(i);
                break;
            }
        }
        prefs.SelectedProcessType = code;
        setProcessorFlagsFromCode(code);
    }

    // Prices carry the currency sign only while "Include the" is ticked; the typed sign is kept either way.
    if (form().changed(CheckBox4) || form().changed(dollarfield))
        prefs.dollars = CheckBox4->isChecked() ? dollarfield->text() : QString();

    // Names left empty take their defaults; a cookie name or path of blanks counts as empty.
    if (form().changed(IndexFileField) && prefs.FileIndexName.isEmpty())
        prefs.FileIndexName = factoryPageText("Index_File_Name");
    if (form().changed(albumfilefield) && prefs.AfileIndexName.isEmpty())
        prefs.AfileIndexName = QStringLiteral("album");
    if (form().changed(fCookieName) && fw::trim(shoppingcart.CookieName).isEmpty())
        shoppingcart.CookieName = factoryCartText("CookieName");
    if (form().changed(fCookiePath) && fw::trim(shoppingcart.CookiePath).isEmpty())
        shoppingcart.CookiePath = factoryCartText("CookiePath");

    // The simple login lives in the pre-processing text: it goes in when the login is on and the text is empty,
    // follows a new password while the text is still the login code, and comes out when the login is turned off.
    if (loginChanged) {
        const bool isLoginCode = shoppingcart.PreprocessingText == oldLogin;
        if (!shoppingcart.PHPlogin) {
            if (isLoginCode)
                shoppingcart.PreprocessingText.clear();
        } else if (fw::trim(shoppingcart.PreprocessingText).isEmpty() || isLoginCode) {
            shoppingcart.PreprocessingText = PreprocessSnippets::login(liveProject());
        }
    }

    // Cell sizes keep the item's text ("4  "); "none" is stored as no size.
    const auto cellSize
        = [](const QComboBox* menu) { return menu->currentIndex() == 0 ? QString() : menu->currentText(); };
    if (form().changed(CellPadPop))
        prefs.CellPad = cellSize(CellPadPop);
    if (form().changed(CellSpacePop))
        prefs.CellSpace = cellSize(CellSpacePop);
    if (form().changed(fNumberAlbumImg))
        prefs.NumberAlbumImg = fw::valInt(fNumberAlbumImg->currentText());
    if (m_cssFile != m_loadedCssFile && QFileInfo(m_cssFile).isFile())
        shoppingcart.CSSPath = m_cssFile;
    if (m_cssStyles != m_loadedCssStyles)
        shoppingcart.CSSstyles = m_cssStyles;

    if (m_defaultInFolder)
        prefs.defaultInFolder = *m_defaultInFolder;
    if (m_defaultOutFolder)
        prefs.defaultOutFolder = *m_defaultOutFolder;
}

// ---- colours and the page preview

void Main::chooseColour(ColourSwatch* swatch, const QString& prompt)
{
    const std::optional<QColor> chosen = colourChooser().choose(prompt, swatch->colour());
    if (!chosen)
        return;
    swatch->setColourText(ColourSwatch::textFromColour(*chosen));
    if (swatch == Rectangle1)
        HexCodeField->setText(swatch->colourText());
    showPreview();
}

void Main::HexCodeField_LostFocus()
{
    if (!m_hexEdited)
        return;
    m_hexEdited = false;
    const QString text = ColourSwatch::textFromColour(ColourSwatch::colourFromText(HexCodeField->text()));
    Rectangle1->setColourText(text);
    HexCodeField->setText(text);
    showPreview();
}

void Main::showPreview()
{
    Rectangle6->setColourText(Rectangle1->colourText());
    Rectangle6->setVisible(pBGImagePath->text().isEmpty());
    const std::pair<QLabel*, ColourSwatch*> samples[] = {
        { BGText, Rectangle2 },
        { BGLinkText, Rectangle3 },
        { BGVlinkText, Rectangle4 },
        { BGALinkText, Rectangle5 },
    };
    for (const auto& [label, swatch] : samples) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, swatch->colour());
        label->setPalette(palette);
    }
}

QImage Main::tiled(const QImage& picture, const QSize& area)
{
    QImage tile(area, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    if (picture.isNull())
        return tile;
    QPainter painter(&tile);
    for (int x = 0; x <= area.width(); x += picture.width()) {
        for (int y = 0; y <= area.height(); y += picture.height())
            painter.drawImage(QPoint(x, y), picture);
    }
    return tile;
}

bool Main::CreateBGImage(const QString& path)
{
    BGCanvas->setBackdrop(QImage());
    Rectangle6->hide();
    const QString file = Prefs::GetFullPath(path);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        notifier().message(QStringLiteral("Error in CreateBGImage"));
        return false;
    }
    const PictureFile source = PictureFile::probe(file);
    const QImage picture = source.decode();
    if (picture.isNull()) {
        notifier().message(pictureFailure(QStringLiteral("Not an image file"), source));
        return false;
    }
    BGCanvas->setBackdrop(tiled(picture, BGCanvas->size()));
    return true;
}

void Main::BGImageButton_Action()
{
    // Asked again as often as the file chosen is no picture; cancelling changes nothing.
    for (;;) {
        const QString file = fileChoosers().chooseOpenFile(QStringLiteral("Select a background image"),
            QFileInfo(Prefs::GetFullPath(pBGImagePath->text())).absolutePath(),
            { QStringLiteral("Pictures (*.jpg *.jpeg *.jpe *.gif)") });
        if (file.isEmpty())
            return;
        const PictureFile source = PictureFile::probe(file);
        const QImage picture = source.decode();
        if (picture.isNull()) {
            notifier().message(pictureFailure(QStringLiteral("Not an image file"), source));
            continue;
        }
        BGCanvas->setBackdrop(tiled(picture, BGCanvas->size()));
        pBGImagePath->setText(Prefs::GetFullPath(file));
        showPreview();
        return;
    }
}

void Main::RemoveButton_Action()
{
    BGCanvas->setBackdrop(QImage());
    pBGImagePath->clear();
    showPreview();
}

// ---- logo and template

void Main::showLogo(int mode, const QImage& custom)
{
    CreatedCanvas->setVisible(mode != 1);
    // A custom logo that is not made yet shows the built-in badge; nothing stores the badge as the custom logo.
    CreatedCanvas->setBackdrop(mode == 2 && !custom.isNull() ? custom : wcreated());
}

void Main::pLogoPop_Change()
{
    const int mode = pLogoPop->currentIndex();
    if (mode == 2 && prefs.CustomLogoCanvas.isNull())
        openCustomLogoWindow();
    showLogo(mode, prefs.CustomLogoCanvas);
}

void Main::setLogoPreview(int mode, const QImage& picture)
{
    {
        const QSignalBlocker hold(pLogoPop);
        pLogoPop->setCurrentIndex(std::clamp(mode, 0, 2));
    }
    showLogo(pLogoPop->currentIndex(), picture);
}

void Main::CustomTemplateButton_Action()
{
    const QString file = fileChoosers().chooseOpenFile(QStringLiteral("Select your template file"),
        QFileInfo(Prefs::GetFullPath(pCustomPathField->text())).absolutePath(), {});
    if (file.isEmpty())
        return; // the choice stays as it was
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        notifier().message(QStringLiteral("An Error on Custom. Make Sure the file exists"));
        pBasicBox->setChecked(true);
        return;
    }
    // The file just chosen is checked; the build cuts the template it names.
    if (!PageTemplate::accepts(PageTemplate::cut(PageTemplate::decodeText(f.readAll())))) {
        notifier().message(
            QStringLiteral("The Custom file did not include the correct tags. See the readme for help."));
        pBasicBox->setChecked(true);
        return;
    }
    pCustomPathField->setText(Prefs::GetFullPath(file));
    pcustomBox->setChecked(true);
}

void Main::pcustomBox_Action()
{
    if (!pCustomPathField->text().isEmpty())
        return;
    CustomTemplateButton_Action();
    // Custom needs a template file; without one the choice goes back to Basic.
    if (pCustomPathField->text().isEmpty())
        pBasicBox->setChecked(true);
}

// ---- style sheet classes

QString Main::ParseCSS(const QString& styleSheet)
{
    QString styles;
    QString rest = styleSheet;
    const qsizetype rules = styleSheet.count(QLatin1Char('{'));
    for (qsizetype rule = 0; rule < rules; ++rule) {
        const qsizetype open = rest.indexOf(QLatin1Char('{'));
        QString selectors = fw::trim(open < 0 ? rest : rest.left(open));
        // Only what follows the last comment's end belongs to the selectors.
        for (qsizetype end = selectors.indexOf(QLatin1String("*/")); end >= 0;
             end = selectors.indexOf(QLatin1String("*/")))
            selectors = fw::trim(selectors.mid(end + 2));
        if (!selectors.isEmpty()) {
            for (const QString& part : selectors.split(QLatin1Char(','))) {
                QString name = fw::trim(part);
                if (name.contains(QLatin1String("/*")))
                    continue;
                if (name.startsWith(QLatin1Char('.')))
                    name.remove(0, 1);
                styles += QLatin1Char(':') + name;
            }
        }
        const qsizetype close = rest.indexOf(QLatin1Char('}'));
        rest = fw::trim(close < 0 ? rest : rest.mid(close + 1));
    }
    return styles;
}

namespace {

bool isClassSet(const QString& name)
{
    return !name.isEmpty() && !fw::equals(name, QStringLiteral("none"));
}

} // namespace

void Main::fillCssPopups(const QStringList& chosen)
{
    QStringList names;
    bool read = false;
    QFile sheet(m_cssFile);
    if (!m_cssFile.isEmpty() && sheet.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(sheet.readAll());
        if (!text.isEmpty()) {
            m_cssStyles = ParseCSS(text);
            names = m_cssStyles.split(QLatin1Char(':')); // the first field is empty: "no class"
            read = true;
        }
    }
    if (!read)
        names = { QStringLiteral("none") };
    const std::array<QComboBox*, 3> menus { CSSapop, CSSbPop, CSSdpop };
    for (size_t i = 0; i < menus.size(); ++i) {
        QComboBox* menu = menus[i];
        const QSignalBlocker hold(menu);
        menu->clear();
        menu->addItems(names);
        // A stored class the style sheet does not name (or no style sheet read) stays an item, so Save keeps it.
        const QString wanted = chosen.value(int(i));
        int at = -1;
        for (int n = 0; n < menu->count(); ++n) {
            if (fw::equals(menu->itemText(n), wanted)) {
                at = n;
                break;
            }
        }
        if (at < 0 && isClassSet(wanted)) {
            menu->addItem(wanted);
            at = menu->count() - 1;
        }
        menu->setCurrentIndex(std::max(at, 0));
    }
}

void Main::applyCssClasses()
{
    const std::pair<QComboBox*, std::array<QWidget*, 7>> groups[] = {
        { CSSapop, { pHB, pHI, pHU, pHFr, pHA, pHS, pHFt } },
        { CSSbPop, { pFB, pFI, pFU, pFFr, pFA, pFS, pFFt } },
        { CSSdpop, { pRB, pRI, pRU, pRFr, pRA, pRS, pRFt } },
    };
    for (const auto& [menu, controls] : groups) {
        const bool byClass = isClassSet(menu->currentText());
        for (QWidget* c : controls)
            c->setEnabled(!byClass);
    }
}

void Main::LoadCSS()
{
    fillCssPopups({ CSSapop->currentText(), CSSbPop->currentText(), CSSdpop->currentText() });
    applyCssClasses();
}

void Main::CSSpop_Change()
{
    applyCssClasses();
}

void Main::fCSSselect_Action()
{
    const QString file = fileChoosers().chooseOpenFile(QStringLiteral("Select a css file"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), { QStringLiteral("CSS (*.css)") });
    if (file.isEmpty())
        return;
    m_cssFile = file;
    LoadCSS();
}

void Main::fCSSrefresh_Action()
{
    LoadCSS();
}

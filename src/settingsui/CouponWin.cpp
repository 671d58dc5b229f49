/*
 * Edits a coupon list held in memory, together with four site settings tied to form controls. The
 * constructor builds the controls from a table, fetches them by name, connects them, and then
 * loads the settings and the stored list. The list view shows m_list itself, while the entry
 * fields hold a separate copy: choosing a row copies it into them, and nothing typed there reaches
 * the list before Save or New. Coupon files are written through CreateCoupon alone, which must
 * succeed before "Close and Save" stores the settings or "Create Coupon File" goes on to the cart
 * pages.
 */
#include "settingsui/CouponWin.h"

#include "coupons/CouponFiles.h"
#include "model/FileTypes.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "generator/CartPageSet.h"
#include "sitekit/ProjectSettings.h"
#include "widgets/FileChoosers.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QUrl>

namespace {

using ctl::Font;
using ctl::Kind;

// A row that names a parent is placed from that parent's corner: namefield at 86, 28 in GroupBox1,
// itself at 20, 440, stands at about 106, 468 in the window. The names are also the keys used by
// kBindings and by the get calls in the constructor, so a renamed control must be renamed there
// too. Both radio buttons have GroupBox1 as parent, which is what makes Qt treat them as one
// choice.
const ctl::Row kControls[] = {
    { Kind::CheckBox, "UsingCouponsBox", -1, "", 20, 14, 480, 22,
        "Enable Coupons (check this to allow coupons in your site)", Font::System, 0, ctl::Bold, ctl::TopLeft,
        nullptr },
    { Kind::PushButton, "LoadCoupontxtbutton", -1, "", 594, 12, 180, 26, "Load Coupon.txt file", Font::System, 0, 0,
        ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText2", -1, "", 20, 46, 754, 52,
        "You can have the coupons be for one site or for all. For one site leave the name as coupon.txt; for coupons "
        "shared by several sites enter the path of the file on the server, such as /usr/local/coupon.txt. Coupons "
        "can be added at any time without remaking the site: edit that file, or for one site the list at the end of "
        "coupon.php.",
        Font::System, 0, ctl::WordWrap, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText6", -1, "", 20, 108, 180, 22, "Text to show user", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::PlainLine, "couponTextField", -1, "", 206, 108, 538, 22, "Enter any coupons below for further savings",
        Font::System, 0, 0, ctl::TopLeft, "This is the text that the user sees before entering a coupon" },
    { Kind::Label, "StaticText7", -1, "", 20, 136, 180, 22, "Button Text", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PlainLine, "couponButtonField", -1, "", 206, 136, 538, 22, "Redeem Coupon", Font::System, 0, 0,
        ctl::TopLeft, "This is the text to go on the button to redeem a coupon" },
    { Kind::Label, "StaticText1", -1, "", 20, 164, 180, 22, "File Name and Location", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::PlainLine, "couponPathField", -1, "", 206, 164, 538, 22, "coupon.txt", Font::System, 0, 0, ctl::TopLeft,
        "This is the file name for the coupon.txt file." },
    { Kind::Custom, "Listbox1", -1, "", 20, 198, 754, 234, "", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::GroupBox, "GroupBox1", -1, "", 20, 440, 754, 100, "Add / Delete Coupons", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    // Inside the group box, measured from its corner.
    { Kind::Label, "StaticText3", -1, "GroupBox1", 12, 28, 70, 22, "Name", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PlainLine, "namefield", -1, "GroupBox1", 86, 28, 278, 22, "", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText5", -1, "GroupBox1", 476, 28, 110, 22, "Expiration", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::PlainLine, "expirationField", -1, "GroupBox1", 590, 28, 149, 22, "", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticText4", -1, "GroupBox1", 12, 64, 70, 22, "Value", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PlainLine, "valuefield", -1, "GroupBox1", 86, 64, 59, 22, "", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::RadioButton, "AmoutRadio", -1, "GroupBox1", 156, 64, 150, 22, "amount off total", Font::System, 0,
        ctl::Checked, ctl::TopLeft, "For example this might be $5 off total order" },
    { Kind::RadioButton, "PercentRadio", -1, "GroupBox1", 310, 64, 190, 22, "Percentage off of total", Font::System, 0,
        0, ctl::TopLeft, "For example this might be 5% off total order" },
    { Kind::PushButton, "deletebutton", -1, "GroupBox1", 506, 62, 74, 26, "Delete", Font::System, 0, 0, ctl::TopLeft,
        "Delete the current coupon" },
    { Kind::PushButton, "NewButton1", -1, "GroupBox1", 586, 62, 74, 26, "New", Font::System, 0, 0, ctl::TopLeft,
        "Add a new coupon" },
    { Kind::PushButton, "SaveButton1", -1, "GroupBox1", 666, 62, 74, 26, "Save", Font::System, 0, 0, ctl::TopLeft,
        "Save the current coupon" },
    { Kind::PushButton, "cancelButton", -1, "", 20, 558, 100, 28, "Cancel", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "msgtext", -1, "", 130, 554, 324, 34, "", Font::System, 0, ctl::WordWrap, ctl::TopLeft, nullptr },
    { Kind::PushButton, "CreateButton", -1, "", 470, 558, 160, 28, "Create Coupon File", Font::System, 0, 0,
        ctl::TopLeft, nullptr },
    { Kind::PushButton, "CloseButton12", -1, "", 640, 558, 134, 28, "Close and Save", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
};

// The four settings; the window stores them only with "Close and Save".
const settings::Binding kBindings[] = {
    { "UsingCouponsBox", &shoppingcart.CouponsEnabled, settings::Link::Check },
    { "couponButtonField", &shoppingcart.CouponsButtontext, settings::Link::Text },
    { "couponPathField", &shoppingcart.couponsPath, settings::Link::Text },
    { "couponTextField", &shoppingcart.CouponsText, settings::Link::Text },
};

// Holds the one open window. QPointer turns null by itself when the window is destroyed, so after
// a close the next caller finds null here and not a dangling pointer.
QPointer<CouponWin>& theWindow()
{
    static QPointer<CouponWin> window;
    return window;
}

} // namespace

// The order matters: controls must exist before they are bound and fetched, and the expiry mask
// and the connections are in place before the first values are loaded at the end.
CouponWin::CouponWin(QWidget* parent)
    : SettingsWindow(QStringLiteral("CouponWin"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The places in kControls are plain numbers chosen within this size. CloseButton12, for
    // example, ends at 640 + 134 = 774 across and 558 + 28 = 586 down; a control moved beyond 800
    // by 600 would be cut off.
    setUpWindow(QStringLiteral("Coupon Control"), Sizing::Fixed, QSize(800, 600));

    // The callback makes the widget for rows of kind Custom. Listbox1 is the only such row, so the
    // row argument is ignored; a second Custom row would need a test on it.
    const ctl::Controls controls
        = ctl::buildControls(this, kControls, int(std::size(kControls)), [this](const ctl::Row&, QWidget* parent) {
              auto* view = new QTableView(parent);
              // A view does not own its model: m_list stays a member of the window, and what the
              // list changes shows here through the model's signals.
              view->setModel(&m_list);
              view->setSelectionMode(QAbstractItemView::SingleSelection);
              view->setSelectionBehavior(QAbstractItemView::SelectRows);
              // Cells cannot be edited in place, so a coupon changes only by way of the fields and
              // the Save button.
              view->setEditTriggers(QAbstractItemView::NoEditTriggers);
              view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
              view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
              view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
              view->verticalHeader()->hide();
              return view;
          });
    // Only the four controls in kBindings belong to the form. The coupon entry fields are left
    // out, so typing in them does not touch a project setting.
    installForm(controls).bind(kBindings);

    UsingCouponsBox = controls.get<QCheckBox>(QStringLiteral("UsingCouponsBox"));
    LoadCoupontxtbutton = controls.get<QPushButton>(QStringLiteral("LoadCoupontxtbutton"));
    StaticText2 = controls.get<QLabel>(QStringLiteral("StaticText2"));
    couponTextField = controls.get<QLineEdit>(QStringLiteral("couponTextField"));
    couponButtonField = controls.get<QLineEdit>(QStringLiteral("couponButtonField"));
    couponPathField = controls.get<QLineEdit>(QStringLiteral("couponPathField"));
    Listbox1 = controls.get<QTableView>(QStringLiteral("Listbox1"));
    GroupBox1 = controls.get<QGroupBox>(QStringLiteral("GroupBox1"));
    namefield = controls.get<QLineEdit>(QStringLiteral("namefield"));
    expirationField = controls.get<QLineEdit>(QStringLiteral("expirationField"));
    valuefield = controls.get<QLineEdit>(QStringLiteral("valuefield"));
    AmoutRadio = controls.get<QRadioButton>(QStringLiteral("AmoutRadio"));
    PercentRadio = controls.get<QRadioButton>(QStringLiteral("PercentRadio"));
    deletebutton = controls.get<QPushButton>(QStringLiteral("deletebutton"));
    NewButton1 = controls.get<QPushButton>(QStringLiteral("NewButton1"));
    SaveButton1 = controls.get<QPushButton>(QStringLiteral("SaveButton1"));
    cancelButton = controls.get<QPushButton>(QStringLiteral("cancelButton"));
    msgtext = controls.get<QLabel>(QStringLiteral("msgtext"));
    CreateButton = controls.get<QPushButton>(QStringLiteral("CreateButton"));
    CloseButton12 = controls.get<QPushButton>(QStringLiteral("CloseButton12"));
    for (const auto& [control, help] : controls.helpTexts)
        control->setToolTip(help);

    // No button answers Return here.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // The mask admits digits only and keeps the slashes in place. With a mask set, Qt returns the
    // separators even when no digit is typed, so an emptied field reads "//" and not an empty
    // string.
    expirationField->setInputMask(QStringLiteral("99/99/9999"));

    connect(Listbox1, &QTableView::clicked, this,
        [this](const QModelIndex& index) { Listbox1_CellClick(index.row(), index.column()); });
    // A coupon chosen with the arrow keys is shown in the fields as a clicked one is, so that Save writes what the
    // fields show into the row they show.
    ctl::makeOneTabStop(
        *Listbox1, [this](const QModelIndex& index) { Listbox1_CellClick(index.row(), index.column()); });
    connect(SaveButton1, &QPushButton::clicked, this, &CouponWin::SaveButton1_Action);
    connect(NewButton1, &QPushButton::clicked, this, &CouponWin::NewButton1_Action);
    connect(cancelButton, &QPushButton::clicked, this, &CouponWin::cancelButton_Action);
    connect(CloseButton12, &QPushButton::clicked, this, &CouponWin::CloseButton12_Action);
    connect(CreateButton, &QPushButton::clicked, this, &CouponWin::CreateButton_Action);
    connect(LoadCoupontxtbutton, &QPushButton::clicked, this, &CouponWin::LoadCoupontxtbutton_Action);
    connect(deletebutton, &QPushButton::clicked, this, &CouponWin::deletebutton_Action);

    // Today's date goes in as the starting expiry, after the mask is set so that it is laid out by
    // it. Loading the list afterwards does not fill the fields; they wait for a row to be chosen.
    expirationField_Open();
    Event_Open();
}

// The factory passed along runs without a parent, and theWindow() is handed over by reference so
// that the new window can be remembered there.
CouponWin& CouponWin::showWindow()
{
    return SettingsWindow::showOnly(theWindow(), [] { return new CouponWin; });
}

// Gives null when no window is open, so callers must test the result; unlike showWindow, it
// creates nothing.
CouponWin* CouponWin::instanceIfOpen()
{
    return theWindow().data();
}

// Settings come from the project and coupons from the shared list file. When that file cannot be
// read, LoadCoupon is skipped and the list stays as it was constructed.
void CouponWin::Event_Open()
{
    form().load();
    QString text;
    if (CouponFiles::readList(CouponFiles::listPath(), &text))
        LoadCoupon(text);
}

void CouponWin::expirationField_Open()
{
    expirationField->setText(CouponList::today());
}

// The view selects whole rows, one at a time, so the first entry is the only one. The -1 for no
// selection is passed on unchanged by Save and Delete.
int CouponWin::selectedRow() const
{
    const QModelIndexList rows = Listbox1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A negative row, the result of a save that was not carried out, leaves the present selection
// alone.
void CouponWin::selectRow(int row)
{
    if (row >= 0)
        Listbox1->selectRow(row);
}

// Builds a coupon from the fields exactly as they stand, without checking them. The values follow
// the member order of Coupon: code, type, value, expiry. Whatever is not "amount off" counts as a
// percentage.
Coupon CouponWin::editedCoupon() const
{
    return { namefield->text(), AmoutRadio->isChecked() ? CouponType::AmountOff : CouponType::PercentOff,
        valuefield->text(), expirationField->text() };
}

// Copies the row into the entry fields; the column plays no part because rows are selected whole.
// The range test also turns away the -1 that an invalid index gives.
void CouponWin::Listbox1_CellClick(int row, int column)
{
    Q_UNUSED(column)
    if (row < 0 || row >= m_list.coupons().size())
        return;
    const Coupon& coupon = m_list.coupons().at(row);
    namefield->setText(coupon.code);
    // Checking one button unchecks the other, since they form one exclusive group; that is why
    // neither branch clears its counterpart.
    if (coupon.type == CouponType::AmountOff)
        AmoutRadio->setChecked(true);
    else
        PercentRadio->setChecked(true);
    valuefield->setText(coupon.value);
    expirationField->setText(coupon.expiry);
    noteExpiry(coupon);
}

// Sets the message area either way, so the note about an expired coupon disappears as soon as a
// valid one is shown or saved.
void CouponWin::noteExpiry(const Coupon& coupon)
{
    msgtext->setText(CouponList::expiredAlready(coupon, QDate::currentDate())
            ? QString::fromLatin1(CouponList::kExpiredNote)
            : QString());
}

// The fields are read before the list is changed, because a change in the list may move the
// selection. The row that saveCoupon returns is then selected, so that a further Save goes to the
// same coupon.
void CouponWin::SaveButton1_Action()
{
    const Coupon coupon = editedCoupon();
    const int row = m_list.saveCoupon(selectedRow(), coupon);
    selectRow(row);
    if (row >= 0)
        noteExpiry(coupon);
}

// Adds the fields' content as a further row, whatever row is selected. The new row is not selected
// here, unlike after Save.
void CouponWin::NewButton1_Action()
{
    const Coupon coupon = editedCoupon();
    if (m_list.appendCoupon(coupon) >= 0)
        noteExpiry(coupon);
}

void CouponWin::deletebutton_Action()
{
    m_list.deleteCoupon(selectedRow());
}

// Replaces the list in the window with one from a chosen file. The coupon files themselves stay
// untouched until CreateCoupon runs, so Cancel still drops the loaded list.
void CouponWin::LoadCoupontxtbutton_Action()
{
    const QString path = fileChoosers().chooseOpenFile(
        QStringLiteral("Load Coupon.txt file"), QString(), FileTypes::nameFilters(FileTypes::All()));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // A file that exists but cannot be read gives an empty list.
    QString text;
    CouponFiles::readList(path, &text);
    LoadCoupon(text);
}

void CouponWin::LoadCoupon(const QString& text)
{
    m_list.loadText(text);
}

// Each check returns before anything is written, so a refused list leaves the existing files as
// they are.
bool CouponWin::CreateCoupon()
{
    // Filled on the first run and kept from then on; until then OutputFolder() returns an empty
    // string.
    if (m_outputFolder.isEmpty())
        m_outputFolder = CouponFiles::folder();
    if (couponPathField->text().isEmpty())
        couponPathField->setText(CouponFiles::listLocation(QString()));
    // A coupon loaded with a date the store cannot read would be refused from the start: the merchant corrects it
    // first.
    const QString unwritable = m_list.unwritable();
    // The text from unwritable() is the message for the merchant itself; an empty one means that
    // no coupon stands in the way.
    if (!unwritable.isEmpty()) {
        notifier().message(unwritable);
        return false;
    }
    // The path is taken from the field, not from shoppingcart.couponsPath, since the setting may
    // not be stored yet.
    return CouponFiles::CreateCoupon(liveProject(), m_outputFolder, couponPathField->text(), m_list);
}

void CouponWin::cancelButton_Action()
{
    discard();
}

// The files come first and the settings second: were save() called before, a failed write would
// leave the settings stored without the list that goes with them.
void CouponWin::CloseButton12_Action()
{
    // A list that could not be written stays in the window, so nothing is lost; the user may try again or cancel.
    if (!CreateCoupon())
        return;
    save();
}

void CouponWin::CreateButton_Action()
{
    // The pages go into the output folder: without one there is nowhere to put them, and nothing is written.
    if (prefs.outputFolder.isEmpty()) {
        notifier().message(QStringLiteral("Please select an output folder"));
        return;
    }
    // Besides writing the coupon files, this sets m_outputFolder and fills an empty path field,
    // and the steps below read both.
    if (!CreateCoupon())
        return;
    // The pages are written with the settings as stored; the coupon script carries the window's path field.
    if (!writeCartPageSet(CouponFiles::listLocation(couponPathField->text())))
        return;
    // Opens the folder that received the coupon files, which is held apart from
    // prefs.outputFolder, the one tested above.
    launchOrTell(QUrl::fromLocalFile(m_outputFolder));
}

/*
 * Fills an editable list of tax regions from two project texts, lets the user add, remove, reorder
 * and mark rows, and on Save turns the list back into project texts. The tree widget itself holds
 * the working data: setRegions and appendRow fill it and regions() reads it out. The fields and
 * boxes below the list show the current row and write into it, so the current item decides where
 * an edit goes. m_listChanged records that the list was touched, and storeSettings looks at it
 * before making the texts anew. m_showing and the signal blockers keep the list and the boxes from
 * answering each other's updates.
 */
#include "settingsui/SalesWin.h"

#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using ctl::Font;
using ctl::Kind;

// The numbers must follow the header labels set in the constructor and the { name, code } list in
// appendRow, which fills columns 0 and 1 by position.
enum Column { NameColumn = 0, CodeColumn = 1, TaxColumn = 2, DefaultColumn = 3 };

// Five labels share the name "StaticTextx" and are told apart by their index, 0 to 4, so a lookup
// needs name and index together. The positions belong to a window of 547 by 298.
const ctl::Row kControls[] = {
    { Kind::PopupMenu, "StatePopup", -1, "", 133, 6, 397, 24, "None;USA States;Canada Provinces", Font::Small, 0, 0,
        ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextx", 0, "", 13, 10, 110, 20, "Load Default Set", Font::Small, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::Custom, "ListBox1", -1, "", 13, 39, 517, 130, "", Font::Small, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 453, 267, 69, 20, "Save", Font::System, 0, ctl::DefaultButton,
        ctl::BottomRight, nullptr },
    { Kind::PushButton, "BevelRemove", -1, "", 422, 179, 100, 22, "Remove", Font::Small, 0, 0, ctl::BottomRight,
        nullptr },
    { Kind::PushButton, "BevelNew", -1, "", 422, 210, 100, 22, "New", Font::Small, 0, 0, ctl::BottomRight, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 14, 181, 69, 20, "Long Name", Font::Small, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 14, 267, 69, 20, "Cancel", Font::System, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::EditLine, "EditField1", -1, "", 91, 181, 150, 22, "", Font::Small, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::Label, "StaticTextx", 2, "", 15, 209, 147, 20, "Abbreviated Name", Font::Small, 0, 0, ctl::Bottom,
        nullptr },
    { Kind::EditLine, "EditField2", -1, "", 174, 209, 68, 21, "", Font::Small, 0, 0, ctl::Bottom, nullptr },
    { Kind::CheckBox, "CheckBox1", -1, "", 246, 210, 165, 20, "Apply Tax to this Name", Font::Small, 0, 0,
        ctl::BottomLeft, nullptr },
    { Kind::CheckBox, "CheckBox2", -1, "", 246, 183, 100, 20, "Default Tax", Font::Small, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 3, "", 14, 242, 100, 20, "Tax Message:", Font::Small, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::EditLine, "fSalesExemptMessage", -1, "", 126, 241, 287, 21, "", Font::Small, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::RadioButton, "buttonCity", -1, "", 227, 274, 51, 20, "City", Font::Small, 0, 0, 0, nullptr },
    { Kind::RadioButton, "ButtonState", -1, "", 282, 274, 57, 20, "State", Font::Small, 0, ctl::Checked, 0, nullptr },
    { Kind::RadioButton, "ButtonCountry", -1, "", 343, 274, 72, 20, "Country", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 4, "", 126, 274, 92, 20, "Exemption for:", Font::Small, 0, 0, 0, nullptr },
};

// Just the message is bound to the form. The region list and the region kind are loaded and stored
// by this class itself.
const settings::Binding kBindings[] = {
    { "fSalesExemptMessage", &shoppingcart.salesExemptMessage, settings::Link::Text },
};

// The position in this array is the number kept in salesExemptType: 0 City, 1 State, 2 Country.
// Another order would change the meaning of projects already saved.
const char* const kKindButtons[] = { "buttonCity", "ButtonState", "ButtonCountry" };

bool marked(const QTreeWidgetItem* item, int column)
{
    return item->checkState(column) == Qt::Checked;
}

void mark(QTreeWidgetItem* item, int column, bool on)
{
    item->setCheckState(column, on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

SalesWin::SalesWin()
    : SettingsWindow(QStringLiteral("SalesWin"))
{
    setUpWindow(QStringLiteral("Tax Exemption"), Sizing::Least, QSize(64, 64));
    const ctl::Controls controls
        = ctl::buildControls(this, kControls, int(std::size(kControls)), [](const ctl::Row&, QWidget* parent) {
              auto* list = new QTreeWidget(parent);
              list->setColumnCount(4);
              list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Abbreviation"), QStringLiteral("Tax"),
                  QStringLiteral("Default") });
              list->setRootIsDecorated(false);
              list->setSelectionMode(QAbstractItemView::SingleSelection);
              // Rows can be dragged into another order, and the order counts: regions() reads from
              // top to bottom and the stored texts are made from that.
              list->setDragDropMode(QAbstractItemView::InternalMove);
              list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
              return list;
          });
    // The size must be the one the positions in kControls were laid out for, because the anchors
    // are worked out against it.
    auto* anchors = new ctl::ControlAnchors(this, QSize(547, 298));
    for (const ctl::Row& row : kControls)
        anchors->anchor(controls.byKey.value(ctl::key(row.name, row.index)), row.anchors);
    ListBox1 = controls.get<QTreeWidget>(QStringLiteral("ListBox1"));
    StatePopup = controls.get<QComboBox>(QStringLiteral("StatePopup"));
    EditField1 = controls.get<QLineEdit>(QStringLiteral("EditField1"));
    EditField2 = controls.get<QLineEdit>(QStringLiteral("EditField2"));
    CheckBox1 = controls.get<QCheckBox>(QStringLiteral("CheckBox1"));
    CheckBox2 = controls.get<QCheckBox>(QStringLiteral("CheckBox2"));
    // A click on New or Remove must not take the focus from a name field. Losing it would end the
    // edit and write the typed text into the current row before the button acts.
    for (const char* name : { "BevelNew", "BevelRemove" })
        controls.get<QPushButton>(QString::fromLatin1(name))->setFocusPolicy(Qt::NoFocus);

    connect(StatePopup, &QComboBox::activated, this, &SalesWin::StatePopup_Change);
    connect(ListBox1, &QTreeWidget::itemClicked, this, &SalesWin::ListBox1_CellClick);
    // A region chosen with the arrow keys is shown in the fields as a clicked one is: the fields edit the row they
    // show.
    ctl::makeOneTabStop(*ListBox1, [this](const QModelIndex& index) {
        if (QTreeWidgetItem* item = ListBox1->topLevelItem(index.row()))
            ListBox1_CellClick(item, index.column());
    });
    connect(ListBox1, &QTreeWidget::itemChanged, this, &SalesWin::ListBox1_CellAction);
    // A drag inside the tree may reach the model as a move or as a removal with an insertion, so
    // both signals mark the list as changed.
    connect(ListBox1->model(), &QAbstractItemModel::rowsMoved, this, [this] { listChanged(); });
    connect(ListBox1->model(), &QAbstractItemModel::rowsInserted, this, [this] { listChanged(); });
    connect(
        controls.get<QPushButton>(QStringLiteral("BevelNew")), &QPushButton::clicked, this, &SalesWin::BevelNew_Action);
    connect(controls.get<QPushButton>(QStringLiteral("BevelRemove")), &QPushButton::clicked, this,
        &SalesWin::BevelRemove_Action);
    connect(EditField1, &QLineEdit::editingFinished, this, &SalesWin::EditField1_LostFocus);
    connect(EditField2, &QLineEdit::editingFinished, this, &SalesWin::EditField2_LostFocus);
    connect(CheckBox1, &QCheckBox::toggled, this, &SalesWin::CheckBox1_Action);
    connect(CheckBox2, &QCheckBox::toggled, this, &SalesWin::CheckBox2_Action);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");

    installForm(controls).bind(kBindings);
    form().load();
    // The region kind: City, State or Country by the stored number, State for any other.
    const int kind
        = shoppingcart.salesExemptType >= 0 && shoppingcart.salesExemptType <= 2 ? shoppingcart.salesExemptType : 1;
    // Each button is tracked after it is set, so the shown kind is the starting point for
    // changed(). A stored 7 shows as State and stays 7 unless the user picks another kind.
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kKindButtons[i]);
        form().get<QRadioButton>(name)->setChecked(i == kind);
        form().track(name, settings::Link::Check);
    }
    setRegions(readTaxRegions(shoppingcart.SalesExempt, shoppingcart.salesExemptList));
    // Filling the list has just set the flag. Without this reset, opening the window and saving at
    // once would rewrite the region texts.
    m_listChanged = false;
    if (ListBox1->topLevelItemCount() > 0) {
        ListBox1->setCurrentItem(ListBox1->topLevelItem(0));
        showRow(ListBox1->topLevelItem(0));
    }
    restoreSize(QSize(547, 298));
}

// Builds the list afresh from the rows on each call, in the order shown, with the two flags taken
// from the check marks. Only top-level rows are read.
QList<TaxRegion> SalesWin::regions() const
{
    QList<TaxRegion> list;
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListBox1->topLevelItem(i);
        list.append(
            { item->text(NameColumn), item->text(CodeColumn), marked(item, TaxColumn), marked(item, DefaultColumn) });
    }
    return list;
}

// Adds the region as it is given, even if another row is already the default. Keeping a single
// default is left to the caller, as BevelNew_Action does.
void SalesWin::appendRow(const TaxRegion& region)
{
    const QSignalBlocker hold(ListBox1);
    auto* item = new QTreeWidgetItem({ region.name, region.code });
    // With dropping onto a row switched off, a dragged row lands between others and cannot become
    // a child, where regions() would miss it.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    mark(item, TaxColumn, region.taxed);
    mark(item, DefaultColumn, region.isDefault);
    ListBox1->addTopLevelItem(item);
    listChanged();
}

void SalesWin::setRegions(const QList<TaxRegion>& list)
{
    ListBox1->clear();
    for (const TaxRegion& region : list)
        appendRow(region);
    // Needed for an empty list: no row is inserted then, so neither appendRow nor the model would
    // report the change.
    listChanged();
}

void SalesWin::showRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Setting the text from code does not emit editingFinished, so the two name fields need no
    // guard such as m_showing.
    EditField1->setText(item->text(NameColumn));
    EditField2->setText(item->text(CodeColumn));
    // Setting the boxes to show a row changes no mark.
    m_showing = true;
    CheckBox1->setChecked(marked(item, TaxColumn));
    CheckBox2->setChecked(marked(item, DefaultColumn));
    m_showing = false;
}

// Goes through the rows once, marking the chosen one and clearing the others; a null item would
// clear them all. The blocker is essential. Moving the mark from row 0 to row 2 first clears row
// 0, and ListBox1_CellAction would see no default left and give it straight back to row 0.
void SalesWin::makeOnlyDefault(QTreeWidgetItem* chosen)
{
    const QSignalBlocker hold(ListBox1);
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListBox1->topLevelItem(i);
        mark(item, DefaultColumn, item == chosen);
    }
    listChanged();
}

// The index follows the entries of StatePopup in kControls. The signal used is activated, so
// choosing the same entry again loads its set again and drops the user's edits.
void SalesWin::StatePopup_Change(int index)
{
    if (index == 0)
        setRegions({});
    else if (index == 1)
        setRegions(usStateRegions());
    else if (index == 2)
        setRegions(canadianRegions());
    else
        return;
    if (ListBox1->topLevelItemCount() > 0)
        ListBox1->setCurrentItem(ListBox1->topLevelItem(0));
}

void SalesWin::ListBox1_CellClick(QTreeWidgetItem* item, int)
{
    ListBox1->setCurrentItem(item);
    showRow(item);
}

// Runs for a change in any column, including names written by the fields. With rows A (default), B
// and C, ticking C clears A; unticking C then leaves no default, so A gets it back.
void SalesWin::ListBox1_CellAction(QTreeWidgetItem* item, int column)
{
    listChanged();
    if (column == DefaultColumn) {
        // A mark set in the list leaves its row the only default; the only mark taken off goes to row 0.
        if (marked(item, DefaultColumn)) {
            makeOnlyDefault(item);
        } else {
            bool any = false;
            for (const TaxRegion& r : regions())
                any = any || r.isDefault;
            if (!any)
                makeOnlyDefault(ListBox1->topLevelItem(0));
        }
    }
    // The current row is shown again even when another row was changed, since makeOnlyDefault may
    // have taken the mark from it.
    if (QTreeWidgetItem* current = ListBox1->currentItem())
        showRow(current);
}

void SalesWin::BevelNew_Action()
{
    // The first row of an empty list becomes the default whether or not the box is ticked.
    const bool first = ListBox1->topLevelItemCount() == 0;
    appendRow({ EditField1->text(), EditField2->text(), CheckBox1->isChecked(), CheckBox2->isChecked() || first });
    // One default: a new row marked Default takes the mark from every other row.
    if (CheckBox2->isChecked() || first)
        makeOnlyDefault(ListBox1->topLevelItem(ListBox1->topLevelItemCount() - 1));
}

void SalesWin::BevelRemove_Action()
{
    QTreeWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    delete item;
    // Deleting a row can make its neighbour current. Clearing the choice keeps a later edit in the
    // fields, which still show the removed region, from overwriting that neighbour.
    ListBox1->setCurrentItem(nullptr);
    ListBox1->clearSelection();
    // Must be called here, because no handler is connected to the removal of rows.
    listChanged();
}

void SalesWin::EditField1_LostFocus()
{
    // The comparison keeps a mere pass through the field from marking the list as changed. With no
    // current row the text just waits for New.
    if (QTreeWidgetItem* item = ListBox1->currentItem(); item && item->text(NameColumn) != EditField1->text()) {
        item->setText(NameColumn, EditField1->text());
        listChanged();
    }
}

void SalesWin::EditField2_LostFocus()
{
    if (QTreeWidgetItem* item = ListBox1->currentItem(); item && item->text(CodeColumn) != EditField2->text()) {
        item->setText(CodeColumn, EditField2->text());
        listChanged();
    }
}

void SalesWin::CheckBox1_Action()
{
    // showRow sets this box too, and that must not count as an edit by the user.
    if (m_showing)
        return;
    if (QTreeWidgetItem* item = ListBox1->currentItem()) {
        const QSignalBlocker hold(ListBox1);
        mark(item, TaxColumn, CheckBox1->isChecked());
        listChanged();
    }
}

void SalesWin::CheckBox2_Action()
{
    QTreeWidgetItem* item = ListBox1->currentItem();
    // With no row chosen (as after Remove) the box has no row to mark.
    if (m_showing || !item || ListBox1->topLevelItemCount() == 0)
        return;
    // Ticking moves the mark to the current row. Unticking clears it there, and if no other row
    // has one, row 0 receives it.
    if (CheckBox2->isChecked()) {
        makeOnlyDefault(item);
        return;
    }
    {
        const QSignalBlocker hold(ListBox1);
        mark(item, DefaultColumn, false);
    }
    bool any = false;
    for (const TaxRegion& r : regions())
        any = any || r.isDefault;
    if (!any)
        makeOnlyDefault(ListBox1->topLevelItem(0));
    listChanged();
}

void SalesWin::resizeEvent(QResizeEvent* event)
{
    SettingsWindow::resizeEvent(event);
    // The list keeps margins of 30 across and 185 down: at 547 by 298 it is 517 by 113. The lower
    // bound of 0 prevents a negative size in a very small window.
    ListBox1->resize(std::max(0, width() - 30), std::max(0, height() - 185));
}

void SalesWin::storeSettings()
{
    // Has to come first: makeTaxRegionTexts below reads the message from shoppingcart and would
    // otherwise build the texts with the old one.
    SettingsWindow::storeSettings(); // the message, when it changed
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kKindButtons[i]);
        // Switching from State to City changes two buttons, so the test for the checked one is
        // what picks the number to store.
        if (form().changed(name) && form().get<QRadioButton>(name)->isChecked())
            shoppingcart.salesExemptType = i;
    }
    // The message is built into the region texts, so a new message remakes them even when no row
    // was touched.
    if (!m_listChanged && !form().changed(QStringLiteral("fSalesExemptMessage")))
        return;
    const QList<TaxRegion> list = regions();
    const TaxRegionTexts texts = makeTaxRegionTexts(list, shoppingcart.salesExemptMessage);
    shoppingcart.SalesExempt = texts.SalesExempt;
    shoppingcart.salesExempt2 = texts.salesExempt2;
    shoppingcart.salesExemptList = texts.salesExemptList;
    shoppingcart.salesExemptOnLoad = texts.salesExemptOnLoad;
    // With no region the default code keeps its value.
    if (!list.isEmpty())
        shoppingcart.SalesExemptDefaultValue = texts.defaultCode;
}

SalesWin& salesWin()
{
    return windowInstance<SalesWin>();
}

SalesWin* salesWinIfOpen()
{
    return openWindowOf<SalesWin>();
}

#pragma once

#include "sitekit/TaxRegions.h"
#include "widgets/SettingsWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * "Tax Exemption": the sales-tax regions a shopper picks from on the view-cart page, which are taxed, which one is
 * preselected, the message in front of the pick list and the kind of region. The list is read back from the
 * region texts the project keeps; Save makes those texts anew when the list or the message changed. One region is
 * always the default: ticking "Default Tax" or a Default mark leaves that region the only one. "Load Default Set"
 * replaces the list with the US states or the Canadian regions, or empties it.
 */
class SalesWin : public SettingsWindow {
    Q_OBJECT

public:
    SalesWin();

    QTreeWidget* ListBox1;
    QComboBox* StatePopup;
    QLineEdit* EditField1;
    QLineEdit* EditField2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;

    // The regions as the list shows them now.
    QList<TaxRegion> regions() const;

    void StatePopup_Change(int index);
    void ListBox1_CellClick(QTreeWidgetItem* item, int column);
    void ListBox1_CellAction(QTreeWidgetItem* item, int column);
    void BevelNew_Action();
    void BevelRemove_Action();
    void EditField1_LostFocus();
    void EditField2_LostFocus();
    void CheckBox1_Action();
    void CheckBox2_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void storeSettings() override;

private:
    void setRegions(const QList<TaxRegion>& list);
    void appendRow(const TaxRegion& region);
    void showRow(QTreeWidgetItem* item);
    void makeOnlyDefault(QTreeWidgetItem* item);
    void listChanged() { m_listChanged = true; }

    bool m_listChanged = false;
    bool m_showing = false; // the boxes are being set to show a row
};

SalesWin& salesWin();
SalesWin* salesWinIfOpen();

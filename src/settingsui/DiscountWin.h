#pragma once

#include "widgets/SettingsWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/**
 * "Discount Configuration": the automatic discount of the cart and checkout pages (by order total, by item count, or
 * in up to three tiers), its thresholds, discounts and units, and the two texts the shopper sees. It shows the
 * shoppingcart discount settings and stores what the user changed on Save; the page writers read them. Cancel,
 * Ctrl+W and the close box store nothing. One window at a time, gone when closed.
 */
class DiscountWin : public SettingsWindow {
    Q_OBJECT

public:
    explicit DiscountWin(QWidget* parent = nullptr);

    // Shows the open window, or a new one, in front of the others.
    static DiscountWin& showWindow();
    static DiscountWin* instanceIfOpen();

    void PushButton1_Action(); // Cancel
    void SaveButton_Action();
    // Enables the controls that "Enable Discounts" and the kind chosen make fillable.
    void SetEnabled();

    QCheckBox* DiscountBox = nullptr;
    QLineEdit* DiscountCheckoutTextfield = nullptr;
    QPlainTextEdit* DiscountPopTextField = nullptr;
    QRadioButton* DiscountType1button = nullptr;
    QRadioButton* DiscountType2Button = nullptr;
    QRadioButton* DiscountType3Button = nullptr;
    QLineEdit* discountStartfield = nullptr;
    QLineEdit* DiscountLevelField = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLineEdit* discountStartfield1 = nullptr;
    QLineEdit* DiscountLevelField1 = nullptr;
    QComboBox* PopupMenu2 = nullptr;
    QLineEdit* discountStartfield2 = nullptr;
    QLineEdit* DiscountLevelField2 = nullptr;
    QComboBox* PopupMenu3 = nullptr;
    QLineEdit* discountStartfield3 = nullptr;
    QLineEdit* DiscountLevelField3 = nullptr;
    QComboBox* PopupMenu4 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* SaveButton = nullptr;

protected:
    void storeSettings() override;
};

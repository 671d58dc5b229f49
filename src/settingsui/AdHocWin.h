#pragma once

#include "coupons/AdHocCode.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/**
 * "Ad hoc cart maker": one item that is not in the product list (name, cart number, cost, shipping), one of three
 * carts (the site's cookie cart, PayPal, Google Checkout), and the add-to-cart code for it that the merchant pastes
 * into pages of their own (AdHocCode.h). "Show sample page" writes a page carrying the code, with the cart pages
 * beside it, into the sample folder and opens it. The window keeps nothing and stores no setting; one window at a
 * time, gone when closed.
 */
class AdHocWin : public QDialog {
    Q_OBJECT

public:
    explicit AdHocWin(QWidget* parent = nullptr);

    // Shows the open window, or a new one, in front of the others.
    static AdHocWin& showWindow();
    static AdHocWin* instanceIfOpen();

    void RadioNormal_Action();
    void RadioPaypal_Action();
    void RadioGoogle_Action();
    void PushButton1_Action(); // "Configure" beside PayPal
    void PushButton2_Action(); // "Configure" beside Google
    void CreateButton_Action();
    void SampleButton_Action();
    // The item's code, written by a run of its own; into sampleFolder for the sample page, else the output folder.
    void createCode(const QString& sampleFolder);
    void PushButton3_Action(); // Close

    QRadioButton* RadioNormal = nullptr;
    QRadioButton* RadioPaypal = nullptr;
    QPushButton* PushButton1 = nullptr;
    QRadioButton* RadioGoogle = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLineEdit* namefield = nullptr;
    QLineEdit* numberfield = nullptr;
    QLineEdit* CostField = nullptr;
    QLineEdit* ShipField = nullptr;
    QPushButton* CreateButton = nullptr;
    QCheckBox* UserCostBox = nullptr;
    QPlainTextEdit* headerField = nullptr;
    QPlainTextEdit* bodyfield = nullptr;
    QPushButton* PushButton3 = nullptr;
    QLabel* StaticText8 = nullptr;
    QPushButton* SampleButton = nullptr;

private:
    // The item as the fields and the kind describe it.
    AdHoc::Item item() const;
    // The tests of "Create My Button" (a name, a number, plain-number figures): false after the message, with the
    // focus in the field.
    bool itemAccepted();
};

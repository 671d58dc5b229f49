#pragma once

#include "coupons/CouponList.h"
#include "widgets/SettingsWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

/**
 * "Coupon Control": the merchant's coupon list and the four coupon settings of the site (coupons on, the sentence
 * before the coupon box, the caption of its button, where the lookup script finds the list). The list is shared by
 * every project and lives in the coupon files of the per-user data folder (CouponFiles.h): the window loads it when
 * it opens, edits it in memory, and writes both files on "Close and Save" and "Create Coupon File". The settings
 * travel with the project: "Close and Save" stores what the user changed of them; Cancel, Ctrl+W and the close box
 * store and write nothing. One window at a time, gone when closed.
 */
class CouponWin : public SettingsWindow {
    Q_OBJECT

public:
    explicit CouponWin(QWidget* parent = nullptr);

    // Shows the open window, or a new one, in front of the others.
    static CouponWin& showWindow();
    static CouponWin* instanceIfOpen();

    // Where the coupon files are written: the per-user data folder.
    const QString& OutputFolder() const { return m_outputFolder; }
    const CouponList& coupons() const { return m_list; }
    // The row selected in the list, or -1.
    int selectedRow() const;

    void Listbox1_CellClick(int row, int column);
    void SaveButton1_Action();
    void NewButton1_Action();
    void expirationField_Open();
    void cancelButton_Action();
    void CloseButton12_Action();
    void CreateButton_Action();
    void LoadCoupontxtbutton_Action();
    void deletebutton_Action();

    // Loads a coupon list text into the list, replacing every row.
    void LoadCoupon(const QString& text);
    // Writes "coupon.php" and "coupon.txt" into OutputFolder(); an empty path field gets "coupon.txt" first.
    // False when a file could not be written (each failure is reported).
    bool CreateCoupon();

    QCheckBox* UsingCouponsBox = nullptr;
    QPushButton* LoadCoupontxtbutton = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* couponTextField = nullptr;
    QLineEdit* couponButtonField = nullptr;
    QLineEdit* couponPathField = nullptr;
    QTableView* Listbox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* namefield = nullptr;
    QLineEdit* expirationField = nullptr;
    QLineEdit* valuefield = nullptr;
    QRadioButton* AmoutRadio = nullptr;
    QRadioButton* PercentRadio = nullptr;
    QPushButton* deletebutton = nullptr;
    QPushButton* NewButton1 = nullptr;
    QPushButton* SaveButton1 = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* msgtext = nullptr;
    QPushButton* CreateButton = nullptr;
    QPushButton* CloseButton12 = nullptr;

private:
    void Event_Open();
    Coupon editedCoupon() const;
    // Says in the message area when the store no longer accepts the coupon, so that one saved with today's date (the
    // expiry field's first value) is not mistaken for a coupon shoppers can use.
    void noteExpiry(const Coupon& coupon);
    void selectRow(int row);

    CouponList m_list;
    QString m_outputFolder;
};

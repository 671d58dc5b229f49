#pragma once

#include "widgets/SettingsWindow.h"
#include "widgets/Subsystems.h"

#include <QMap>
#include <QString>

#include <array>
#include <optional>

class ColourSwatch;
class EditNumField;
class EditSelectAllField;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The single controls of the site properties window, each a member of that name and type (its objectName too).
#define KESTRIX_MAIN_CONTROLS(X)                                                                                       \
    /* the window itself */                                                                                            \
    X(QLabel, StaticText1)                                                                                             \
    X(ColourSwatch, Rectangle8)                                                                                        \
    X(QLabel, SubMenuText)                                                                                             \
    X(QFrame, Line1)                                                                                                   \
    X(QPushButton, CancelButton1)                                                                                      \
    X(QPushButton, SaveButton1)                                                                                        \
    X(QComboBox, fPopMenu)                                                                                             \
    /* page 1 */                                                                                                       \
    X(QLabel, StaticText60)                                                                                            \
    X(QLabel, StaticText7)                                                                                             \
    X(QRadioButton, oRadioNone)                                                                                        \
    X(QRadioButton, oRadioPaypal)                                                                                      \
    X(QRadioButton, oRadioASPemail)                                                                                    \
    X(QRadioButton, oRadioPHPemail)                                                                                    \
    X(QRadioButton, oRadioPHPPrint)                                                                                    \
    X(QRadioButton, oRadioECHO)                                                                                        \
    X(QRadioButton, oRadioAuthorizenet)                                                                                \
    X(QRadioButton, oRadioFormmail)                                                                                    \
    X(QRadioButton, oRadioVerisign)                                                                                    \
    X(QRadioButton, oRadio2Checkout)                                                                                   \
    X(QRadioButton, oRadioGoogle)                                                                                      \
    X(QRadioButton, oRadioPaypalPro)                                                                                   \
    X(QPushButton, oButtonPayPal)                                                                                      \
    X(QPushButton, oButtonASPemail)                                                                                    \
    X(QPushButton, oButtonPHPemail)                                                                                    \
    X(QPushButton, oButtonPHPprint)                                                                                    \
    X(QPushButton, oButtonECHO)                                                                                        \
    X(QPushButton, oButtonAuthorizenet)                                                                                \
    X(QPushButton, oButtonFormmail)                                                                                    \
    X(QPushButton, oButtonVerisign)                                                                                    \
    X(QPushButton, PushButton3)                                                                                        \
    X(QPushButton, PushButton10)                                                                                       \
    X(QPushButton, PushButton11)                                                                                       \
    /* page 2 */                                                                                                       \
    X(QCheckBox, CheckBox4)                                                                                            \
    X(EditSelectAllField, dollarfield)                                                                                 \
    X(QComboBox, scdescPop)                                                                                            \
    X(EditSelectAllField, SCdescCustomText)                                                                            \
    X(QCheckBox, fsingleoptionBox)                                                                                     \
    X(EditNumField, StartNumberField)                                                                                  \
    X(QComboBox, fPopupMenu1)                                                                                          \
    X(QCheckBox, fShowImageinCart)                                                                                     \
    X(QRadioButton, fShowImageinCartBasic)                                                                             \
    X(QRadioButton, fShowImageinCartAdvanced)                                                                          \
    X(EditSelectAllField, fShowImageinCartURL)                                                                         \
    /* page 3 */                                                                                                       \
    X(EditSelectAllField, ftitle1field)                                                                                \
    X(EditSelectAllField, ftitle2field)                                                                                \
    X(EditSelectAllField, ftitle3field)                                                                                \
    X(EditSelectAllField, ftitle4field)                                                                                \
    X(EditSelectAllField, ftitle5field)                                                                                \
    X(EditSelectAllField, ftitle6field)                                                                                \
    X(QCheckBox, fSearchBox)                                                                                           \
    X(EditSelectAllField, fsearchText)                                                                                 \
    X(EditSelectAllField, fsearchbuttontext)                                                                           \
    X(QGroupBox, GroupBox2)                                                                                            \
    X(QCheckBox, fminorder)                                                                                            \
    X(EditSelectAllField, fMinOrderLimit)                                                                              \
    X(EditSelectAllField, fminorderText)                                                                               \
    /* page 4 */                                                                                                       \
    X(QCheckBox, ProcessFeeBox)                                                                                        \
    X(QLineEdit, ProcessFeeField)                                                                                      \
    X(QLineEdit, ProcessFeeTextField)                                                                                  \
    X(QCheckBox, clientPrintBox)                                                                                       \
    X(QLabel, StaticText11)                                                                                            \
    X(EditSelectAllField, ClientPrintTextField)                                                                        \
    X(QCheckBox, CartProductIDBox)                                                                                     \
    /* page 5 */                                                                                                       \
    X(QPushButton, PushButton1)                                                                                        \
    X(QCheckBox, fSalesBox)                                                                                            \
    X(QLineEdit, fSalesTitle)                                                                                          \
    X(QLabel, StaticText34)                                                                                            \
    X(QLineEdit, fSalesValue)                                                                                          \
    X(QLabel, StaticText35)                                                                                            \
    X(QPushButton, PushButton4)                                                                                        \
    X(QCheckBox, fShowNumberOfItemsInCart)                                                                             \
    X(QLabel, StaticText9)                                                                                             \
    X(QLineEdit, fShowNumberOfItemsInCartText)                                                                         \
    X(QCheckBox, fAllowComments)                                                                                       \
    X(QLabel, StaticText10)                                                                                            \
    X(QLineEdit, fAllowCommentsText)                                                                                   \
    X(QCheckBox, fCommentsBox)                                                                                         \
    /* pages 6 and 7 */                                                                                                \
    X(QPushButton, SelectBI)                                                                                           \
    X(QPushButton, ReleaseBI)                                                                                          \
    X(QPushButton, PushButton5)                                                                                        \
    X(QPushButton, SelectSI)                                                                                           \
    X(QPushButton, ReleaseSI)                                                                                          \
    X(QCheckBox, fSISameBI)                                                                                            \
    X(QPushButton, PushButton6)                                                                                        \
    /* page 8 */                                                                                                       \
    X(QCheckBox, fphploginbox)                                                                                         \
    X(EditSelectAllField, fphploginpass)                                                                               \
    /* page 9 */                                                                                                       \
    X(EditSelectAllField, IndexFileField)                                                                              \
    X(EditSelectAllField, albumfilefield)                                                                              \
    X(QLineEdit, fCookieName)                                                                                          \
    X(QLineEdit, fCookiePath)                                                                                          \
    X(QCheckBox, fFinalCheckout)                                                                                       \
    X(QLineEdit, fFinalURL)                                                                                            \
    X(QCheckBox, fFinalCheckoutPost)                                                                                   \
    X(QCheckBox, fFinalClearCart)                                                                                      \
    X(QLabel, StaticText3)                                                                                             \
    X(QLineEdit, fFinalClearCartURL)                                                                                   \
    X(QComboBox, IndexSuffix)                                                                                          \
    X(QPushButton, fPreProcessbutton)                                                                                  \
    X(QCheckBox, fPreprocessingNotCart)                                                                                \
    X(QCheckBox, fFinalAlign)                                                                                          \
    X(QCheckBox, fUseImageasFileName)                                                                                  \
    X(QLabel, StaticText12)                                                                                            \
    X(QPushButton, PushButton9)                                                                                        \
    X(QPushButton, PushButton8)                                                                                        \
    /* page 20 */                                                                                                      \
    X(QCheckBox, fMySQL)                                                                                               \
    X(QLineEdit, fMYSQLhost)                                                                                           \
    X(QLineEdit, fMYSQLuser)                                                                                           \
    X(QLineEdit, fMYSQLdb)                                                                                             \
    X(QLineEdit, fMYSQLpass)                                                                                           \
    X(QLabel, StaticText8)                                                                                             \
    X(QPlainTextEdit, EditField1)                                                                                      \
    X(QPlainTextEdit, EditField2)                                                                                      \
    /* page 21 */                                                                                                      \
    X(QCheckBox, fEmailaFriendBox)                                                                                     \
    X(QLineEdit, fEAFsubjectEmail)                                                                                     \
    X(QLineEdit, feafFromEmail)                                                                                        \
    X(QCheckBox, fEAFbcc)                                                                                              \
    X(QLineEdit, fEAFbccEmail)                                                                                         \
    X(QPlainTextEdit, fEAFmsgB)                                                                                        \
    X(QPlainTextEdit, fEAFmsgC)                                                                                        \
    X(QPlainTextEdit, fEAFmsga)                                                                                        \
    X(QLineEdit, fEAFrecName)                                                                                          \
    X(QLineEdit, fEAFyourName)                                                                                         \
    X(QLineEdit, fEAFrecEmail)                                                                                         \
    X(QLineEdit, fEAFyourEmail)                                                                                        \
    X(QLineEdit, fEAFpersonalMsg)                                                                                      \
    X(QLineEdit, fEAFsendButton)                                                                                       \
    /* page 22 */                                                                                                      \
    X(QPushButton, PushButton2)                                                                                        \
    X(QPushButton, PushButton12)

/**
 * The site properties window "Format HTML and Cart Options": a category list beside 22 pages of cart, page and
 * text settings (the settings of `prefs`, `shoppingcart` and the cart-linked values). One instance at a time; it
 * loads the settings when it is made, writes nothing until Save, and Save stores only what the user changed, after
 * its checks. Cancel, Ctrl+W and closing it discard the edits; the next opening shows the stored settings.
 * Other windows reach it only through the calls in widgets/Subsystems.h.
 */
class Main : public SettingsWindow {
    Q_OBJECT

public:
    ~Main() override;

    // The open window, made (and loaded) when none is open, shown and raised.
    static Main& showWindow();
    // The open window, or nullptr.
    static Main* ifOpen();
    // Closes the open window without storing anything (the main window's New and Load, the product import).
    static void closeIfOpen();

#define KESTRIX_MAIN_MEMBER(type, name) type* name = nullptr;
    KESTRIX_MAIN_CONTROLS(KESTRIX_MAIN_MEMBER)
#undef KESTRIX_MAIN_MEMBER
    // Control arrays, by index.
    QMap<int, QLabel*> StaticTextX;
    QMap<int, QGroupBox*> GroupBoxX;
    std::array<QCheckBox*, 20> fBI {};
    std::array<QCheckBox*, 9> fSI {};
    QTreeWidget* ListBox1 = nullptr;
    QStackedWidget* TabPanel1 = nullptr;

    // The page that a category row shows (1 to 22), or 0 for a heading and any other text.
    static int pageOfRow(const QString& text);
    // The category row of a page ("" for none).
    static QString rowOfPage(int page);

    // The billing and shipping boxes as they stand (for the billing and shipping window).
    CheckoutSwitches checkoutSwitches() const;
    // Shows page 1 to 22 with its row selected and its name in the bar.
    void showPageNumber(int page);

    // The server print window's Cancel: "None" becomes the processor choice shown (stored by Save).
    void setProcessorNone();
    // The processor radio buttons in code order 0 to 11.
    std::array<QRadioButton*, 12> processorRadios() const;

    // ---- handlers, named after their control and event
    void CancelButton1_Action();
    void SaveButton1_Action();
    void ListBox1_CellClick(QTreeWidgetItem* row);
    void SelectBI_Action();
    void ReleaseBI_Action();
    void SelectSI_Action();
    void ReleaseSI_Action();
    void PushButton5_Action();
    void scdescPop_Change();
    void fShowImageinCartAdvanced_Action();
    void fphploginbox_Action();
    void PushButton8_Action();
    void PushButton9_Action();

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;

private:
    Main();
    void makeControls();
    void ListBox1_Open();
    void connectHandlers();
    void Event_Open();

    // Default folders chosen with the folder buttons, stored by Save.
    std::optional<QString> m_defaultInFolder;
    std::optional<QString> m_defaultOutFolder;
};

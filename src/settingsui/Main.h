/*
 * Declares a settings window whose controls are public pointer members, most of them produced from
 * one macro list of type and name pairs. showWindow is the way in: it makes the window when none
 * is open and otherwise brings the existing one forward with its unsaved edits. From then on the
 * controls hold the working state: handlers change them, previews show them, and the Save path,
 * checkSave and then storeSettings, carries them to the settings. Choices without a control of
 * their own, such as the default folders and the style sheet's class list, are held in private
 * members. Control pointers start as null, so the controls must be made before rows are filled,
 * handlers connected or values loaded.
 */
#pragma once

#include "widgets/SettingsWindow.h"
#include "widgets/WindowSeams.h"

#include <QImage>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// Forward declarations are enough for these types because this header only holds and passes
// pointers to them. Code that calls a member of a control, or converts its pointer to QWidget*,
// must include the real header, since the compiler does not know the base class of an incomplete
// type. By contrast, SettingsWindow must be complete here because it is a base class.
class ColourSwatch;
class EditNumField;
class EditSelectAllField;
class EditSelectAllTextArea;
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
namespace ctl {
// The declaration has to stand inside namespace ctl. A plain "class CanvasControl;" would declare
// a different, global type, and the ctl::CanvasControl entries for BGCanvas and CreatedCanvas
// would not compile.
class CanvasControl;
}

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
    /* page 10 */                                                                                                      \
    X(QLabel, StaticText2)                                                                                             \
    X(QPushButton, PushButton7)                                                                                        \
    X(QCheckBox, ThemeStripeBox)                                                                                       \
    X(QCheckBox, pTitleBGbox)                                                                                          \
    X(ColourSwatch, TitleBGrect)                                                                                       \
    X(QPushButton, TitleBGButton)                                                                                      \
    X(QCheckBox, pThemeBlankBG)                                                                                        \
    X(ColourSwatch, pThemeBlankRect)                                                                                   \
    X(QPushButton, pThemeBlankButton)                                                                                  \
    X(QCheckBox, pThemeTotalBG)                                                                                        \
    X(ColourSwatch, pThemeTotalRect)                                                                                   \
    X(QPushButton, pThemeTotalButton)                                                                                  \
    X(QCheckBox, pDescriptionAlignText)                                                                                \
    X(QCheckBox, pDescriptionHide)                                                                                     \
    X(QCheckBox, pshowdescriptionaslink)                                                                               \
    /* page 11 */                                                                                                      \
    X(EditSelectAllField, pBGImagePath)                                                                                \
    X(QPushButton, BGImageButton)                                                                                      \
    X(QPushButton, RemoveButton)                                                                                       \
    X(ColourSwatch, Rectangle1)                                                                                        \
    X(QPushButton, BGButton)                                                                                           \
    X(EditSelectAllField, HexCodeField)                                                                                \
    X(ColourSwatch, Rectangle2)                                                                                        \
    X(QPushButton, TCButton)                                                                                           \
    X(ColourSwatch, Rectangle3)                                                                                        \
    X(QPushButton, LinkButton)                                                                                         \
    X(ColourSwatch, Rectangle4)                                                                                        \
    X(QPushButton, VlinkButton)                                                                                        \
    X(ColourSwatch, Rectangle5)                                                                                        \
    X(QPushButton, ALinkButton)                                                                                        \
    X(ctl::CanvasControl, BGCanvas)                                                                                    \
    X(ColourSwatch, Rectangle6)                                                                                        \
    X(QLabel, BGText)                                                                                                  \
    X(QLabel, BGLinkText)                                                                                              \
    X(QLabel, BGVlinkText)                                                                                             \
    X(QLabel, BGALinkText)                                                                                             \
    /* page 12 */                                                                                                      \
    X(QGroupBox, GroupBox5)                                                                                            \
    X(EditSelectAllTextArea, pKeywordsField)                                                                           \
    X(EditSelectAllTextArea, pDescriptionField)                                                                        \
    X(EditSelectAllField, ptitleField)                                                                                 \
    /* page 13 */                                                                                                      \
    X(QComboBox, CellPadPop)                                                                                           \
    X(ColourSwatch, Rectangle7)                                                                                        \
    X(QPushButton, CellBGButton)                                                                                       \
    X(QComboBox, CellSpacePop)                                                                                         \
    X(QComboBox, CellAlignPop)                                                                                         \
    X(QCheckBox, CellHWBox)                                                                                            \
    X(QGroupBox, GroupBox1)                                                                                            \
    X(QComboBox, fNumberAlbumImg)                                                                                      \
    X(EditSelectAllField, fProductSpanningText)                                                                        \
    X(QCheckBox, ProductTableBorderBox)                                                                                \
    X(QComboBox, pTbBdrPop)                                                                                            \
    X(QCheckBox, pTBBGBox)                                                                                             \
    X(ColourSwatch, TBGRect)                                                                                           \
    X(QPushButton, Tchoose)                                                                                            \
    /* page 14 */                                                                                                      \
    X(QCheckBox, pRB)                                                                                                  \
    X(QCheckBox, pRI)                                                                                                  \
    X(QCheckBox, pRU)                                                                                                  \
    X(QComboBox, pRFr)                                                                                                 \
    X(QComboBox, pRA)                                                                                                  \
    X(QComboBox, pRS)                                                                                                  \
    X(QComboBox, pRFt)                                                                                                 \
    X(QLabel, StaticText4)                                                                                             \
    X(QComboBox, CSSdpop)                                                                                              \
    X(QCheckBox, pHB)                                                                                                  \
    X(QCheckBox, pHI)                                                                                                  \
    X(QCheckBox, pHU)                                                                                                  \
    X(QLabel, StaticText18)                                                                                            \
    X(QComboBox, pHFr)                                                                                                 \
    X(QComboBox, pHA)                                                                                                  \
    X(QComboBox, pHS)                                                                                                  \
    X(QComboBox, pHFt)                                                                                                 \
    X(QLabel, StaticText5)                                                                                             \
    X(QComboBox, CSSapop)                                                                                              \
    X(QCheckBox, pFB)                                                                                                  \
    X(QCheckBox, pFI)                                                                                                  \
    X(QCheckBox, pFU)                                                                                                  \
    X(QComboBox, pFFr)                                                                                                 \
    X(QComboBox, pFA)                                                                                                  \
    X(QComboBox, pFS)                                                                                                  \
    X(QComboBox, pFFt)                                                                                                 \
    X(QLabel, StaticText6)                                                                                             \
    X(QComboBox, CSSbPop)                                                                                              \
    /* page 15 */                                                                                                      \
    X(QCheckBox, fCSSBox)                                                                                              \
    X(QPushButton, fCSSselect)                                                                                         \
    X(QPushButton, fCSSrefresh)                                                                                        \
    X(QLabel, fCSStext)                                                                                                \
    X(QLineEdit, fCSSURL)                                                                                              \
    /* page 16 */                                                                                                      \
    X(QComboBox, pTmbAlnPop)                                                                                           \
    X(QComboBox, pTmbBdrPop)                                                                                           \
    X(QCheckBox, ImgHeightBox)                                                                                         \
    X(EditNumField, ImgHeightSizeField)                                                                                \
    X(EditNumField, pThumbField)                                                                                       \
    X(QCheckBox, fFrameImage)                                                                                          \
    X(QComboBox, fFrameImageType)                                                                                      \
    X(QGroupBox, fWatermarkGroup)                                                                                      \
    X(QCheckBox, fWatermarkBox)                                                                                        \
    X(QPushButton, fWatermarkButton)                                                                                   \
    X(QCheckBox, fWatermarkFullsize)                                                                                   \
    /* pages 17 to 19 */                                                                                               \
    X(EditSelectAllTextArea, pHeaderField)                                                                             \
    X(QLabel, ABOVEBELOWTEXT)                                                                                          \
    X(QPushButton, ABButton)                                                                                           \
    X(QPlainTextEdit, pFooterField)                                                                                    \
    X(ctl::CanvasControl, CreatedCanvas)                                                                               \
    X(QComboBox, pLogoPop)                                                                                             \
    X(QPushButton, CustomButton)                                                                                       \
    X(QRadioButton, pBasicBox)                                                                                         \
    X(QRadioButton, pcustomBox)                                                                                        \
    X(QPushButton, CustomTemplateButton)                                                                               \
    X(QLineEdit, pCustomPathField)                                                                                     \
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
 * Other windows reach it only through the calls in widgets/WindowSeams.h.
 */
class Main : public SettingsWindow {
    Q_OBJECT

public:
    // Public, although the constructor is private: code that holds the window may destroy it but
    // cannot make one. After that, a reference from showWindow or a pointer from ifOpen dangles,
    // so callers should ask ifOpen again and test for nullptr instead of keeping the address.
    ~Main() override;

    // The open window, made (and loaded) when none is open, shown and raised.
    static Main& showWindow();
    // The open window, or nullptr.
    static Main* ifOpen();
    // Closes the open window without storing anything (the main window's New and Load, the product import).
    static void closeIfOpen();

// Turns each list entry into a member that starts as null: X(QLabel, StaticText1) becomes "QLabel*
// StaticText1 = nullptr;". A repeated name in the list is therefore a compile error. Notes inside
// the list must be block comments, because a "//" would swallow the joined lines after it, and
// each entry but the last needs its trailing backslash. The macro is undefined straight after use,
// so the list can be expanded again elsewhere with another X.
#define KESTRIX_MAIN_MEMBER(type, name) type* name = nullptr;
    KESTRIX_MAIN_CONTROLS(KESTRIX_MAIN_MEMBER)
#undef KESTRIX_MAIN_MEMBER
    // Control arrays, by index.
    QMap<int, QLabel*> StaticTextX;
    // A map instead of an array, so the indexes may have gaps. Reading a missing index with
    // operator[] on a non-const QMap inserts a null pointer under that key; use value() or
    // contains() when the index may be absent. GroupBox1, GroupBox2 and GroupBox5 are single
    // members from the list above, so their numbers in the name are not a reason to look for them
    // here.
    QMap<int, QGroupBox*> GroupBoxX;
    // Valid indexes are 0 to 19. The empty braces set all twenty pointers to null; without them
    // the elements could hold indeterminate values until they are assigned.
    std::array<QCheckBox*, 20> fBI {};
    // Only nine entries, indexes 0 to 8, against twenty in fBI. An index that is good there can be
    // out of range here: fBI[12] exists, fSI[12] does not, and operator[] on std::array does not
    // promise a check. Code that walks both arrays should bound each loop by that array's own
    // size().
    std::array<QCheckBox*, 9> fSI {};
    // Two entries, so index 0 or 1. These labels are not in the control list, so anything done to
    // the single controls by expanding that list must be done to them separately.
    std::array<QLabel*, 2> StripeText {};
    // The same length as StripeText, so an index that is valid in one is valid in the other; keep
    // the two sizes equal if either changes.
    std::array<ColourSwatch*, 2> StripeColorBox {};
    // The category list. A row is tied to its page by its text alone: pageOfRow turns the text
    // into a page number and rowOfPage goes the other way. Both are static, so they cannot look at
    // this widget, and the row texts placed in it must match the ones they know.
    QTreeWidget* ListBox1 = nullptr;
    // Shows one page at a time, but the controls on hidden pages still exist and keep their
    // values, so Save can read all pages whichever one is in view. QStackedWidget counts its
    // indexes from 0, while page numbers in this class run from 1 to 22; the two must not be
    // mixed. If the pages are added in order with nothing before them, page 1 is index 0 and page
    // 22 is index 21.
    QStackedWidget* TabPanel1 = nullptr;

    // The page that a category row shows (1 to 22), or 0 for a heading and any other text.
    static int pageOfRow(const QString& text);
    // The category row of a page ("" for none).
    static QString rowOfPage(int page);

    // The billing and shipping boxes as they stand (for the billing and shipping window).
    CheckoutSwitches checkoutSwitches() const;
    // Shows page 1 to 22 with its row selected and its name in the bar.
    void showPageNumber(int page);

    // The custom logo window's Save and Cancel: the logo mode (0 Yes, 1 No, 2 Custom) and its preview (a null
    // picture: the built-in badge).
    void setLogoPreview(int mode, const QImage& picture);

    // The server print window's Cancel: "None" becomes the processor choice shown (stored by Save).
    void setProcessorNone();
    // The processor radio buttons in code order 0 to 11.
    std::array<QRadioButton*, 12> processorRadios() const;

    // ---- handlers, named after their control and event
    void CancelButton1_Action();
    // Save has two parts in this class, checkSave and storeSettings, and their order matters: a
    // refusal has to be known before the first setting is written, or a refused Save would leave
    // some settings changed and others not.
    void SaveButton1_Action();
    // The row may be a heading, for which pageOfRow gives 0. That is outside the 1 to 22 that
    // showPageNumber takes, so 0 has to be told apart before a page is shown.
    void ListBox1_CellClick(QTreeWidgetItem* row);
    // checkoutSwitches reports the billing and shipping boxes as they stand, so any of those boxes
    // changed by a handler is seen by the billing and shipping window at once, without waiting for
    // Save.
    void SelectBI_Action();
    void ReleaseBI_Action();
    void SelectSI_Action();
    void ReleaseSI_Action();
    void PushButton5_Action();
    // The signal behind this handler matters. QComboBox sends currentIndexChanged also when code
    // sets the index, for example while stored settings are being loaded, whereas activated is
    // sent only for a choice by the user. With the first, the handler must cope with running
    // before the rest of the page has its values.
    void scdescPop_Change();
    // Radio buttons under one parent are exclusive by default, so turning this one on turns
    // fShowImageinCartBasic off if they share a parent. A change of choice sends toggled from both
    // buttons, but clicked only from the one the user pressed.
    void fShowImageinCartAdvanced_Action();
    // setChecked called from code sends toggled when the state changes, but never clicked. If this
    // handler hangs on clicked, anything that follows from the box's state must also be set when
    // the stored value is loaded.
    void fphploginbox_Action();
    void PushButton8_Action();
    void PushButton9_Action();
    // Works when the user leaves the field and not at each key press, so half-typed codes are not
    // acted on. Focus can also leave without any typing, for instance when the user tabs through
    // the page, so being called is no proof that the text changed.
    void HexCodeField_LostFocus();
    // CreateBGImage has already shown a message when it returns false, so a caller needs no second
    // one. Its result tells the caller whether the path names a picture that could be shown.
    void BGImageButton_Action();
    void RemoveButton_Action();
    void CustomTemplateButton_Action();
    // pBasicBox, the other radio button of this group in the control list, has no handler named
    // after it. State that depends on the choice must therefore also be brought up to date by some
    // other route when the user goes back to basic.
    void pcustomBox_Action();
    // The logo mode has two sources: this pop-up and the custom logo window, which reports through
    // setLogoPreview. If this handler hangs on currentIndexChanged and setLogoPreview moves the
    // pop-up, the handler runs again inside that call and must not replace the picture just handed
    // over.
    void pLogoPop_Change();
    // Choosing another sheet changes both the path and the class list that goes with it. m_cssFile
    // and m_cssStyles have to move together, or the pop-ups would offer classes from a sheet that
    // is no longer the chosen one.
    void fCSSselect_Action();
    // The class list is a snapshot of the sheet's text, so later edits to the file on disk do not
    // show in the pop-ups until it is read again. LoadCSS keeps the classes chosen across such a
    // reading and does nothing when the file cannot be read.
    void fCSSrefresh_Action();
    // No control bears this exact name: the class pop-ups are CSSdpop, CSSapop and CSSbPop, all on
    // page 14. The method takes no argument, so the call itself does not say which of them
    // changed; it has to treat them alike or look at all three.
    void CSSpop_Change();

    // ---- style sheet, background and colours
    // The class list of a style sheet: each selector of each rule, one leading "." taken off, each after a ":"
    // (":title:h1:big"). Comments and rule bodies are passed over; "" when the text has no rule.
    static QString ParseCSS(const QString& styleSheet);
    // Reads the chosen local style sheet into the three class pop-ups, keeping the classes chosen; nothing when
    // there is none or it cannot be read.
    void LoadCSS();
    // Tiles a picture over the preview canvas from its top-left corner, as the page background repeats.
    static QImage tiled(const QImage& picture, const QSize& area);

protected:
    // An empty optional means there is no refusal; a filled one carries it. This is the place to
    // stop a Save, because storeSettings returns void and cannot turn one down. The method is not
    // const, so the compiler does not prevent it from changing the window.
    std::optional<settings::Refusal> checkSave() override;
    // Reads from the controls as well as from private members such as the two optional folders.
    // The processor's stored code goes by the order of processorRadios, 0 to 11, so reordering
    // that array would give existing stored codes another meaning. Only changed values are
    // written, so each one needs its earlier value for comparison; writing everything would
    // overwrite settings the user never touched.
    void storeSettings() override;

private:
    // Private, so that showWindow, a static member, can make the window while outside code cannot
    // create a second one. The settings are loaded here, once per window. Calling showWindow while
    // it is open therefore does not reload them, and a setting changed elsewhere in the meantime
    // is not picked up until the window is closed and opened again.
    Main();
    // Has to come before the other set-up steps, since they would otherwise work through null
    // pointers. Expanding the control list can handle the single controls in one pass, with the
    // member's name also serving as its objectName. The indexed controls, ListBox1 and TabPanel1
    // are declared outside that list and need code of their own. A widget given a parent is
    // deleted with that parent, so these raw pointers must not be deleted a second time.
    void makeControls();
    // The texts of the rows act as keys and are not mere labels. If a row's wording is changed
    // without changing pageOfRow and rowOfPage to match, pageOfRow returns 0 for it, the row
    // counts as a heading, and its page can no longer be reached by that row.
    void ListBox1_Open();
    // Needs the controls to exist: QObject::connect with a null sender only prints a warning and
    // makes no connection, so the control would silently do nothing. The handlers are ordinary
    // public methods and not declared as slots, so they must be connected by member pointer or
    // lambda; the string form with SLOT() and Qt's automatic connection by name would not find
    // them. Connecting before the stored values are set means that loading can set the handlers
    // off.
    void connectHandlers();
    // Selects the page's row in the category list and puts its name in the bar.
    void markPage(int page);
    // Private, unlike the handlers named after a control, so no other window can run it a second
    // time on an open window and lose the user's edits. It may touch controls only once
    // makeControls has run.
    void Event_Open();

    // The swatch comes in as a parameter, so one routine can serve the many pairs of swatch and
    // button on pages 10, 11 and 13 as well as the stripe colours. The pointer must be one that
    // makeControls has already set. Nothing is returned, so the caller finds the outcome in the
    // swatch itself.
    void chooseColour(ColourSwatch* swatch, const QString& prompt);
    // Takes no arguments, so it can only show what the window holds at that moment; call it after
    // a swatch or the image has changed, not before. The background follows tiled, which starts at
    // the top-left corner: a picture of 40 by 30 over an area of 100 by 50 puts copies at x 0, 40
    // and 80 and at y 0 and 30, with the last column cut to 20 pixels and the last row to 20.
    void showPreview();
    // Takes the same pair as the public setLogoPreview: 0 Yes, 1 No, 2 Custom, and a picture. A
    // null picture is a legal value and stands for the built-in badge, so mode 2 with QImage() is
    // Custom with the badge. QImage is also null after a failed load, so an unreadable file ends
    // up looking the same as no picture.
    void showLogo(int mode, const QImage& custom);
    // Shows the background image of `path` tiled in the preview; false, after a message saying which, when the
    // file cannot be found or is no picture.
    bool CreateBGImage(const QString& path);
    // Receives no class names, so the pop-ups must be filled and their choices set before this is
    // called; run earlier, it would work from empty or outdated choices.
    void applyCssClasses();
    // Takes names one by one, while ParseCSS gives a single string. Splitting ":title:h1:big" at
    // each ":" yields an empty string, then "title", "h1" and "big", so the empty first part must
    // be dropped. Clearing a QComboBox loses its choice, and adding the first item to an empty one
    // selects that item, so the chosen classes must be noted before refilling and set again after.
    // These changes also send currentIndexChanged, which can run CSSpop_Change halfway through.
    void fillCssPopups(const QStringList& names);

    // False until something sets it, so a window that has just been made counts as having no edit
    // in the hex field. It records whether, not what: the text itself stays in HexCodeField.
    bool m_hexEdited = false;
    // Empty when no sheet has been chosen, in which case LoadCSS changes nothing. It is kept apart
    // from fCSSURL, so editing that field does not by itself change which file is read.
    QString m_cssFile; // the local style sheet whose classes the pop-ups offer
    // In the form ParseCSS returns: a sheet with the rules ".title, h1" and ".big" gives
    // ":title:h1:big". An empty string can mean a sheet without rules and not just that no sheet
    // was chosen; m_cssFile tells the two apart.
    QString m_cssStyles; // its class list
    // A separate copy of a file name: assigning to m_cssFile leaves it untouched, so the two can
    // be compared to see whether they still agree.
    QString m_loadedCssFile;
    // The class list that belongs with m_loadedCssFile; set both together, or a comparison with
    // m_cssFile and m_cssStyles would mix two different sheets.
    QString m_loadedCssStyles;
    // Default folders chosen with the folder buttons, stored by Save.
    std::optional<QString> m_defaultInFolder;
    // Without a value until a folder is chosen in this window, which differs from holding an empty
    // path: no value means there is nothing to store and the saved folder stays as it is. Test it
    // before dereferencing, since reading an empty optional with * is undefined. It is independent
    // of m_defaultInFolder, so either one may be set while the other is not.
    std::optional<QString> m_defaultOutFolder;
};

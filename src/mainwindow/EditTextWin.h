#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/**
 * The description token editor: edits one line of text handed over in shoppingcart.tmpEditText and inserts file
 * and metadata tokens at the cursor. "Save && Close" hands the text back in shoppingcart.tmpEditText; "Close"
 * leaves that text as it was. One instance per opening, destroyed when it closes.
 */
class EditTextWin : public QDialog {
    Q_OBJECT

public:
    explicit EditTextWin(QWidget* parent = nullptr);

    // Opens the editor modally on shoppingcart.tmpEditText and returns once it has closed.
    static void run(QWidget* parent = nullptr);

    void PushButton1_Action();
    void PushButton2_Action();
    void InsertButton_Action();
    void EXIFinsertButton_Action();

    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QPushButton* InsertButton = nullptr;
    QComboBox* exifpop = nullptr;
    QPushButton* EXIFinsertButton = nullptr;
    QLabel* exifText = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText1 = nullptr;

private:
    void insertToken(const QString& token);
};

// The token each item of the file-information menu inserts, by item index; "" for no item.
QString fileInfoToken(int item);

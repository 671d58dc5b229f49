#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class EditSelectAllField;
class EditSelectAllTextArea;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

/**
 * "Add Text, Image, Folder": adds a text product, a product made of one chosen picture, or every picture of a
 * chosen folder (through the hidden product window's folder import). After each addition the main window shows
 * the new current product (MainWindowLink). One instance at a time, reached through addText(); closing it ends the
 * instance.
 */
class AddText : public QDialog {
    Q_OBJECT

public:
    AddText();
    ~AddText() override;

    // File name and stored full path of the picture last chosen with Select Image; both start empty.
    QString ProductName;
    QString paths1;

    QRadioButton* TextRadio;
    QRadioButton* ImageRadio;
    QRadioButton* FolderRadio;
    QPushButton* ImageButton;
    QPushButton* FolderButton;
    std::array<QLabel*, 3> StaticTextx;
    EditSelectAllField* NameField;
    EditSelectAllTextArea* DescField;
    QGroupBox* GroupBox1;
    QLabel* PCanvas;
    QPushButton* CloseButton1;
    QCheckBox* checkbox1;
    QCheckBox* CheckBox2;
    QPushButton* ICButton;
    QPushButton* INButton;

    void Event_Open();
    void TextRadio_Action();
    void ImageRadio_Action();
    void FolderRadio_Action();
    void ImageButton_Action();
    void FolderButton_Action();
    void CloseButton1_Action();
    void ICButton_Action();
    void INButton_Action();
    // Shows the picture at paths1 in the preview.
    void Getinfo();

    // The kinds Select Image offers: JPEG and GIF only when App.quick is 0, else 28 picture kinds.
    static QString imageKinds();

    // True once the window was closed (it is then deleted at the next turn of the event loop).
    bool isClosed() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool m_closed = false;

    void insert(bool next);
    // The controls of a mode: the chooser of the image or folder mode, nullptr for text.
    void showMode(QPushButton* chooser);
};

// The open add-products window, or a new one. Callers show it.
AddText& addText();
// True while an add-products window exists.
bool addTextOpen();

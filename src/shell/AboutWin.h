#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

/**
 * The About box: the product line, a one-sentence description, the edition logo, the version and the maker's two
 * other products with a button each for their web pages. Close, Escape or a click on the background brings the
 * main window to the front and closes the box.
 */
class AboutWin : public QDialog {
    Q_OBJECT

public:
    AboutWin();

    // The box's top-left corner: centred across the screen and 50 pixels above its middle.
    static QPoint placedAt(const QRect& screen, const QSize& window);

    QLabel* StaticText2 = nullptr;
    QLabel* Canvas1 = nullptr;
    QPushButton* CloseButton1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* VersionText = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* ZNTButton = nullptr;
    QLabel* StaticText4 = nullptr;
    QPushButton* BRXButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Escape is Close; Return presses no button, as none is the default.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void Event_Open();
    void VersionText_Open();
    void CloseButton1_Action();
    void ZNTButton_Action();
    void BRXButton_Action();
};

// The open About box, or a new one when none is open.
AboutWin& aboutWin();

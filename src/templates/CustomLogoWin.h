#pragma once

#include <QDialog>

#include <array>

class EditSelectAllField;
class QLabel;
class QPushButton;

namespace ctl {
class CanvasControl;
}

/**
 * "Custom Logo Setup": the picture that the pages show as their logo and the address it links to. Save checks the
 * file, then the link, then opens the picture, stores picture, path and link in the project and shows the logo in
 * the site properties window; Cancel (and Ctrl+W, Escape) stores nothing and, when no custom logo was ever loaded,
 * puts the site properties window's logo choice back to the built-in badge.
 */
class CustomLogoWin : public QDialog {
    Q_OBJECT

public:
    CustomLogoWin();

    std::array<QLabel*, 5> StaticTextx {};
    ctl::CanvasControl* Canvas1 = nullptr;
    QPushButton* selectButton = nullptr;
    EditSelectAllField* addressField = nullptr;
    QPushButton* cancelbutton1 = nullptr;
    QPushButton* saveButton = nullptr;

    QString imageFile; // the logo file: the stored one, or the one chosen with Select

    void selectButton_Action();
    void saveButton_Action();
    void cancelbutton1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void finish();

    bool m_finished = false;
};

CustomLogoWin& customLogoWin();
void showCustomLogoWin();

#pragma once

#include "widgets/SettingsWindow.h"

#include <QPointer>

#include <array>

namespace ctl {
class CanvasControl;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/**
 * "Custom Theme Setup": the twelve custom button images of the two custom themes, as local picture files (theme 6,
 * with a Select button per row) or as web addresses (theme 7 and any other). The theme is the one the theme window
 * has picked, which need not be stored yet. Opening writes nothing; Save stores the fields the user changed, so the
 * Home image, which no row shows, passes through unchanged; Cancel stores nothing.
 */
class CustomThemeWin : public SettingsWindow {
    Q_OBJECT

public:
    explicit CustomThemeWin(int theme);

    int theme() const { return m_theme; }
    void SelectButton_Action(int row);

    QLabel* MainText = nullptr;
    std::array<QLabel*, 12> StaticText1 {};
    std::array<QLineEdit*, 12> URLPathField {};
    std::array<QPushButton*, 12> SelectButton {};

private:
    int m_theme;
};

// The open custom theme window when it shows `theme`; otherwise a new one for that theme (an open window of
// another theme is closed without storing, so the layout and fields always follow the theme asked for).
CustomThemeWin& customThemeWin(int theme);

/**
 * "Set Theme Buttons": the button theme, one of eight, with a preview of the twelve images the picked theme gives.
 * A pick is stored by Save, never before; for the custom themes the window offers (and, while one of the images the
 * custom window shows is missing, opens modally) the custom theme window in the picked theme's mode. A stored
 * theme outside 0 to 7 shows "JavaScript Button" and stays stored until the user picks one.
 */
class ButtonsWin : public SettingsWindow {
    Q_OBJECT

public:
    ButtonsWin();

    void ThemePop_Change();
    void PushButton1_Action();
    // Fills the previews from the picked theme.
    void LoadTheme();
    // True when one of the custom images that the custom theme window shows is empty.
    static bool customImagesMissing();

    QComboBox* ThemePop = nullptr;
    QPushButton* PushButton1 = nullptr;
    std::array<QLabel*, 12> StaticText1 {};
    std::array<ctl::CanvasControl*, 12> canvas1 {};
};

// The one open theme window, made and loaded on first use.
ButtonsWin& buttonsWin();
// Installs the opener through which the site properties window's "Configure" button shows the theme window.
void installButtonThemeWindows();

#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

/**
 * The start-up prompt "Auto Update": Check runs the update check, Skip does not; with "Do Not Show This Again"
 * ticked either button writes the marker file "AutoUpdate" (its first line "0"), which keeps the prompt away at
 * later starts. The close box, Escape and Ctrl+W write nothing. It is a dialog of the main window (transient for it,
 * as the window manager reads it), kept in front of it and opened over it, so that a click on the main window does
 * not hide the question behind it.
 */
class CheckUpdateWin : public QDialog {
    Q_OBJECT

public:
    CheckUpdateWin();

    QPushButton* SkipButton = nullptr;
    QPushButton* CheckButton = nullptr;
    QLabel* StaticText1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    void SkipButton_Action();
    void CheckButton_Action();

    // The marker file in the per-user data folder.
    static QString markerFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr Qt::WindowFlags kFlags
        = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;

    bool writeMarkerIfAsked();
};

CheckUpdateWin& checkUpdateWin();
// Shows the prompt; while a question waits for its answer or the Setup Assistant is open, once neither is.
void showUpdatePrompt();

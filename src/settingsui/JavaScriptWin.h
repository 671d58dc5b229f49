#pragma once

#include "widgets/SettingsWindow.h"

#include <QMap>

class EditSelectAllTextArea;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

/**
 * "JavaScript Options": the image-protection script of the generated pages, on or off, and the message it shows.
 * Save shows "JavaScript Options .. Saving" and stores 700 ms later, then closes; Cancel or Ctrl+W in between
 * close it and store nothing. The message is stored without line ends.
 */
class JavaScriptWin : public SettingsWindow {
    Q_OBJECT

public:
    // The open window, made (and loaded) when none is open, shown and raised.
    static JavaScriptWin& showWindow();
    static JavaScriptWin* ifOpen();

    QCheckBox* ProtectBox = nullptr;
    EditSelectAllTextArea* RightField = nullptr;
    QPushButton* CancelButton1 = nullptr;
    QPushButton* SaveButton = nullptr;
    QTimer* Timer1 = nullptr;
    QMap<int, QLabel*> StaticTextx;

    void SaveButton_Action();
    void Timer1_Action();

protected:
    void storeSettings() override;

private:
    JavaScriptWin();
};

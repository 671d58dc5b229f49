#pragma once

#include "widgets/SettingsWindow.h"

class CaptionMockPages;
class QLabel;

/**
 * "Configure HTML  Text": the captions that the generated pages show (buttons, links, column titles, totals, the
 * checkout introduction, the comments label and the delete-column title), each in a field of the left column,
 * with a mock-up of six generated pages on the right that shows every caption as it is typed. Opening writes
 * nothing; Save stores the captions the user changed, exactly as typed; Cancel and the window's close discard.
 * One instance at a time, reached through winText(); closing it ends the instance. The window opens beside the
 * main window, on the mock-up of the order page.
 */
class WinText : public SettingsWindow {
    Q_OBJECT

public:
    WinText();

    CaptionMockPages* PagePanel1;
    QLabel* MsgText;

    // The mock controls that show each mirrored caption field, as the mock-up's table gives them.
    static QStringList mirrorTargets(const QString& field);
    static QStringList mirroredFields();

    void RadioSelect_Action();
    void SaveButton1_Action() { save(); }
    void CancelButton1_Action() { discard(); }

protected:
    void settingsStoredElsewhere() override;

private:
    void Event_Open();
    // Copies a caption field's text into its mock controls.
    void mirror(const QString& field);
};

// The open window, made on first use (with its opening steps).
WinText& winText();
// The open window, or nullptr.
WinText* winTextIfOpen();

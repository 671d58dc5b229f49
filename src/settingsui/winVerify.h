#pragma once

#include "widgets/SettingsWindow.h"

/**
 * "Verify on Submit": the checkout fields a shopper must fill in, and the words of the prompt that names a missing
 * field. The choice is kept as the required-fields script itself (prefs.JSVerify), from which the window reads
 * the boxes back; Save makes the script anew when a box or the prompt changed (the prompt stored trimmed, without
 * quotes or line ends). Every build makes the script afresh for the fields the checkout page shows.
 */
class winVerify : public SettingsWindow {
    Q_OBJECT

public:
    winVerify();

protected:
    void storeSettings() override;
    void settingsStoredElsewhere() override;

private:
    void loadBoxes();
};

winVerify& winVerifyWindow();
winVerify* winVerifyIfOpen();

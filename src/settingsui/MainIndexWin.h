#pragma once

#include "widgets/SettingsWindow.h"

/**
 * "Category Configuration Page": the texts above and below the category table of the main index page, each with
 * its "Replace Carriage returns with <BR>" and "Show the common ... text also on this page." switches. Opening
 * writes nothing; Save stores what was changed; Cancel, Ctrl+W and the close box discard.
 */
class MainIndexWin : public SettingsWindow {
    Q_OBJECT

public:
    MainIndexWin();
};

MainIndexWin& mainIndexWin();
MainIndexWin* mainIndexWinIfOpen();

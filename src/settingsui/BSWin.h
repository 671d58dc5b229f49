#pragma once

#include "widgets/SettingsWindow.h"

class QLabel;

/**
 * "Billing and Shipping Options": which billing fields, payment types and shipping fields the checkout page asks
 * for, their captions, the headings of both sections, the captions of the card inputs and the explanation shown
 * with the card security code. The site properties window edits the same switches: each window stores only what
 * its user changed, and an open one shows what the other stored. Opening writes nothing; Cancel and the close box
 * discard.
 */
class BSWin : public SettingsWindow {
    Q_OBJECT

public:
    BSWin();

    QLabel* msgText;

    // The hover text of billing box i.
    static QString billingHelp(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

BSWin& bsWin();
BSWin* bsWinIfOpen();

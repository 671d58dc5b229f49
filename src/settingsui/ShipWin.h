#pragma once

#include "widgets/SettingsWindow.h"

class QLabel;

/**
 * "Shipping Options Configuration Window": the shipping cost model of the cart pages. One of five modes (no
 * shipping, each item its own cost, one cost for the order, cost by the number of items or by the order total),
 * three methods with their names and offer boxes, the one-cost figures, four ranges with a cost for each range and
 * method, a zero-cost choice and four captions. The window enables what the mode and the offer boxes allow.
 * Opening writes nothing (an empty figure shows "0"); Save refuses a figure that is not a plain number, naming
 * it, and stores nothing then; otherwise it stores what the user changed and brings the main window's shipping
 * column into line. Cancel and the close box discard.
 */
class ShipWin : public SettingsWindow {
    Q_OBJECT

public:
    ShipWin();

    QLabel* msgText;

    // The figure fields: the one-cost figures, the range bounds, the range costs (first digit the range).
    static QStringList figureFields();

    void SetEnabled();

protected:
    std::optional<settings::Refusal> checkSave() override;
    void storeSettings() override;
    void settingsStoredElsewhere() override;

private:
    void showZeroForEmptyFigures();
    void loadMode();
    // The range rows read as the cart pages charge: a row in use from its start to its bound, the last one in use
    // "over" the bound before it with no limit, the rest not used; each text whole in its label.
    void updateRangeLabels();
    QString methodName(int method) const;
    bool modeChecked(const char* button) const;
};

ShipWin& shipWin();
ShipWin* shipWinIfOpen();

#pragma once

#include <QString>

/**
 * One entry of a contextual menu (HCMenu): what it shows and whether it can be chosen. The menu turns its entries
 * into actions each time it opens; an entry knows nothing of being chosen.
 */
class ConItem {
public:
    ConItem() = default;
    explicit ConItem(const QString& text)
        : Text(text)
    {
    }

    QString Text;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true; // an invisible entry is left out of the shown menu
};

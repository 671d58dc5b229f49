#pragma once

#include <QString>

#include <memory>

class HCMenu;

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
    bool Hierarchical = false; // opens HierMenu as its submenu (both must be set)
    std::shared_ptr<HCMenu> HierMenu;
    QString Font; // font family of the entry; empty or "system" (any case) keeps the menu's font
    bool Visible = true; // an invisible entry is left out of the shown menu
    // Style words found anywhere, in any case: "bold", "italic" and "underline" are shown; "outline" and "shadow"
    // have no form in this platform's menus.
    QString Style;
};

#pragma once

#include <QList>
#include <QString>

struct SiteRun;

/**
 * The site style sheet "KVRDefault.css": three fixed rules, then one rule per item of the style item list (the
 * classes the generated pages carry). Each sheet makes its list afresh, so every build writes the same sheet.
 */
struct CSSfunctionsModule {
    // One rule of the sheet.
    struct Item {
        QString selector; // as passed in
        QString properties; // its declarations; may be empty
    };
    // The item list of one sheet.
    struct ItemList {
        QList<Item> items;

        // Appends the sixteen built-in items.
        void CSSloadItemListAtStartup();
        // Appends one item; a name that is blank after trimming is ignored.
        void CSSaddatStartup(const QString& name, const QString& properties);
        // The rule of item index: selector, " {", the declarations, "}", each on its own line.
        QString AddCssItem(int index) const;
    };

    // Builds the sheet and writes it into the run's output folder.
    static void CreateCSSsheet(const SiteRun& run);
    // The whole sheet as written.
    static QString sheetText();
};

#pragma once

#include <QList>
#include <QString>

/**
 * The site style sheet "KVRDefault.css": three fixed rules, then one rule per item of the style item list (the
 * classes the generated pages carry). The list is filled afresh for every sheet, so every build writes the same
 * sheet.
 */
struct CSSfunctionsModule {
    // One rule of the sheet.
    struct Item {
        QString selector; // as passed in
        QString properties; // its declarations; may be empty
    };
    QList<Item> items;

    // Fills the item list, builds the sheet and writes it into the output folder.
    void CreateCSSsheet();
    // Appends the sixteen built-in items.
    void CSSloadItemListAtStartup();
    // Appends one item; a name that is blank after trimming is ignored.
    void CSSaddatStartup(const QString& name, const QString& properties);
    // The rule of item index: selector, " {", the declarations, "}", each on its own line.
    QString AddCssItem(int index) const;
    // The whole sheet as written.
    QString sheetText();

    void reset();
};

extern CSSfunctionsModule CSSfunctions;

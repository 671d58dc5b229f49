#pragma once

#include <QString>

/**
 * The site build's module: the state that carries one build from the driver to the page, row, script and image
 * writers, and the routines of the page building kit that every page writer uses. The driver fills the state during
 * a build; writers that run outside a build (the coupon window, the ad hoc sample page) read what the last build
 * left. Only the GUI thread touches it.
 */
struct ShoppingcartFrontEndModule {
    // ---- Build state read by the kit
    QString JStext; // the cart script block of the last index page written
    QString BodyField1; // the body tag of the individual product pages (CreateBodyIndivid)

    // ---- Page template: cut the chosen template into prefs.body1..body7 and strip a custom template's body tag.
    // loadCustom returns false when the template lacked its placeholders or could not be read.
    bool loadCustom();
    QString createbodycustom1(const QString& text) const;

    // ---- Text block formatting: the opening and closing wrappers of the above, below and description texts.
    void htmlformat();
    static QString SetFontSize(int size);

    // ---- Page head, body tags and the style-sheet link
    void CreateHead();
    void createBody();
    void CreateBodyIndivid();
    void CreateBodyNoJS();
    QString CreateBodyCustom(const QString& call, const QString& tag) const;
    static QString CreateCSSlinkHead(int level);

    // ---- Include scripts "includes/above.js" and "includes/below.js"
    void CreateAboveFile();
    void CreateBelowFile();

    // ---- The site style sheet "KVRDefault.css"
    void CreateCSSsheet1();

    // ---- Output file names and the currency sign
    static QString GetFileNameNoSuffix(const QString& name);
    static QString GetFileNameNoSuffixWOextension(const QString& name);
    void CheckDollar();

    // ---- E-mail a friend: the link on a product page and the pages "EmailMe.php" and "SentMe.php"
    QString EmailAFriendHTML(int index) const;
    void EmailAFriendpage();

    // Back to the values at program start.
    void reset();
};

extern ShoppingcartFrontEndModule ShoppingcartFrontEnd;

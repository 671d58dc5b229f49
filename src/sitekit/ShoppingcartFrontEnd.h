#pragma once

#include "model/Product.h"
#include "sitekit/BuildContext.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>
#include <type_traits>

class Progress;

/**
 * A Boolean run flag that a worker thread may read while the GUI thread sets it. It behaves like a plain bool
 * (assign, test) and copies its current value, so the module stays copyable.
 */
class RunFlag {
public:
    RunFlag(bool b = false)
        : m_value(b)
    {
    }
    RunFlag(const RunFlag& other)
        : m_value(other.m_value.load())
    {
    }
    RunFlag& operator=(const RunFlag& other)
    {
        m_value.store(other.m_value.load());
        return *this;
    }
    RunFlag& operator=(bool b)
    {
        m_value.store(b);
        return *this;
    }
    operator bool() const { return m_value.load(); }
    bool operator==(const RunFlag& other) const { return m_value.load() == other.m_value.load(); }

private:
    std::atomic_bool m_value;
};

// How a site build ended. Only Finished means the whole site was written.
enum class BuildOutcome {
    Finished, // every page written, no message shown
    Stopped, // a check before any folder or page stopped it (the order mail settings, the template)
    Cancelled, // the user pressed Cancel
    Failed, // an error was reported; the site is incomplete
};

/**
 * The site build's module: the state that carries one build from the driver to the page, row, script and image
 * writers, and the routines of the page building kit that every page writer uses. The driver fills the state during
 * a build; writers that run outside a build (the coupon window, the ad hoc sample page) read what the last build
 * left. Only the GUI thread touches it.
 *
 * Its routines are the kit's, declared and defined here in sitekit. The floors above take the module by reference
 * for their own routines: the build driver and the index rows in the generator (CreateRoll in generator/CreateSite.h,
 * CreateJavaScript, CreateFormLine and CreateName in generator/IndexRows.h), the product pages' e-mail-a-friend link
 * beside the image writer whose names it links (imaging/EmailAFriendLink.h).
 */
// One entry of an index page's price list: an option that a product row sells, at a price and a shipping cost.
struct PriceEntry {
    QString cost;
    QString shipping;
    bool own = false; // one of the product's own options, else one of the option table
    int option = 0; // its index among the product's own options or in the option table

    bool operator==(const PriceEntry&) const = default;
};

struct ShoppingcartFrontEndModule {
    // ---- Build state read by the kit
    QString JStext; // the cart script block of the last index page written
    QString BodyField1; // the body tag of the individual product pages (CreateBodyIndivid)
    // Every item number that the pages of the last build sell through the cookie cart, with the price and the own
    // shipping that the pages hand to the cart (texts) and the item's name as the store gives it (the order mail
    // names the item by it, never by the description a post brings). Filled while the index pages' scripts are made;
    // read by the order scripts' price rules. pricedItemsFolder: the output folder of the build of this run that made
    // the list (it may be empty); "" when no build got that far.
    struct PricedItem {
        QString cost;
        QString ship;
        QString name;
    };
    QMap<QString, PricedItem> pricedItems;
    QString pricedItemsFolder;

    // ---- Build working state: written by the build driver, read by the page, row, script and image writers.
    // The build's products, in order: the project's products with the tokens of their descriptions and own option
    // names expanded, the long description in the short one's place and the name in the own option names' (so the
    // pages show them). The project's own list stays as it is.
    QList<Product> products;
    // How many of `products` stand on the index pages already written: 0 while the index page is written.
    qsizetype productsWritten { 0 };
    // Counters of the build (see the driver for who sets and advances each).
    int TempStartNumber { 0 }; // cart item number of the next priced entry
    int CurrentOptionNum { 0 }; // running product number in the form-control names
    int CookieCurNum { 0 }; // per-item slot of the product pages' scripts
    int CurrentCost { 0 }; // next entry of the page's cost and shipping lists
    int lastselectedoption { 0 }; // first entry of the product row being written
    QString ThemeTotalBGString; // " bgcolor=\"#...\" " for the totals rows, or ""
    bool ColorCurrentRow { false }; // stripe of the next priced index row; every build starts with the same stripe
    bool ColorCurrentRowIND { false }; // the same for the product pages' rows
    bool descriptionAlignText { false }; // setting (saved with the cart settings): short description in the name cell
    // The page frame the run made for its pages (makePageFrame): the pieces of the template cut at its placeholders
    // (loadCustom), the head (CreateHead), the wrappers of the above, below and description texts (htmlformat), the
    // navigation bar of the index pages and of the pages one folder down (CreateBar) and the column heading row of the
    // index table (CreateTopicsLine). Writers outside a build read what the last build made.
    QString body1, body2, body3, body4, body5, body6, body7;
    QString headHTML;
    QString hbody, hbodyend; // the text above the table
    QString fbody, fbodyend; // the text below it
    QString rbody, rbodyend; // a product's description
    QString create; // the navigation bar of the index pages
    QString Create2; // the same for the pages one folder down
    QString titleBGText; // "bgcolor=\"#...\" " for the heading rows, or ""
    QString topicline;
    // The page's price list, refilled by CreateJavaScript for each index page: every entry of every product in
    // product order, and the count of entries of every product.
    QList<PriceEntry> priceEntries { PriceEntry() };
    QList<int> tempcount { 0 };
    // The name of the product group the progress texts name; a build has none.
    QString NewRollName;
    // The body tag of the index, cart and checkout pages made by a writer called outside a run (a run keeps its own in
    // its context); what the pages written outside a run show.
    QString bodyTag;
    // The build's cancel flag: set by the progress window's Cancel, tested by the build, from worker threads too.
    RunFlag CancelEverything;
    // The values the running build worked out (BuildContextScope installs them); none outside a run.
    std::optional<BuildContext> run;
    // A text that is the same on every page of a run: `make`'s text, kept in the run's context under name with the
    // values it is made from and made anew when one of them differs. Outside a run, and for a text that came out null
    // (a piece that failed, so that it is reported again), made at each call.
    template <class Make> auto samePerRun(const QString& name, const QStringList& from, Make make)
    {
        if constexpr (std::is_same_v<std::invoke_result_t<Make>, ProgramTemplate::Code>)
            return keptPerRun(name, from, make, &BuildContext::SharedText::code,
                [](const ProgramTemplate::Code& c) { return !c.isNull(); });
        else
            return keptPerRun(
                name, from, make, &BuildContext::SharedText::text, [](const QString& t) { return !t.isNull(); });
    }
    // The same for a text that each page completes with parts of its own: the pieces between those parts, as `make`
    // cut them. An empty list (a text that could not be cut) is not kept.
    template <class Make> auto samePerRunPieces(const QString& name, const QStringList& from, Make make)
    {
        if constexpr (std::is_same_v<std::invoke_result_t<Make>, QList<ProgramTemplate::Code>>)
            return keptPerRun(name, from, make, &BuildContext::SharedText::codePieces,
                [](const QList<ProgramTemplate::Code>& p) { return !p.isEmpty(); });
        else
            return keptPerRun(
                name, from, make, &BuildContext::SharedText::pieces, [](const QStringList& p) { return !p.isEmpty(); });
    }
    // make()'s value kept in the run's shared texts as the member `field`, where `keep` takes it.
    template <class Value, class Make, class Keep>
    Value keptPerRun(
        const QString& name, const QStringList& from, Make make, Value BuildContext::SharedText::*field, Keep keep)
    {
        if (!run)
            return make();
        const auto found = run->sharedTexts.constFind(name);
        if (found != run->sharedTexts.cend() && found->from == from)
            return (*found).*field;
        Value value = make();
        if (keep(value)) {
            BuildContext::SharedText shared { from, {}, {}, {}, {} };
            shared.*field = value;
            run->sharedTexts.insert(name, shared);
        }
        return value;
    }
    // What the writers read: the running build's values, or outside a run the project's own.
    const BuildContext& context() const;
    // The progress sink of the running build; null outside a build. Writers report through progress().
    Progress* buildProgress { nullptr };
    QString progressStepText; // the upper progress text last set by the driver

    // ---- Build working state routines
    Progress& progress() const; // the running build's progress, or one that shows nothing

    // The quantity control of a product row and the cart's item description.
    QString CreateQuantity(int n, int k, bool single);
    QString SetSCQuantity(const QString& suffix) const;
    // globalIndex: the product's index in the whole list, to name its thumbnail as written; -1 takes the name.
    QString SetSCDesc(const QString& name, const QString& option, const QString& sdesc, const QString& path,
        int globalIndex = -1) const;

    // ---- Page template: cut the chosen template into body1..body7 and strip a custom template's body tag.
    // loadCustom returns false when the template lacked its placeholders (the built-in one's pieces stand in for
    // this run) or could not be read (the pieces stay as they were).
    bool loadCustom();
    QString createbodycustom1(const QString& text) const;

    // ---- Text block formatting: the opening and closing wrappers of the above, below and description texts
    // (hbody, fbody, rbody and their ends).
    void htmlformat();
    static QString SetFontSize(int size);

    // ---- Page head, body tags and the style-sheet link
    void CreateHead();
    void createBody();
    void CreateBodyIndivid();
    void CreateBodyNoJS();
    QString CreateBodyCustom(const QString& call, const QString& tag) const;
    static QString CreateCSSlinkHead(int level);

    // ---- The column heading rows: of the index table (into topicline) and of the cart and checkout tables
    void CreateTopicsLine();
    QString CreateTopicsLineCheckout(int kind);

    // ---- Include scripts "includes/above.js" and "includes/below.js"
    void CreateAboveFile();
    void CreateBelowFile();

    // ---- The site style sheet "KVRDefault.css"
    void CreateCSSsheet1();

    // ---- Output file names and the currency sign
    static QString GetFileNameNoSuffixWOextension(const QString& name);
    // The running build's currency sign without the euro sign (for the cart scripts); nothing outside a run.
    void CheckDollar();

    // ---- E-mail a friend: the pages "EmailMe.php" and "SentMe.php" (the link on a product page is the image
    // writer's EmailAFriendHTML)
    void EmailAFriendpage();

    // Back to the values at program start.
    void reset();
};

extern ShoppingcartFrontEndModule ShoppingcartFrontEnd;

// The script element that answers a right click on a page's pictures with `message` (product pages and EmailMe.php
// when pictures are protected), ended by a line end.
QString rightClickGuardScript(const QString& message);

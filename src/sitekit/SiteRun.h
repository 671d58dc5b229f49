#pragma once

#include "model/ButtonImages.h"
#include "model/Product.h"
#include "sitekit/BuildContext.h"
#include "sitekit/PageFrame.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class OutputFolder;
class Progress;
struct ImageBuildSettings;
class ImageJobRun;

/**
 * A Boolean run flag that a worker thread may read while the GUI thread sets it. It behaves like a plain bool
 * (assign, test) and copies its current value.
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

// The sizes of a product's picture and thumbnail as the image writer wrote them, in pixels.
struct PictureSizes {
    int fullWidth { 0 };
    int fullHeight { 0 };
    int tmbwidth { 0 };
    int tmbheight { 0 };

    bool operator==(const PictureSizes&) const = default;
};

// One entry of an index page's price list: an option that a product row sells, at a price and a shipping cost.
struct PriceEntry {
    QString cost;
    QString shipping;
    bool own = false; // one of the product's own options, else one of the option table
    int option = 0; // its index among the product's own options or in the option table

    bool operator==(const PriceEntry&) const = default;
};

/**
 * One site build's working state, and the routines of the page building kit that every page writer uses: what
 * carries the build from the driver to the page, row, script and image writers, under the names the build module
 * gives it (TempStartNumber, CurrentCost, lastselectedoption, tempcount, JStext, body1..body7...). The build driver
 * makes one for each build (forBuild) and hands it to every writer it calls, a SiteRun& where the writer advances
 * the run, a const SiteRun& where it only reads it; no writer reaches build state any other way. A writer called
 * outside a build (the coupon window's Create, the ad hoc sample page and code, a window's preview, a test of one
 * writer) is handed a run of its own, made from the project as it stands (forCartPages, forOneWriter), so what it
 * writes never depends on what an earlier build left. A writer reads the settings and the output folder through its
 * run (project(), output()) and no other way, so runs are independent: any number may live at once and end in any
 * order. Only the GUI thread touches a run; the picture work on other threads reads its own copy of the settings and
 * asks the progress sink for a Cancel.
 *
 * The kit's routines are declared and defined here in sitekit; the floors above take the run by reference for their
 * own: the build driver and the index rows in the generator (CreateRoll in generator/CreateSite.h, CreateJavaScript,
 * CreateFormLine and CreateName in generator/IndexRows.h), the image writers, the cart script, the cart and checkout
 * pages, the order scripts, the buttons.
 */
struct SiteRun {
    // ---- Made for one use each
    // A build's run: takes the build's snapshot of the project (BuildSnapshot: what project() gives every writer of
    // the run), works out the build's values from it (BuildContext::forBuild) and starts the counters (the cart's
    // item numbers at the project's start number). It writes into `output`, the folder the build opened once, or,
    // when none is given, into the folder the settings name.
    static SiteRun forBuild(std::shared_ptr<const OutputFolder> output = {});
    // The run of the cart and checkout pages written outside a build (the coupon window's Create, the ad hoc sample
    // page): the project's values as they stand, the code made afresh (BuildContext::forCartPages).
    static SiteRun forCartPages();
    // A run for one writer called on its own (a window's preview, the ad hoc code, a test of one writer): no values
    // of its own, so the writer reads the project's values as they stand at each read (context()). Given `settings`,
    // it reads that copy (a preview of values not yet saved) in place of the live settings.
    static SiteRun forOneWriter(std::unique_ptr<const BuildSnapshot> settings = {});

    // A run moves whole, with its copy of the settings.
    SiteRun(SiteRun&&) noexcept;
    SiteRun& operator=(SiteRun&&) noexcept;
    SiteRun(const SiteRun&) = delete;
    SiteRun& operator=(const SiteRun&) = delete;
    ~SiteRun();

    // ---- What the run reads
    // The settings its writers read: the build's snapshot for a build's run (or the copy a preview handed it), the
    // live settings otherwise. Read at nearly every step of a build, so it only follows a pointer.
    const ProjectSettings& project() const { return *m_settings.settings; }
    // The output folder its writers write into (SiteOutput): a build's the folder it opened once.
    SiteWriter output() const;
    // The folder the run holds open; none for a run that reaches its folder by its path.
    const std::shared_ptr<const OutputFolder>& heldOutput() const;
    // False for a run that writes into a redirected folder (the ad hoc sample page): no order script is written.
    bool orderScriptsWanted() const;
    // Where the run writes, and where it writes from now on (a folder opened once, a demonstration folder).
    const SiteOutput& writesInto() const;
    void writeInto(SiteOutput output);
    // The values the run worked out from the project (a build's, or those of the cart pages written outside one);
    // none for a writer called on its own.
    std::optional<BuildContext> values;
    // What the writers read: the run's values, or for a writer called on its own the project's values as they stand
    // now (made afresh at each read).
    const BuildContext& context() const;
    // A text that is the same on every page of a run: `make`'s text, kept in the run's values under name with the
    // values it is made from and made anew when one of them differs. For a writer called on its own, and for a text
    // that came out null (a piece that failed, so that it is reported again), made at each call.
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
        if (!values)
            return make();
        const auto found = values->sharedTexts.constFind(name);
        if (found != values->sharedTexts.cend() && found->from == from)
            return (*found).*field;
        Value value = make();
        if (keep(value)) {
            BuildContext::SharedText shared { from, {}, {}, {}, {} };
            shared.*field = value;
            values->sharedTexts.insert(name, shared);
        }
        return value;
    }

    // ---- Progress and Cancel
    // The progress sink of the running build (the progress window, or a test's recorder); null outside a build.
    // Writers report through progress(), and the build and its picture work ask it for the user's Cancel.
    Progress* buildProgress { nullptr };
    Progress& progress() const; // the running build's progress, or one that shows nothing and is never cancelled
    QString progressStepText; // the upper progress text last set by the driver
    // The build's cancel flag: set once the build has seen the progress window's Cancel (or a write failure, which
    // stops it alike), so it stays stopped.
    RunFlag CancelEverything;
    // The name of the product group the progress texts name; a build has none.
    QString NewRollName;

    // ---- The build's products and counters, set and advanced as the driver says
    // The build's products, in order: the project's products with the tokens of their descriptions and own option
    // names expanded, the long description in the short one's place and the name in the own option names' (so the
    // pages show them). The project's own list stays as it is.
    QList<Product> products;
    // How many of `products` stand on the index pages already written: 0 while the index page is written.
    qsizetype productsWritten { 0 };
    // The running numbers and stripes of the rows the build writes. A build's run starts the item number (forBuild),
    // the driver resets the others where a build or an index page begins and advances the product number after each
    // row; the row writers that advance the rest take this record as a parameter of their own (the driver and the
    // product page writer hand them run.counters): the index rows (CreateFormLine) the item number, the entries and
    // the index stripe, the product pages' order table (CreateJSBody) its own stripe. The cart scripts only read
    // them, so they number the items and rows as the rows written next do.
    struct RowCounters {
        int TempStartNumber { 0 }; // cart item number of the next priced entry
        int CurrentOptionNum { 0 }; // running product number in the form-control names
        int CookieCurNum { 0 }; // per-item slot of the product pages' scripts
        int CurrentCost { 0 }; // next entry of the page's cost and shipping lists
        int lastselectedoption { 0 }; // first entry of the product row being written
        bool ColorCurrentRow { false }; // stripe of the next priced index row; every build starts with the same one
        bool ColorCurrentRowIND { false }; // the same for the product pages' rows
    };
    RowCounters counters;

    // ---- The index page's price list and script
    // What the index page sells and the order scripts' price rules check: made by CreateJavaScript (which returns it)
    // before the page's rows, and kept by the run, which gives it out read-only (prices()) to the rows, the product
    // pages, the cart script and the order scripts. Only its makers change it: the driver stores a list whole
    // (setPrices: the one CreateJavaScript returned, or the one a build starts from), and the checkout page writer
    // adds its stamp before the order scripts are written (stampCheckoutPage).
    struct PriceList {
        // Every entry of every product of the page in product order, and the count of entries of every product;
        // made afresh for each index page.
        QList<PriceEntry> priceEntries { PriceEntry() };
        QList<int> tempcount { 0 };
        QString JStext; // the cart script block of the index page
        // Every item number that the run's pages sell through the cookie cart, with the price and the own shipping
        // that the pages hand to the cart (texts) and the item's name as the store gives it (the order mail names the
        // item by it, never by the description a post brings). Filled while the index page's script is made; read by
        // the order scripts' price rules. pricedItemsFolder: the output folder of the build that made the list; ""
        // when no build made it (a run outside a build writes the list the last build left in the folder again, as
        // it stands).
        struct PricedItem {
            QString cost;
            QString ship;
            QString name;
        };
        QMap<QString, PricedItem> pricedItems;
        QString pricedItemsFolder;
        // The checkout page the run is writing, as the order scripts' price rules name it: its file name and its
        // stamp (a digest of its text), which its order form posts, so that the scripts tell an order of that page
        // from one sent from a copy of another upload. Set before the page's order scripts are written; empty for
        // scripts written without the page.
        struct CheckoutStamp {
            QString file;
            QString stamp;
        };
        CheckoutStamp checkoutPage;

        // The list a build into `folder` starts from: this one's priced items and checkout stamp, no page's entries,
        // counts or script (so a build without products hands no cart script on to its e-mail-a-friend page).
        PriceList forBuild(QString folder) const
        {
            PriceList list = *this;
            list.priceEntries.clear();
            list.tempcount.clear();
            list.JStext.clear();
            list.pricedItemsFolder = std::move(folder);
            return list;
        }
    };
    const PriceList& prices() const { return m_prices; }
    void setPrices(PriceList prices) { m_prices = std::move(prices); }
    void stampCheckoutPage(PriceList::CheckoutStamp page) { m_prices.checkoutPage = std::move(page); }

    // ---- The page frame the run makes for its pages (makePageFrame)
    // The template's segments, the head, the text wrappers, the logo bars and the heading rows' colours that every
    // page writer reads (sitekit/PageFrame.h): made once the settings are known (makePageFrame) and handed to the run
    // by its maker, the build driver or the cart pages' writer (setFrame); every other writer only reads it.
    const PageFrame& frame() const { return m_frame; }
    void setFrame(PageFrame frame) { m_frame = std::move(frame); }
    // The body tags and the index table's heading row (sitekit/PageFrame.h), made again as the run goes on by the
    // writers of the pages that need them and read by those that follow.
    PageTags pageTags;

    // ---- The buttons
    // The button images copied into the output folder in the current phase of the run, one flag a button image (the
    // three checkout buttons share one), and the folder they went into: flags set for another folder count as
    // cleared. Only the button writers advance it, as they copy (ButtonsForCartModule::imageSource, firstCopy); the
    // driver clears it before the index page and again before the cart pages (ButtonsForCartModule::clearCopiedFlags,
    // clear), so each image is copied at most once a phase. Everyone else only reads the flags.
    class CopiedButtonImages {
    public:
        const std::array<bool, kButtonImages.size()>& copiedButtonImages() const { return m_copied; }
        const QString& copiedButtonImagesFolder() const { return m_folder; }

        // Marks `image` copied into `folder`: true when it was not yet copied there in this phase, so the caller
        // copies it now. A copy into another folder starts the flags afresh.
        bool firstCopy(ButtonImage image, const QString& folder)
        {
            if (folder != m_folder) {
                m_copied.fill(false);
                m_folder = folder;
            }
            return !std::exchange(m_copied[std::size_t(image)], true);
        }
        // Every image not yet copied in the phase that starts now; the folder stays.
        void clear() { m_copied.fill(false); }

    private:
        std::array<bool, kButtonImages.size()> m_copied {};
        QString m_folder;
    };
    CopiedButtonImages buttonCopies;

    // ---- The image stage (imaging/ProductImageWriter.h): what the driver hands it (imageInput), and what the image
    // writers make and hand on to the row and page writers and to the end of the build (imageResults). The stage's
    // functions return what they make (imgCreate a product's pictures, CreatePictureFrameParts the frame parts,
    // prepareProductImages a page's picture work); the driver, the row writer and the product page writer keep it here.

    // What the build driver hands the image stage: the build's image settings, taken once when it starts
    // (startImageBuild), and for each index page the names of all products of the build and the place of the page's
    // first product among them. The stage only reads it; the driver makes a new one for each page (forPage).
    class ImageStageInput {
    public:
        ImageStageInput() = default;
        explicit ImageStageInput(std::shared_ptr<const ImageBuildSettings> imageSettings)
            : m_imageSettings(std::move(imageSettings))
        {
        }
        // The same build's input for an index page whose product 0 is `allProductNames`' entry `pageOffset`.
        ImageStageInput forPage(QStringList allProductNames, int pageOffset) const
        {
            ImageStageInput page(m_imageSettings);
            page.m_allProductNames = std::move(allProductNames);
            page.m_pageOffset = pageOffset;
            return page;
        }

        // Names of all products of the build, in order; none outside a build (the run's products are all there are).
        const QStringList& allProductNames() const { return m_allProductNames; }
        // Place in allProductNames of product 0 of the current page (the names already written).
        int pageOffset() const { return m_pageOffset; }
        // The build's image settings; none outside a build, where the settings as they are at each call are used.
        const std::shared_ptr<const ImageBuildSettings>& imageSettings() const { return m_imageSettings; }

    private:
        QStringList m_allProductNames;
        int m_pageOffset { 0 };
        std::shared_ptr<const ImageBuildSettings> m_imageSettings;
    };

    // The picture frame's parts as a build copied them into "images" (imaging/PictureFrame.h): copied once a run.
    // None until CreatePictureFrameParts hands over the parts it copied (copied).
    class PictureFrameParts {
    public:
        PictureFrameParts() = default;
        // The parts copied, with the frame's width (0 when "images" could not be made).
        static PictureFrameParts copied(int frameWidth)
        {
            PictureFrameParts parts;
            parts.m_created = true;
            parts.m_frameWidth = frameWidth;
            return parts;
        }

        bool createdPictureFrameParts() const { return m_created; }
        int PictureFrameSizeFromImage() const { return m_frameWidth; } // the frame's width: the height of its top edge

    private:
        bool m_created { false };
        int m_frameWidth { 0 };
    };

    // What the image writer made of one product (imgCreate's result): its files and sizes, and what its caller (the
    // row writer) adds to the build's results.
    struct ProductImages {
        bool page = false; // its own page was written
        bool thumbnail = false; // the site holds a thumbnail of it for the index to show
        PictureSizes sizes; // its picture's and thumbnail's, or those it was handed when it got none
        QString progressTop; // the upper progress text it showed ("File #2 of 9"); null when it showed none
        QStringList pictureFailures; // "product: message" of each of its messages in a build
        QString cutOffPicture; // "product (file)" when its source ended early; empty otherwise
        explicit operator bool() const { return page; }
    };

    // What the image stage makes in one build and hands on: a new build starts from an empty one, and the driver hands
    // it to finishImageBuild when the build ends. Read-only but to its makers: the driver (the progress text, the
    // frame parts of the build, the page's picture work), the row writer (each product's pictures, add) and the
    // product page writer (the frame parts of a page written without them).
    class ImageStageResults {
    public:
        // The upper progress text the image writer last showed ("File #2 of 9"), or the driver since.
        const QString& progressTop() const { return m_progressTop; }
        // The sizes of the product image and thumbnail of the last product that got them, as the image writer handed
        // them to the row writer (imgCreate's result); a product without a picture shows these.
        const PictureSizes& lastPictureSizes() const { return m_lastPictureSizes; }
        const PictureFrameParts& pictureFrame() const { return m_pictureFrame; }
        // The picture work of the current index page, started ahead of its rows (prepareProductImages).
        const std::shared_ptr<ImageJobRun>& pictures() const { return m_pictures; }
        // "product (file)" of each source that ended early, in the order written.
        const QStringList& cutOffPictures() const { return m_cutOffPictures; }
        // "product: message" of each picture that failed in a build, in product order.
        const QStringList& pictureFailures() const { return m_pictureFailures; }

        void setProgressTop(const QString& top) { m_progressTop = top; }
        void setPictureFrame(const PictureFrameParts& parts) { m_pictureFrame = parts; }
        void setPictures(std::shared_ptr<ImageJobRun> pictures) { m_pictures = std::move(pictures); }
        // One product's pictures as imgCreate made them: its sizes become the last ones, its failures and cut-off
        // picture are listed, its progress text (if it showed one) is the last shown.
        void add(const ProductImages& made)
        {
            m_lastPictureSizes = made.sizes;
            m_pictureFailures << made.pictureFailures;
            if (!made.cutOffPicture.isEmpty())
                m_cutOffPictures << made.cutOffPicture;
            if (!made.progressTop.isNull())
                m_progressTop = made.progressTop;
        }

    private:
        QString m_progressTop;
        PictureSizes m_lastPictureSizes;
        PictureFrameParts m_pictureFrame;
        std::shared_ptr<ImageJobRun> m_pictures;
        QStringList m_cutOffPictures;
        QStringList m_pictureFailures;
    };

    ImageStageInput imageInput;
    ImageStageResults imageResults;

    // ---- The kit's routines
    // The quantity control of a product row and the cart's item description.
    QString CreateQuantity(int n, int k, bool single) const;
    QString SetSCQuantity(const QString& suffix) const;
    // globalIndex: the product's index in the whole list, to name its thumbnail as written; -1 takes the name.
    QString SetSCDesc(const QString& name, const QString& option, const QString& sdesc, const QString& path,
        int globalIndex = -1) const;

    // What makes the page frame (makePageFrame), each into the frame being made, from the run's settings.
    // Page template: cut the chosen template into frame's body1..body7 and strip a custom template's body tag.
    // loadCustom returns false when the template lacked its placeholders (the built-in one's pieces stand in for
    // this run) or could not be read (frame's segments stay as they were).
    bool loadCustom(PageFrame& frame) const;
    QString createbodycustom1(const QString& text) const;

    // Text block formatting: the opening and closing wrappers of the above, below and description texts (frame's
    // hbody, fbody, rbody and their ends).
    void htmlformat(PageFrame& frame) const;
    static QString SetFontSize(int size);

    // The page head (headHTML) and the style-sheet link.
    QString CreateHead() const;
    static QString CreateCSSlinkHead(int level);
    // The body tags, made from the run's frame and settings for each kind of page as the run writes it and kept by
    // the writer in pageTags: bodyTag (createBody, CreateBodyNoJS) and BodyField1 (CreateBodyIndivid). A custom
    // template's own body tag (PageFrame::CreateBodyCustom) takes the generated one's place. A tag that cannot be
    // made is reported, and the one before (pageTags') is returned.
    QString createBody() const;
    QString CreateBodyIndivid() const;
    QString CreateBodyNoJS() const;

    // The column heading rows: of the index table (kept in pageTags.topicline; the rows before when they cannot be
    // made) and of the cart and checkout tables.
    QString CreateTopicsLine() const;
    QString CreateTopicsLineCheckout(int kind) const;

    // Include scripts "includes/above.js" and "includes/below.js", and the site style sheet "KVRDefault.css": made
    // from the run's settings alone.
    void CreateAboveFile() const;
    void CreateBelowFile() const;
    void CreateCSSsheet1() const;

    // Output file names and the currency sign.
    static QString GetFileNameNoSuffixWOextension(const QString& name);
    // The run's currency sign without the euro sign (for the cart scripts); nothing for a writer called on its own.
    void CheckDollar();

    // E-mail a friend: the pages "EmailMe.php" and "SentMe.php" (the link on a product page is the image writer's
    // EmailAFriendHTML).
    void EmailAFriendpage();

private:
    SiteRun();
    std::unique_ptr<const BuildSnapshot> m_snapshot; // a build's own copy of the settings, for as long as it runs
    // The settings project() gives: the snapshot's (which stay where they are when the run moves), or the live ones.
    // A run moved from gives the live ones, never those of the run that took its snapshot.
    struct SettingsLink {
        const ProjectSettings* settings = &liveProject();
        SettingsLink() = default;
        SettingsLink(SettingsLink&& other) noexcept
            : settings(std::exchange(other.settings, &liveProject()))
        {
        }
        SettingsLink& operator=(SettingsLink&& other) noexcept
        {
            settings = std::exchange(other.settings, &liveProject());
            return *this;
        }
    };
    SettingsLink m_settings;
    SiteOutput m_output;
    PriceList m_prices; // prices(): stored whole by its makers
    PageFrame m_frame; // frame(): handed over by its maker
    mutable BuildContext m_projectValues; // context() of a writer called on its own
};

// The script element that answers a right click on a page's pictures with `message` (product pages and EmailMe.php
// when pictures are protected), ended by a line end.
QString rightClickGuardScript(const QString& message);

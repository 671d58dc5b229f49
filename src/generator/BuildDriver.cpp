#include "generator/CreateSite.h"

#include "generator/IndexRows.h"
#include "generator/SiteFolder.h"

#include "cartbuttons/ButtonsForCart.h"
#include "coupons/CouponFiles.h"
#include "imaging/DescriptionTokens.h"
#include "imaging/OutputFolders.h"
#include "imaging/PictureFrame.h"
#include "imaging/ProductImageWriter.h"
#include "imaging/ProductOrderTable.h"
#include "imaging/ProductPage.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "platform/Progress.h"
#include "platform/WriteWatch.h"
#include "project/ProjectCommands.h"
#include "project/SiteFiles.h"
#include "sitekit/BuildContext.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CSSfunctions.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SearchBox.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/WebFile.h"
#include "webcart/ShoppingcartBackend.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The messages of one build, installed while it runs. Counts the failures shown, so the build can tell whether a
// writer it called reported one. A file that cannot be written stops the build: the first message after such a
// failure (the message of the writer that met it) waits for the build's end, and is shown then with the file, the
// system's reason and what the site holds after its own words; every later message of the build, a consequence of it,
// is left out (a build into a folder it could not write showed a box for every file).
class BuildMessages : public Notifier {
public:
    explicit BuildMessages(const WriteWatch& watch)
        : m_next(&notifier())
        , m_watch(watch)
    {
        setNotifier(this);
    }
    ~BuildMessages() override { setNotifier(m_next); }
    BuildMessages(const BuildMessages&) = delete;
    BuildMessages& operator=(const BuildMessages&) = delete;

    void message(const QString& text) override
    {
        if (m_watch.failed()) {
            if (m_failureWords.isEmpty())
                m_failureWords = text;
            return;
        }
        ++m_count;
        m_next->message(text);
    }
    void notice(const QString& text) override // not a failure
    {
        // While the build goes on after a failed write only to name the files it did not write, what its writers
        // would tell is not so.
        if (m_naming && m_watch.failed())
            return;
        m_next->notice(text);
    }
    Answer ask(const QString& text, const QList<Answer>& buttons) override { return m_next->ask(text, buttons); }
    int count() const { return m_count; }
    // Set while the build's writers run.
    void setNaming(bool naming) { m_naming = naming; }

    // Shows the write that failed, once, after the words of the writer that met it: the file named with what it is
    // (named(path)) and why, followed by siteLeft (what the site holds now); nothing when none failed. Words that only
    // name the routine that met the failure ("Error on Creation", "error in createCSSSheet in main1") tell nothing the
    // file and the reason do not, and are left out.
    void showWriteFailure(const std::function<QString(const QString& path)>& named, const QString& siteLeft)
    {
        const auto failure = m_watch.firstFailure();
        if (!failure || m_failureShown)
            return;
        m_failureShown = true;
        ++m_count;
        const QString file = named(failure->path) + QLatin1Char(' ') + failure->reason + QLatin1Char('.');
        QString text;
        if (m_failureWords.isEmpty() || namesARoutineOnly(m_failureWords)) {
            text = file.left(1).toUpper() + file.mid(1);
        } else {
            // A message of one line goes on with the failure; one of several lines (a list) gets it as a paragraph.
            const bool lines = m_failureWords.contains(QLatin1Char('\n'));
            text = m_failureWords;
            while (!lines && (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' '))))
                text.chop(1);
            text += (lines ? QStringLiteral("\n\n") : QStringLiteral(": ")) + file;
        }
        if (!siteLeft.isEmpty())
            text += QLatin1Char(' ') + siteLeft;
        m_next->message(text);
    }

private:
    static bool namesARoutineOnly(const QString& words)
    {
        static const QRegularExpression routine(
            QStringLiteral("^(?:[Ee]rror (?:in|on|making) [^\n:]+|An exception on the \\S+ method)$"));
        return routine.match(words).hasMatch();
    }

    Notifier* m_next;
    const WriteWatch& m_watch;
    int m_count = 0;
    bool m_failureShown = false;
    bool m_naming = false;
    QString m_failureWords;
};

// The first few of paths, joined for a message, with the number of the others.
QString someOf(const QStringList& paths)
{
    constexpr qsizetype kNamed = 10;
    QString text = paths.mid(0, kNamed).join(QStringLiteral(", "));
    if (paths.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(paths.size() - kNamed);
    return text;
}

// "3 of its files are missing (a, b, c)".
QString missingFiles(const QStringList& missing)
{
    return (missing.size() == 1 ? QStringLiteral("1 of its files is missing (%1)")
                                : QStringLiteral("%1 of its files are missing (%2)")
                                      .arg(QLocale(QLocale::English).toString(missing.size())))
        .arg(someOf(missing));
}

// What a build that did not finish whole left in the site: which of its files are still those of an earlier build
// (earlier) and which are missing (missing), then `ending`, what the user can do.
QString incompleteSite(
    const QString& folder, const QStringList& earlier, const QStringList& missing, const QString& ending)
{
    const QLocale english(QLocale::English);
    QStringList parts;
    if (!earlier.isEmpty()) {
        parts << (earlier.size() == 1 ? QStringLiteral("1 of its files is still that of an earlier build (%1)")
                                      : QStringLiteral("%1 of its files are still those of an earlier build (%2)")
                                            .arg(english.toString(earlier.size())))
                     .arg(someOf(earlier));
    }
    if (!missing.isEmpty())
        parts << missingFiles(missing);
    if (parts.isEmpty())
        parts << QStringLiteral("some of its files are not written yet");
    return QStringLiteral("The site in \"%1\" is incomplete: %2. %3")
        .arg(folder, parts.join(QStringLiteral(", and ")), ending);
}

// What a build that stopped before it replaced any file of the site left there: the site as it was, beside the files
// it added (added of them), and which of the files of the whole build are missing, then `ending`.
QString unchangedSite(const QString& folder, qsizetype added, const QStringList& missing, const QString& ending)
{
    QString text = QStringLiteral("The site in \"%1\" is unchanged: no file of it was replaced").arg(folder);
    if (added > 0) {
        text += added == 1 ? QStringLiteral("; 1 file was added")
                           : QStringLiteral("; %1 files were added").arg(QLocale(QLocale::English).toString(added));
    }
    text += QLatin1Char('.');
    if (!missing.isEmpty())
        text += QLatin1Char(' ') + missingFiles(missing) + QLatin1Char('.');
    return text + QLatin1Char(' ') + ending;
}

// The folders of the site that the build makes, where its files go.
bool isSiteFolderName(const QString& relative)
{
    static const QStringList folders = { QStringLiteral("images"), QStringLiteral("thumbnails"),
        QStringLiteral("pages"), QStringLiteral("scripts"), QStringLiteral("includes"), QStringLiteral("orderdata") };
    return folders.contains(relative);
}

// The product files below the output folder that the run's products have, each with the name of its product: each
// one's page, and the image and thumbnail of each one with a picture.
QHash<QString, QString> productFilesOf(const SiteRun& run)
{
    QHash<QString, QString> files;
    for (int i = 0; i < run.products.size(); ++i) {
        const QString& name = run.products.at(i).name;
        files.insert(QStringLiteral("pages/") + productPageName(run, i), name);
        if (!fw::trim(run.products.at(i).imagePath).isEmpty()) {
            const QString image = productImageName(run, i);
            files.insert(QStringLiteral("images/") + image, name);
            files.insert(QStringLiteral("thumbnails/") + image, name);
        }
    }
    return files;
}

// The file or folder at path named for a message, with what it is: "the page "…/pages/p001.html" of the product
// "Mug"", "the style sheet "…/KVRDefault.css"".
QString namedForMessage(
    const SiteRun& run, const OutputFolder& site, const QString& path, const QHash<QString, QString>& products)
{
    const auto named = [&path](QLatin1String what, const QString& tail = QString()) {
        return what + QStringLiteral(" \"") + path + QLatin1Char('"') + tail;
    };
    const QString prefix = site.pathOf(QString()) + QLatin1Char('/');
    if (path == site.path())
        return named(QLatin1String("the output folder"));
    if (!path.startsWith(prefix))
        return named(QLatin1String("the file"));
    const QString relative = path.mid(prefix.size());
    const qsizetype slash = relative.indexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : relative.left(slash);
    const QString name = relative.mid(slash + 1);
    if (const auto product = products.constFind(relative); product != products.cend()) {
        const QLatin1String kind(folder == QLatin1String("pages") ? "the page"
                : folder == QLatin1String("images")               ? "the picture"
                                                                  : "the thumbnail");
        return named(kind, QStringLiteral(" of the product \"") + *product + QLatin1Char('"'));
    }
    struct Kind {
        const char* folder;
        const char* what;
    };
    static const Kind inFolders[] = { { "pages", "the product page" }, { "images", "the picture" },
        { "thumbnails", "the thumbnail" }, { "includes", "the include file" }, { "scripts", "the script" },
        { "orderdata", "the order records' file" } };
    for (const Kind& kind : inFolders) {
        if (folder == QLatin1String(kind.folder))
            return named(QLatin1String(kind.what));
        if (relative == QLatin1String(kind.folder))
            return named(QLatin1String("the folder"));
    }
    if (!folder.isEmpty())
        return named(QLatin1String("the folder"));
    if (name == QLatin1String("wcreated.jpg"))
        return named(QLatin1String("the logo"));
    if (name == QLatin1String(kSiteFileListName))
        return named(QLatin1String("the list of the site's files"));
    if (name == QLatin1String("shoplet.xml"))
        return named(QLatin1String("the project's copy"));
    if (name == QLatin1String("KVRDefault.css"))
        return named(QLatin1String("the style sheet"));
    if (name == run.project().prefs.FileIndexName + run.project().prefs.filesuffix)
        return named(QLatin1String("the index page"));
    if (name.endsWith(QLatin1String(".php")) || name.endsWith(QLatin1String(".asp")))
        return named(QLatin1String("the order script"));
    if (name.endsWith(QLatin1String(".html")) || name.endsWith(run.project().prefs.filesuffix))
        return named(QLatin1String("the page"));
    return named(QLatin1String(site.entries(relative) ? "the folder" : "the file"));
}

// The progress window as the build sees it: a write that failed counts as a Cancel, so that the build, its picture
// work on other threads included, stops at its next look.
class StopAtWriteFailure : public Progress {
public:
    StopAtWriteFailure(Progress& shown, const WriteWatch& watch)
        : m_shown(shown)
        , m_watch(watch)
    {
    }
    void setTexts(const QString& top, const QString& bottom) override { m_shown.setTexts(top, bottom); }
    void setRange(int maximum) override { m_shown.setRange(maximum); }
    void setValue(int value) override { m_shown.setValue(value); }
    void setThumbnail(const QImage& image) override { m_shown.setThumbnail(image); }
    bool cancelRequested() const override { return m_shown.cancelRequested() || m_watch.failed(); }
    // The user's Cancel alone: after a failed write the build still names the files it did not write.
    bool userCancelled() const { return m_shown.cancelRequested(); }

private:
    Progress& m_shown;
    const WriteWatch& m_watch;
};

// Everything one run changes that must be back as it was whatever way the run ends: the progress sink of the module,
// and the product pages' script writers, which the run installs for its own pages only.
class RunGuard {
public:
    RunGuard(SiteRun& run, Progress& progress)
        : m_run(run)
    {
        m_run.buildProgress = &progress;
        m_run.imageInput = startImageBuild(m_run);
        m_run.imageResults = {};
        // The product pages carry the cart script and the order table of the cart script writers.
        ProductPageScripts& scripts = productPageScripts();
        m_scripts = scripts;
        if (!scripts.CreateJSCookieInd)
            scripts.CreateJSCookieInd = &shoppingcartJavascript::CreateJSCookieInd;
        if (!scripts.CreateJSBody)
            scripts.CreateJSBody = &shoppingcartJavascript::CreateJSBody;
    }
    ~RunGuard()
    {
        finishImageBuild(std::exchange(m_run.imageResults, {}));
        m_run.imageInput = {};
        m_run.buildProgress = nullptr;
        productPageScripts() = m_scripts;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    SiteRun& m_run;
    ProductPageScripts m_scripts;
};

// A picture height of 0 or less fails alike for every picture of the build, each with a box of its own (300 photos
// gave 600): the build is refused before it starts, with one message naming the setting. A build of text files only
// makes no pictures and is let through.
bool checkPictureSizeSettings(const SiteRun& run)
{
    if (run.project().shoppingcart.CreateHTMLOnly)
        return true;
    const QList<Product>& products = run.project().prefs.products;
    if (std::none_of(products.cbegin(), products.cend(),
            [](const Product& product) { return !fw::trim(product.imagePath).isEmpty(); }))
        return true;
    const auto noHeight = [](const QString& text) { return fw::cInt(fw::val(text)) <= 0; };
    QStringList wrong;
    if (run.project().prefs.ImgHeight && noHeight(run.project().prefs.ImgHeightSize))
        wrong << QStringLiteral("the scaled image height \"%1\"").arg(run.project().prefs.ImgHeightSize);
    if (noHeight(run.project().prefs.ThumbField))
        wrong << QStringLiteral("the thumbnail height \"%1\"").arg(run.project().prefs.ThumbField);
    if (wrong.isEmpty())
        return true;
    notifier().message(QStringLiteral("No picture can be made with %1. Please enter a height in pixels of 1 or more, "
                                      "for example 100.")
                           .arg(wrong.join(QStringLiteral(" and "))));
    return false;
}

// The checks of the settings before a build writes anything; false, with their messages shown, when one refuses.
bool preBuildChecksPass(const SiteRun& run)
{
    if (CheckSubProcesses(run))
        return false;
    // The cart scripts take some settings as code; a bad one would stop every script of the site.
    if (!CartScript::checkCartScriptSettings(run) || !checkColourSettings(run) || !checkEmailAFriendSettings(run))
        return false;
    if (!ShoppingcartBackend::checkCartPageSettings(run))
        return false;
    return checkPictureSizeSettings(run);
}

// A build's run: it writes the site. A write that fails stops the writing (the site keeps every file it could not write
// anew), not the run: from then on its writers write nothing and name what they would have written
// (SiteFileLedger), and no picture is made, so that the build can say which files of the site it did not write. The
// user's Cancel stops it.
class BuildRun {
public:
    BuildRun(SiteRun& run, StopAtWriteFailure& progress, BuildMessages& messages, const SiteFileLedger& ledger,
        QSet<QString>& picturesThere)
        : m_run(run)
        , m_progress(progress)
        , m_guard(run, progress)
        , m_messages(messages)
        , m_ledger(ledger)
        , m_picturesThere(picturesThere)
    {
    }

    BuildOutcome execute();

private:
    bool cancelled() const
    {
        if (m_progress.userCancelled())
            m_run.CancelEverything = true;
        return m_run.CancelEverything;
    }
    void notePicturesThere();
    static bool writeFailed()
    {
        const WriteWatch* watch = WriteWatch::current();
        return watch && watch->failed();
    }
    // Runs a stage of writers. One whose write fails stops there, the rest of its files unasked for: the stage runs
    // once more, writing nothing, to name them.
    template <class Stage> void writeNaming(Stage stage)
    {
        const bool before = writeFailed();
        stage();
        if (!before && writeFailed())
            stage();
    }
    void setTexts(const QString& top, const QString& bottom)
    {
        m_run.progressStepText = top;
        m_run.imageResults.setProgressTop(top);
        m_progress.setTexts(top, bottom);
    }
    void writeSharedFiles();
    void makeBuildProducts();
    bool writeIndexPage(int pageIndex);
    QString pageContent(int pageIndex, bool& cancelledInRows);
    QString totalsAndButtons(int pageIndex) const;
    void writeClosingPages();

    SiteRun& m_run;
    StopAtWriteFailure& m_progress;
    RunGuard m_guard;
    BuildMessages& m_messages;
    const SiteFileLedger& m_ledger;
    QSet<QString>& m_picturesThere; // the product pictures that were in the site before the picture work began
    QString m_dollarsAsTyped;
};

void BuildRun::notePicturesThere()
{
    // The picture work writes on its own threads, beside the site's writer: which of its files it replaces is known
    // from what is there before it starts (unless the build has replaced a file already).
    if (m_run.project().shoppingcart.CreateHTMLOnly || writeFailed() || m_ledger.replacedAny())
        return;
    const SiteWriter site = m_run.output();
    for (int i = 0; i < m_run.products.size(); ++i) {
        if (fw::trim(m_run.products.at(i).imagePath).isEmpty())
            continue;
        const QString image = productImageName(m_run, i);
        for (const QString& folder : { QStringLiteral("images"), QStringLiteral("thumbnails") }) {
            if (site.isFile(folder, image))
                m_picturesThere.insert(folder + QLatin1Char('/') + image);
        }
    }
}

void BuildRun::writeSharedFiles()
{
    m_run.pageTags.bodyTag = m_run.createBody();
    FolderCreate(m_run);
    LogoCreate(m_run);
    if (m_run.project().shoppingcart.FrameImage && !m_run.imageResults.pictureFrame().createdPictureFrameParts())
        m_run.imageResults.setPictureFrame(CreatePictureFrameParts(m_run, 2));
    m_run.CreateAboveFile();
    m_run.CreateBelowFile();
}

void BuildRun::makeBuildProducts()
{
    // The project's products as the build's snapshot holds them: every price the pages show starts here.
    for (const Product& stored : m_run.project().prefs.products) {
        const auto expand
            = [&stored](const QString& text) { return CreateNewDesc(stored.imagePath, text, TokenTarget::Page); };
        Product product = stored;
        // The pages show each product's long description as its short description and its name as its own option
        // name.
        product.description = expand(stored.description);
        product.shortDescription = product.description;
        const QString name = expand(stored.name);
        for (OwnOption& option : product.ownOptions)
            option.name.clear();
        if (product.ownOptions.isEmpty())
            product.ownOptions.append(OwnOption());
        product.ownOptions.first().name = name;
        m_run.products << product;
    }
    m_run.values->productNames = productNames(m_run.products);
    ButtonsForCart.clearCopiedFlags(m_run.buttonCopies); // each button image is copied afresh in the next phase
}

QString BuildRun::totalsAndButtons(int pageIndex) const
{
    const QString& cr = App.KCr;
    if (m_run.context().payPalButtons || m_run.project().shoppingcart.bevelGoogle) {
        return QStringLiteral("<tr>") + cr + QStringLiteral("<td colspan=\"2\"></td>") + cr
            + QStringLiteral("<td>&nbsp;</td>") + cr + QStringLiteral("<td>&nbsp;</td>") + cr
            + QStringLiteral("<td width=\"100\"> ") + m_run.context().payPal.viewCart + QStringLiteral("</td>") + cr
            + QStringLiteral("</tr>") + cr;
    }
    const int columns = 4 + (m_run.project().prefs.indship ? 1 : 0) + (m_run.project().prefs.Comments ? 1 : 0);
    const QString query = QStringLiteral("index=") + QString::number(pageIndex);
    const QString viewCart = ButtonsForCart.ButtonViewCartCreate(m_run, 0, query);
    const QString checkout = ButtonsForCart.ButtonCheckoutCreate(m_run, 0, query);
    QString html = QStringLiteral("<tr") + m_run.frame().ThemeTotalBGString + QStringLiteral(">") + cr;
    html += QStringLiteral("<td colspan=\"%1\" align=\"right\">").arg(columns)
        + QStringLiteral("<input name=\"Stotal\" type=\"hidden\" value=\"0\">")
        + EncodingToHTMLpartial(m_run.project().prefs.title5field) + QStringLiteral("&nbsp;</td>") + cr;
    html += QStringLiteral("<td width=\"100\" align=\"center\">") + QStringLiteral("<input name=\"total\"")
        + Escape::ariaLabel(m_run.project().prefs.title5field)
        + QStringLiteral(" onChange=\"Calculate()\" size=\"12\" value=\"0\"></td>") + cr;
    html += QStringLiteral("</tr>") + cr;
    html += QStringLiteral("<tr>") + cr;
    html += QStringLiteral("<td align=\"left\">&nbsp;&nbsp;&nbsp;</td>") + cr;
    html += QStringLiteral("<td align=\"center\" nowrap>&nbsp;&nbsp;&nbsp;") + viewCart + QStringLiteral("</td>") + cr;
    html += QStringLiteral("<td colspan=\"%1\" align=\"right\">&nbsp;&nbsp;&nbsp;").arg(columns - 1) + checkout
        + QStringLiteral("</td>") + cr;
    html += QStringLiteral("</tr>") + cr;
    return html;
}

QString BuildRun::pageContent(int pageIndex, bool& cancelledInRows)
{
    const QString& cr = App.KCr;
    QString html;
    bool formOpen = true;
    if (searchFormDetached(m_run)) {
        html += detachedSearchForm(m_run, 0);
        formOpen = false;
    } else if (m_run.project().shoppingcart.searchbox) {
        html += QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\" action=\"%1\">")
                    .arg(Escape::htmlAttribute(QStringLiteral("search") + m_run.project().prefs.filesuffix));
    } else if (!m_run.project().shoppingcart.bevelGoogle) {
        html += QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\">");
    } else {
        formOpen = false;
    }
    if (formOpen)
        html += cr;
    QString table = QStringLiteral("<table class=\"MainTable\" align=\"center\" border=\"%1\"")
                        .arg(Escape::htmlAttribute(m_run.context().tableBorder));
    if (m_run.project().prefs.TBBGBox && !fw::trim(m_run.project().prefs.TableBG).isEmpty())
        table += QStringLiteral(" bgcolor=\"#%1\"").arg(Escape::htmlAttribute(fw::trim(m_run.project().prefs.TableBG)));
    html += table + QStringLiteral(">") + cr;
    m_progress.setRange(100);

    m_run.pageTags.topicline = m_run.CreateTopicsLine();
    html += m_run.pageTags.topicline;

    // The pictures of the page's products are made ahead, on several threads; the rows then write the files. After a
    // failed write none is made (prepareProductImages sees it as a Cancel).
    m_run.imageInput = m_run.imageInput.forPage(m_run.values->productNames, int(m_run.productsWritten));
    m_run.imageResults.setPictures({}); // the last page's work, done, goes before this page's starts
    notePicturesThere();
    m_run.imageResults.setPictures(prepareProductImages(m_run));
    if (cancelled()) {
        m_run.CancelEverything = true;
        cancelledInRows = true;
        return QString();
    }

    const qsizetype count = m_run.products.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (cancelled()) {
            cancelledInRows = true;
            return QString();
        }
        html += CreateFormLine(m_run, m_run.counters, int(i));
        ++m_run.counters.CurrentOptionNum;
    }
    // A Cancel or a failed write during the last row stops the build before the page, as during any other.
    if (cancelled()) {
        cancelledInRows = true;
        return QString();
    }
    for (const int entries : m_run.prices().tempcount) {
        if (entries > 0) {
            html += totalsAndButtons(pageIndex);
            break;
        }
    }
    html += QStringLiteral("      </table> ") + cr;
    if (formOpen)
        html += QStringLiteral("</form>") + cr;
    return html;
}

bool BuildRun::writeIndexPage(int pageIndex)
{
    setTexts(QString(), QStringLiteral("Creating Thumbnail file in Thumbnail Folder for Roll ") + m_run.NewRollName);
    m_progress.setThumbnail(QImage());
    m_progress.setRange(0);

    // The page's cart script and price list. The script numbers the items and rows from the running numbers
    // without advancing them; the rows written next advance them and so get the same numbers.
    m_run.CheckDollar();
    m_run.counters.CurrentCost = 0;
    m_run.counters.lastselectedoption = 0;
    m_run.setPrices(CreateJavaScript(m_run));
    // The script uses the sign without the euro sign; the rows show it as the merchant typed it.
    m_run.values->currencySign = m_dollarsAsTyped;

    bool cancelledInRows = false;
    PageTemplate::Frame frame;
    frame.title = PageTemplate::siteText(m_run, m_run.project().prefs.titlefield);
    frame.scripts = m_run.prices().JStext;
    frame.bodyTag = m_run.pageTags.bodyTag;
    if (!m_run.prices().JStext.isEmpty())
        frame.bodyStart = PageTemplate::javaScriptNotice();
    frame.trimPieces = true;
    frame.content = pageContent(pageIndex, cancelledInRows);
    if (cancelledInRows)
        return false;
    // The rows hold the product names and descriptions; the page's own markup opens no PHP code either.
    frame.content = PageTemplate::siteText(m_run, frame.content);
    // The rows of every product make most of the page: it is written around them, not joined with them first.
    const PageTemplate::Around page = PageTemplate::assembleAround(m_run, frame);

    setTexts(QStringLiteral("Creating html files for Roll ") + m_run.NewRollName,
        QStringLiteral("Creating main index html file for Roll ") + m_run.NewRollName);
    const QString name = m_run.project().prefs.FileIndexName + (pageIndex > 0 ? QString::number(pageIndex) : QString())
        + m_run.project().prefs.filesuffix;
    if (!writeWebFile(m_run, QString(), name, { page.before, frame.content, page.after })) {
        // A write that failed is named with its reason at the end of the build; a name that is no file name is
        // named here.
        notifier().message(writeFailed()
                ? QStringLiteral("Error on Creation")
                : QStringLiteral("The index page \"%1\" could not be written: it is no file name of the output folder.")
                      .arg(name));
    }
    return true;
}

void BuildRun::writeClosingPages()
{
    ButtonsForCart.clearCopiedFlags(m_run.buttonCopies); // each button image is copied afresh in the next phase
    if (m_run.project().shoppingcart.EAF)
        m_run.EmailAFriendpage();
    writeCartAndCheckoutPages(m_run);
    if (m_run.project().shoppingcart.CouponsEnabled)
        CouponFiles::writeSiteScript(m_run);
}

BuildOutcome BuildRun::execute()
{
    m_messages.setNaming(true);
    const auto named = qScopeGuard([this] { m_messages.setNaming(false); });
    m_run.products.clear();
    m_run.productsWritten = 0;
    // Every build starts from the same stripe, so its pages depend only on the project; nor does a build without
    // products hand the previous build's cart script on to its e-mail-a-friend page.
    m_run.counters.ColorCurrentRow = false;
    m_run.counters.ColorCurrentRowIND = false;

    // The build writes its pictures into these two folders: the products' own pictures must not be there.
    const OutputFolder& folder = *m_run.heldOutput();
    // The build's price list names its folder and holds no page's entries or script yet.
    m_run.setPrices(m_run.prices().forBuild(folder.path()));
    if (const auto found = sourceInSiteFolders(folder, FileSet(productSourceFiles(m_run.project())))) {
        notifier().message(sourceInSiteFolderMessage(*found));
        return BuildOutcome::Failed;
    }
    // A list that could not be written is a failed write like any other: the build goes on to name its files.
    if (!claimSiteFolder(m_run.project(), folder) && !writeFailed())
        return BuildOutcome::Failed;

    m_dollarsAsTyped = m_run.context().currencySign;
    writeNaming([this] { m_run.CreateCSSsheet1(); });
    m_run.setFrame(makePageFrame(m_run));

    m_run.CheckDollar();
    m_run.pageTags.BodyField1 = m_run.CreateBodyIndivid();
    noticeUnpricedProducts(m_run);

    writeNaming([this] { writeSharedFiles(); });
    makeBuildProducts();

    // One index page holds every product.
    const qsizetype count = m_run.products.size();
    m_run.counters.CookieCurNum = 0;
    if (count > 0) {
        if (cancelled())
            return BuildOutcome::Cancelled;
        if (!writeIndexPage(0))
            return BuildOutcome::Cancelled;
        m_run.productsWritten = m_run.products.size();
    }

    if (cancelled())
        return BuildOutcome::Cancelled;
    writeNaming([this] { writeClosingPages(); });
    return BuildOutcome::Finished;
}

} // namespace

BuildOutcome CreateRoll(SiteRun& run, Progress& progress)
{
    // The project's own files, the products' pictures first, are never written over or removed, whatever path leads
    // to them.
    WriteWatch watch(projectOwnFiles(run.project()),
        QStringLiteral("is one of the project's own files (a product's picture, its template or logo), which a build "
                       "never replaces"));
    BuildMessages messages(watch);
    StopAtWriteFailure stopping(progress, watch);
    BuildOutcome outcome = BuildOutcome::Failed;
    // The output folder, opened once: the one Create holds from its start, else the stored folder, made when it is
    // missing. Every folder, file and removal of the build is reached through it.
    std::shared_ptr<const OutputFolder> output;
    try {
        // A build the checks refuse writes nothing, not even the output folder.
        if (!preBuildChecksPass(run))
            return BuildOutcome::Stopped;
        output = run.heldOutput();
        if (!output) {
            const QString stored = PathCodec::toNative(run.project().prefs.outputFolder);
            QString reason;
            output = OutputFolder::open(stored, true, &reason);
            if (!output) {
                notifier().message(QStringLiteral("Error on Creation: the output folder \"%1\" %2.")
                                       .arg(stored.isEmpty() ? run.project().prefs.outputFolder : stored, reason));
                return BuildOutcome::Failed;
            }
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error on Creation"));
        return BuildOutcome::Failed;
    }
    // The run writes into the folder held here for as long as the driver runs, then where it wrote before.
    const SiteOutput before = run.writesInto();
    const auto ledger = std::make_shared<SiteFileLedger>();
    run.writeInto(SiteOutput::held(output, ledger));
    const auto restore = qScopeGuard([&run, &before] { run.writeInto(before); });
    QSet<QString> picturesThere;
    try {
        BuildRun driver(run, stopping, messages, *ledger, picturesThere);
        outcome = driver.execute();
    } catch (...) {
        notifier().message(QStringLiteral("Error on Creation"));
        outcome = BuildOutcome::Failed;
    }
    // The site's list of its own files names what this build wrote; a build that wrote the whole site also removes
    // the files of earlier builds that it no longer needs: product pages and pictures that no product has now, and the
    // files its writers found stale. A file that a product still has stays when the build could not make it anew. What
    // a build killed before left in the folders written goes too. (A list that cannot be written is a write failure
    // like any other.)
    const QStringList written = watch.written();
    // Made when first needed: a rebuild that wrote every product's files anew never asks.
    std::optional<QHash<QString, QString>> productFiles;
    const auto products = [&]() -> const QHash<QString, QString>& {
        if (!productFiles)
            productFiles = productFilesOf(run);
        return *productFiles;
    };
    const auto owned = [&](const QString& relative) { return products().contains(relative); };
    QStringList earlier; // the files of the site that are still those of an earlier build
    if (!written.isEmpty()) {
        const bool whole = outcome == BuildOutcome::Finished && !watch.failed();
        if (whole)
            removeStaleFiles(*output, watch.stale(), written);
        updateSiteFileList(
            run.project(), *output, written, whole, FileSet(projectOwnFiles(run.project())), owned, &earlier);
        removeLeftovers(*output, written);
        // The build's files were put in place without a sync each: one sync of their file system now, so that a
        // build that says it finished has its site on the disk.
        if (!output->sync())
            watch.noteFailure(output->path(),
                QStringLiteral("could not be written: ")
                    + QString::fromStdString(std::generic_category().message(errno)));
    }
    const QString folder = output->path();
    const QString buildAgain = QStringLiteral("Please build it again once the problem is mended.");
    if (const auto failure = watch.firstFailure()) {
        const QString prefix = output->pathOf(QString()) + QLatin1Char('/');
        const auto relativeOf
            = [&prefix](const QString& path) { return path.startsWith(prefix) ? path.mid(prefix.size()) : QString(); };
        // Every file of the whole build: those it wrote, those its writers named once it wrote no more, its products'
        // files (their pictures made on threads of their own) and the one that failed, unless that is a folder.
        const bool pictures = !run.project().shoppingcart.CreateHTMLOnly;
        QSet<QString> files;
        for (const QString& path : written) {
            if (const QString relative = relativeOf(path); !relative.isEmpty())
                files.insert(relative);
        }
        for (const QString& relative : ledger->notWritten())
            files.insert(relative);
        for (auto it = products().cbegin(); it != products().cend(); ++it) {
            if (pictures || it.key().startsWith(QLatin1String("pages/")))
                files.insert(it.key());
        }
        const QString failed = relativeOf(failure->path);
        const bool failedFolder = isSiteFolderName(failed)
            || std::any_of(files.cbegin(), files.cend(),
                [&failed](const QString& file) { return file.startsWith(failed + QLatin1Char('/')); });
        if (!failed.isEmpty() && !failedFolder)
            files.insert(failed);
        QStringList missing = absentFiles(*output, QStringList(files.cbegin(), files.cend()), written);
        // The file that failed is named first: still the earlier build's or missing, whatever else it is.
        if (!failed.isEmpty() && !failedFolder) {
            earlier.removeOne(failed);
            if (missing.removeOne(failed))
                missing.prepend(failed);
            else
                earlier.prepend(failed);
        }
        // Whether the build replaced a file of the site: through its writer, or a picture on the picture threads. The
        // site's list of its files, which only follows them, is none of them. Else every file it wrote was added.
        bool replacedAny = ledger->replacedAny();
        qsizetype added = 0;
        for (const QString& path : written) {
            const QString relative = relativeOf(path);
            if (relative.isEmpty() || relative == QLatin1String(kSiteFileListName))
                continue;
            replacedAny = replacedAny || picturesThere.contains(relative);
            ++added;
        }
        const QString siteLeft = replacedAny ? incompleteSite(folder, earlier, missing, buildAgain)
                                             : unchangedSite(folder, added, missing, buildAgain);
        messages.showWriteFailure(
            [&](const QString& path) { return namedForMessage(run, *output, path, products()); }, siteLeft);
        // The build stopped at the failure, not at the user's Cancel.
        run.CancelEverything = progress.cancelRequested();
        return BuildOutcome::Failed;
    }
    if (outcome == BuildOutcome::Cancelled) {
        notifier().message(written.isEmpty()
                ? QStringLiteral("Create was cancelled before it wrote a file: the site in \"%1\" is as it was.")
                      .arg(folder)
                : QStringLiteral("Create was cancelled. ")
                    + incompleteSite(folder, earlier, absentFiles(*output, products().keys(), written),
                        QStringLiteral("Press Create again to build the whole site.")));
        return outcome;
    }
    // A writer that failed has shown its message and let the build go on; the site is then incomplete, and the
    // files it could not make anew are still those of the earlier build.
    if (outcome == BuildOutcome::Finished && messages.count() > 0) {
        QStringList stillEarlier;
        for (const QString& path : std::as_const(earlier)) {
            if (owned(path))
                stillEarlier << path;
        }
        if (!stillEarlier.isEmpty()) {
            notifier().message(
                incompleteSite(folder, stillEarlier, absentFiles(*output, products().keys(), written), buildAgain));
        }
        return BuildOutcome::Failed;
    }
    return outcome;
}

PageFrame makePageFrame(const SiteRun& run)
{
    // Made from nothing, so a switch turned off gives no colour and a template that cannot be read no segments,
    // whatever an earlier run left.
    PageFrame frame;
    frame.titleBGText = run.project().prefs.TitleBGBox
        ? QStringLiteral("bgcolor=\"#") + Escape::htmlAttribute(run.project().prefs.TitleBG) + QStringLiteral("\" ")
        : QString();
    frame.ThemeTotalBGString = run.project().shoppingcart.ThemeTotalBG ? QStringLiteral(" bgcolor=\"#")
            + Escape::htmlAttribute(run.project().shoppingcart.ThemeTotalBGColor) + QStringLiteral("\" ")
                                                                       : QString();
    frame.headHTML = run.CreateHead();
    // A template without its placeholders has shown its message; this run's pages are built from the built-in one
    // (the project keeps its choice).
    run.loadCustom(frame);
    CreateBar(run, frame);
    run.htmlformat(frame);
    return frame;
}

QString firstIndexPagePath(const ProjectSettings& settings)
{
    return SiteOutput().writer(settings).filePath(QString(), settings.prefs.FileIndexName + settings.prefs.filesuffix);
}

BuildOutcome createSite(Progress& progress, ProjectCopy copy, const std::function<void(const SiteRun&)>& ended,
    std::shared_ptr<const OutputFolder> output)
{
    try {
        // Before the build's run is made its checks and the project copy read the project as it stands.
        const ProjectSettings& live = liveProject();
        // The output folder is opened once, when it is there, and held to the end of the build: its checks, the
        // project copy and every file of the build reach it through the one descriptor. One still to be made is made
        // by the build, once the checks let it through.
        if (copy == ProjectCopy::Refresh && !output) {
            const QString stored = PathCodec::toNative(live.prefs.outputFolder);
            if (PathCodec::isPosix(stored))
                output = OutputFolder::open(stored);
        }
        if (copy == ProjectCopy::Refresh) {
            if (!acceptOutputFolder(live, output))
                return BuildOutcome::Stopped;
            PrefsSaveAllXML1(true, output.get());
        }
        // Each build has a run of its own, made now from the project as it stands: nothing an earlier build made
        // reaches this one's pages.
        SiteRun run = SiteRun::forBuild(std::move(output));
        // A failed build has shown its own message ("Error on Creation" or a writer's).
        const BuildOutcome outcome = CreateRoll(run, progress);
        if (ended)
            ended(run);
        return outcome;
    } catch (...) {
        notifier().message(QStringLiteral("Error making all"));
        return BuildOutcome::Failed;
    }
}

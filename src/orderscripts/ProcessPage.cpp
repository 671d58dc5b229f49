#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderRules.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/PlainCardMail.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/HtmlText.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

namespace {

    // The names of the character references that a browser reads without their ";", one blank between each two.
    QString bareReferenceNames()
    {
        QStringList names;
        for (const HtmlText::NamedReference& reference : HtmlText::namedReferences()) {
            if (reference.bare)
                names << QLatin1String(reference.name);
        }
        return names.join(QLatin1Char(' '));
    }

    // The shared routines of the order scripts, as the program carries them, still without their build's stamp.
    ProgramTemplate::Code orderKit()
    {
        return ProgramTemplate::fill(QStringLiteral("orderscripts/orderkit.php"),
            { ProgramTemplate::code("HOUR_COUNTS", ScriptFile::phpRoutines(QStringLiteral("sitekit/hour-counts.php"))),
                ProgramTemplate::code(
                    "COUPON_LIST", ScriptFile::phpRoutines(QStringLiteral("sitekit/coupon-list.php"))),
                ProgramTemplate::code(
                    "MERCHANT_NOTICE", ScriptFile::phpRoutines(QStringLiteral("sitekit/merchant-notice.php"))),
                ProgramTemplate::php("BLANK_PAGE", ScriptFile::dataFolderBlankPage()),
                ProgramTemplate::number("TRANSACTION_SEED", kTransactionCounterSeed),
                ProgramTemplate::number("ORDER_SEED", kOrderCounterSeed),
                ProgramTemplate::php("CART_PICTURE", QLatin1String(CartForm::kCartPicturePattern)),
                ProgramTemplate::php("HIDDEN_ELEMENT", QLatin1String(CartForm::kHiddenElementPattern)),
                ProgramTemplate::php("BLOCK_TAG", QLatin1String(CartForm::kBlockTagPattern)),
                ProgramTemplate::php("MARKUP_TAG", QLatin1String(CartForm::kMarkupTagPattern)),
                ProgramTemplate::php("BARE_REFERENCES", bareReferenceNames()),
                ProgramTemplate::php("PAGE_COPY_MARK", QLatin1String(CheckoutForm::kPageCopyMark)),
                ProgramTemplate::php("BUILD", QLatin1String(kUnstampedBuild)) });
    }

    // Gives the shared routines and the order script the stamp of their build, a digest of the two as they are, and
    // returns it. A stamp names no time and no place: a build that writes the same code writes the same stamp, so an
    // opcode cache that keeps the scripts of an upload with other prices alone is no stale copy.
    QString stamp(QString& kit, QString& process)
    {
        const QString unstamped = OrderText::php(QLatin1String(kUnstampedBuild));
        // (A stamp, not a secret: MD5 tells builds apart at a fraction of what a stronger digest of the two costs.)
        QCryptographicHash digest(QCryptographicHash::Md5);
        digest.addData(kit.toUtf8());
        digest.addData(process.toUtf8());
        const QString build = QString::fromLatin1(digest.result().toHex());
        kit.replace(unstamped, OrderText::php(build));
        // The order code stands first in the page: its one stamp comes before any text of the merchant's.
        const qsizetype at = process.indexOf(unstamped);
        if (at >= 0)
            process.replace(at, unstamped.size(), OrderText::php(build));
        return build;
    }

    QByteArray withLineFeeds(const QString& text)
    {
        QString out = text;
        out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return out.toUtf8();
    }

    bool refreshWanted(const SiteRun& run)
    {
        return !fw::trim(run.project().prefs.PHPrefresh).isEmpty();
    }

    // The receipt's link and refresh lead to the clear-cart address, which erases the cart on the shop's host.
    bool linkCarriesCartKey(const SiteRun& run)
    {
        return refreshWanted(run) && run.project().shoppingcart.FinalClearCart;
    }

    // The store's first index page as a link from the order pages: its name is one path component, so "#" or "%"
    // in it neither ends nor changes the address.
    QString indexPageAddress(const SiteRun& run)
    {
        return Escape::urlComponent(
                   run.context().albumsFirst() ? run.context().albumIndexName : run.project().prefs.FileIndexName)
            + run.project().prefs.filesuffix;
    }

    // The items the pages sell, as "orderitems.php" is to hold them: made afresh after a build of this run into this
    // folder; otherwise the list the last build into it wrote, to be written again as it stands, so that the writing
    // of the order scripts counts it among its own and does not remove it. None where the folder holds no such list
    // of the program's (or it cannot be read).
    std::optional<QByteArray> orderItemsFile(const SiteRun& run)
    {
        const QString name = QStringLiteral("orderitems.php");
        const SiteWriter site = run.output();
        if (!run.prices().pricedItemsFolder.isEmpty() && run.prices().pricedItemsFolder == site.root())
            return CreateOrderItemsPHP(run.prices()).toUtf8();
        // Read through the output folder, as every file of the site is: never from a place its path leads to now.
        constexpr qint64 kLargestList = 256LL * 1024 * 1024;
        if (!ScriptFile::isMarked(site, name))
            return std::nullopt;
        return site.read(QString(), name, kLargestList);
    }

    // The digest of the data a file of the order scripts holds after its exit line, as the scripts work it out
    // (md5 of everything after the first exit line, without the blanks and line ends around it); "" for a file
    // without one.
    QString dataDigest(const QByteArray& file)
    {
        const QByteArray exitLine = QByteArrayLiteral("<?php exit; __halt_compiler();\n");
        const qsizetype at = file.indexOf(exitLine);
        if (at < 0)
            return QString();
        return QString::fromLatin1(
            QCryptographicHash::hash(file.mid(at + exitLine.size()).trimmed(), QCryptographicHash::Md5).toHex());
    }

    // The folder where the order scripts keep their records (order numbers, spool, checkout attempts, hourly counts),
    // with its attempts' folder: each with a blank page, so that no web server lists them, and the folder with the
    // rules that deny it to every request where Apache reads them. The scripts make what is missing, counters
    // included (seeded there, never by a build), and the merchant makes the folder writable for PHP.
    bool writeDataFolder(const SiteRun& run)
    {
        const QByteArray blank = ScriptFile::dataFolderBlankPage().toUtf8();
        const QByteArray rules = ProgramTemplate::text(QStringLiteral("orderscripts/orderdata-htaccess")).toUtf8();
        const QString data = QStringLiteral("orderdata");
        return !blank.isEmpty() && !rules.isEmpty()
            && ScriptFile::writeInFolder(run, data, QStringLiteral("index.html"), blank)
            && ScriptFile::writeInFolder(run, data, QStringLiteral(".htaccess"), rules)
            && ScriptFile::writeInFolder(run, data + QStringLiteral("/attempts"), QStringLiteral("index.html"), blank);
    }

} // namespace

QList<T::Code> orderDataPlaces(const SiteRun& run)
{
    QList<T::Code> places { T::fixed("'attempts/'"), T::fixed("'orderspool.php'") };
    if (run.project().shoppingcart.ordernum)
        places << T::fixed("'transaction.php'") << T::fixed("'ordernum.php'");
    // The shopper's copy is part of the billing section of the order mail.
    if (run.project().prefs.ClientEmail && run.project().prefs.BI[0])
        places << T::fixed("'ordercopies.php'");
    return places;
}

QString linkTarget(const SiteRun& run)
{
    if (!refreshWanted(run))
        return indexPageAddress(run);
    // The receipt links and refreshes to it: an address like every other the pages name, its scheme checked.
    return Escape::address(run.project().shoppingcart.FinalClearCart ? run.project().shoppingcart.FinalClearCartURL
                                                                     : run.project().prefs.PHPrefresh);
}

T::Code linkTargetCode(const SiteRun& run)
{
    if (!linkCarriesCartKey(run))
        return T::phpLiteral(linkTarget(run));
    // The clear-cart address erases a cart only for the key that cart has on the shop's host: the cart page posted
    // it to the checkout page, whose order form posted it here. It goes before the address's fragment, joined as its
    // query needs.
    const QString target = fw::trim(linkTarget(run));
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString base = hash < 0 ? target : target.left(hash);
    const QString fragment = hash < 0 ? QString() : target.mid(hash);
    const QString join = !base.contains(QLatin1Char('?'))
        ? QStringLiteral("?")
        : (base.endsWith(QLatin1Char('?')) || base.endsWith(QLatin1Char('&')) ? QString() : QStringLiteral("&"));
    const T::Code key = T::phpLiteral(QLatin1String(CheckoutForm::kCartKey));
    return T::Script() << "(" << T::phpLiteral(base) << " . (preg_match('/^[A-Za-z0-9_-]{16,64}$/', kx_posted(" << key
                       << ")) ? " << T::phpLiteral(join + QLatin1String(CheckoutForm::kCartKey) + QLatin1Char('='))
                       << " . rawurlencode(kx_posted(" << key << ")) : '') . " << T::phpLiteral(fragment) << ")";
}

T::Code refreshMeta(const SiteRun& run)
{
    if (!refreshWanted(run))
        return T::Code();
    if (!linkCarriesCartKey(run))
        return T::phpLiteral(QStringLiteral("<meta http-equiv=\"refresh\" content=\"4;URL=%1\">")
                                 .arg(Escape::htmlAttribute(linkTarget(run))));
    return T::Script() << "'<meta http-equiv=\"refresh\" content=\"4;URL=' . kx_h(" << linkTargetCode(run)
                       << ") . '\">'";
}

T::Code refreshBlock(const SiteRun& run)
{
    const T::Code meta = refreshMeta(run);
    if (meta.isEmpty())
        return T::Code();
    return ProgramTemplate::fill(QStringLiteral("orderscripts/refresh.php"), { ProgramTemplate::code("META", meta) });
}

// The thank-you text as the receipt shows it: its promise of a redirect (the factory text's) only where the page
// refreshes.
QString thanksText(const SiteRun& run)
{
    if (refreshWanted(run))
        return run.project().shoppingcart.PHPProcessBodyText;
    static const QRegularExpression promise(
        QStringLiteral(
            "In five seconds you will be redirected to the main page\\.\\s*(<br\\s*/?>)?\\s*(If not then\\s*)?"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = run.project().shoppingcart.PHPProcessBodyText;
    return text.remove(promise);
}

// The order summary (every posted value escaped) with the order's total, the failed steps, then the thanks and the
// link, or the refusal, or the gateway's decline with the decline text.
T::Code receiptBlock(const SiteRun& run)
{
    const QString path = QStringLiteral("orderscripts/receipt.php");
    const QString before = EncodingToHTMLpartial(thanksText(run)) + QStringLiteral("<a href=\"");
    const QString after = QStringLiteral("\">") + EncodingToHTMLpartial(run.project().shoppingcart.PHPProcessBody1Text)
        + QStringLiteral("</a>");
    const T::Code thanks = linkCarriesCartKey(run)
        ? T::Script() << T::phpLiteral(before) << " . kx_h(" << linkTargetCode(run) << ") . " << T::phpLiteral(after)
        : T::phpLiteral(before + Escape::htmlAttribute(linkTarget(run)) + after);
    const T::Code declined = OrderText::blockIf(OrderText::gateway(run) != OrderText::Gateway::None,
        QStringLiteral("orderscripts/receipt-declined.php"), path, "DECLINED", 0,
        { ProgramTemplate::php("TEXT", EncodingToHTMLpartial(run.project().shoppingcart.PHPProcessBodyfailText)) });
    return OrderText::fill(path,
        { ProgramTemplate::code("NUMBERS",
              OrderText::blockIf(run.project().shoppingcart.ordernum,
                  QStringLiteral("orderscripts/receipt-numbers.php"), path, "NUMBERS")),
            ProgramTemplate::code("ITEM_LINE",
                OrderText::block(run.project().prefs.Comments ? QStringLiteral("orderscripts/receipt-item-comment.php")
                                                              : QStringLiteral("orderscripts/receipt-item.php"),
                    OrderText::column(path, "ITEM_LINE"))),
            ProgramTemplate::php("TOTAL", Escape::htmlText(run.project().prefs.TextTotal)),
            ProgramTemplate::code("THANKS", thanks), ProgramTemplate::code("DECLINED", declined) });
}

void CreateClearCart(const SiteRun& run)
{
    const QString target = refreshWanted(run) ? Escape::address(run.project().prefs.PHPrefresh) : indexPageAddress(run);
    QList<T::Code> names;
    for (int k = 0; k < CartScript::kMostChunks; ++k)
        names << T::phpLiteral(k == 0 ? QString() : QString::number(k));
    const T::Code program = OrderText::fillLines(QStringLiteral("orderscripts/clearcart.php"),
        { ProgramTemplate::code("CHUNK_NAMES", T::phpArray(names)),
            ProgramTemplate::code("KEY_ROAD", T::boolean(linkCarriesCartKey(run))),
            ProgramTemplate::php("COOKIE_NAME", CartScript::cookieName(run)),
            ProgramTemplate::php("COOKIE_PATH", CartScript::cookiePath(run)),
            ProgramTemplate::php("KEY_COOKIE", CheckoutForm::attemptCookieName(run)),
            ProgramTemplate::php("TARGET", Escape::mailHeader(fw::trim(target))) });
    if (!ScriptFile::writePhp(run, QStringLiteral("clearcart.php"), program))
        notifier().message(QStringLiteral("Error in CreateClearCart"));
}

void CreatePHPemail(const SiteRun& run)
{
    const QString code = CreatePHPemailCode(run).text();
    if (code.isEmpty())
        return;
    QString kit = orderKit().text();
    if (kit.isEmpty()) {
        notifier().message(QStringLiteral("Error in PHPemail"));
        return;
    }
    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.phpPage = true;
    frame.serverCode = ScriptFile::phpMarkerLine() + code;
    frame.title = run.project().prefs.titlefield;
    frame.scripts = refreshBlock(run).text();
    frame.bodyTag = run.pageTags.bodyTag;
    frame.content = receiptBlock(run).text();
    QString process = PageTemplate::assemble(run, frame);
    const QString build = stamp(kit, process);

    if (!ScriptFile::write(run, QStringLiteral("orderkit.php"), (ScriptFile::phpMarkerLine() + kit).toUtf8(), true)) {
        notifier().message(QStringLiteral("Error in PHPemail"));
        return;
    }
    if (run.project().shoppingcart.FinalClearCart || run.project().prefs.BevelPHPEmail
        || run.project().shoppingcart.bevelPaypalPro)
        CreateClearCart(run);
    bool written = true;
    if (OrderText::gateway(run) == OrderText::Gateway::Echo)
        written = ScriptFile::write(run, QStringLiteral("echophp.class"),
            (ScriptFile::phpMarkerLine() + ProgramTemplate::text(QStringLiteral("orderscripts/echophp.class")))
                .toUtf8(),
            false);
    // The price rules follow the settings at every writing, and name the items written with them.
    const std::optional<QByteArray> items = orderItemsFile(run);
    written = ScriptFile::write(run, QStringLiteral("orderrules.php"),
                  CreateOrderRulesPHP(run, build, items ? dataDigest(*items) : QString()).toUtf8(), false)
        && written;
    written
        = ScriptFile::write(run, QLatin1String(kAdHocRulesFile), CreateOrderAdHocPHP(run).toUtf8(), false) && written;
    written = (!items || ScriptFile::write(run, QStringLiteral("orderitems.php"), *items, false)) && written;
    written = ScriptFile::write(run, QStringLiteral("orderprices.php"),
                  (ScriptFile::phpMarkerLine() + ProgramTemplate::text(QStringLiteral("orderscripts/orderprices.php")))
                      .toUtf8(),
                  false)
        && written;
    written = writeDataFolder(run) && written;
    written = ScriptFile::write(run, QStringLiteral("process.php"), withLineFeeds(process), true) && written;
    if (!written) {
        notifier().message(QStringLiteral("Error in PHPemail"));
        return;
    }
    warnOfPlainCardMail(run);
}

} // namespace ShoppingcartProcessing

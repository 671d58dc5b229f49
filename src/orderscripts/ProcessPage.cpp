#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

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
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/SiteWriter.h"

namespace ShoppingcartProcessing {

using OrderText::php;

namespace {

    // The shared routines of the order scripts, as the program carries them.
    QString orderKit()
    {
        return ProgramTemplate::fill(QStringLiteral("orderscripts/orderkit.php"),
            { ProgramTemplate::code(
                "HOUR_COUNTS", ScriptFile::phpRoutines(QStringLiteral("sitekit/hour-counts.php"))) });
    }

    QByteArray withLineFeeds(const QString& text)
    {
        QString out = text;
        out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return out.toUtf8();
    }

    bool refreshWanted()
    {
        return !fw::trim(project().prefs.PHPrefresh).isEmpty();
    }

    // The store's first index page as a link from the order pages: its name is one path component, so "#" or "%"
    // in it neither ends nor changes the address.
    QString indexPageAddress()
    {
        return Escape::urlComponent(ShoppingcartFrontEnd.context().albumsFirst()
                       ? ShoppingcartFrontEnd.context().albumIndexName
                       : project().prefs.FileIndexName)
            + project().prefs.filesuffix;
    }

    // The items the pages sell: made afresh after a build of this run into this folder; otherwise the list the last
    // build into it wrote, written again as it stands, so that the writing of the order scripts counts it among its
    // own and does not remove it.
    bool writeOrderItems()
    {
        const QString name = QStringLiteral("orderitems.php");
        if (!ShoppingcartFrontEnd.pricedItemsFolder.isEmpty()
            && ShoppingcartFrontEnd.pricedItemsFolder
                == Prefs::GetFullPath(ShoppingcartFrontEnd.context().outputFolder))
            return ScriptFile::write(name, CreateOrderItemsPHP().toUtf8(), false);
        const QString path = SiteWriter(ShoppingcartFrontEnd.context().outputFolder).filePath(QString(), name);
        QFile last(path);
        if (path.isEmpty() || !ScriptFile::isMarked(path) || !last.open(QIODevice::ReadOnly))
            return true;
        return ScriptFile::write(name, last.readAll(), false);
    }

} // namespace

QString linkTarget()
{
    if (!refreshWanted())
        return indexPageAddress();
    return project().shoppingcart.FinalClearCart ? project().shoppingcart.FinalClearCartURL
                                                 : project().prefs.PHPrefresh;
}

QString refreshMeta()
{
    if (!refreshWanted())
        return QString();
    return QStringLiteral("<meta http-equiv=\"refresh\" content=\"4;URL=%1\">")
        .arg(Escape::htmlAttribute(linkTarget()));
}

QString refreshBlock()
{
    const QString meta = refreshMeta();
    if (meta.isEmpty())
        return QString();
    return ProgramTemplate::fill(QStringLiteral("orderscripts/refresh.php"), { ProgramTemplate::php("META", meta) });
}

// The thank-you text as the receipt shows it: its promise of a redirect (the factory text's) only where the page
// refreshes.
QString thanksText()
{
    if (refreshWanted())
        return project().shoppingcart.PHPProcessBodyText;
    static const QRegularExpression promise(
        QStringLiteral(
            "In five seconds you will be redirected to the main page\\.\\s*(<br\\s*/?>)?\\s*(If not then\\s*)?"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = project().shoppingcart.PHPProcessBodyText;
    return text.remove(promise);
}

// The order summary (every posted value escaped) with the order's total, the failed steps, then the thanks and the
// link, or the refusal, or the gateway's decline with the decline text.
QString receiptBlock()
{
    const QString path = QStringLiteral("orderscripts/receipt.php");
    const QString thanks = EncodingToHTMLpartial(thanksText()) + QStringLiteral("<a href=\"")
        + Escape::htmlAttribute(linkTarget()) + QStringLiteral("\">")
        + EncodingToHTMLpartial(project().shoppingcart.PHPProcessBody1Text) + QStringLiteral("</a>");
    const QString declined = OrderText::gateway() == OrderText::Gateway::None
        ? QString()
        : OrderText::block(QStringLiteral("orderscripts/receipt-declined.php"), OrderText::column(path, "DECLINED"),
            { ProgramTemplate::php("TEXT", EncodingToHTMLpartial(project().shoppingcart.PHPProcessBodyfailText)) });
    return OrderText::fill(path,
        { ProgramTemplate::code("NUMBERS",
              project().shoppingcart.ordernum ? OrderText::block(
                  QStringLiteral("orderscripts/receipt-numbers.php"), OrderText::column(path, "NUMBERS"))
                                              : QString()),
            ProgramTemplate::code("ITEM_COMMENT",
                project().prefs.Comments ? QStringLiteral(" . \" comment \" . kx_h($xf[$i]) . \" \"") : QString()),
            ProgramTemplate::php("TOTAL", Escape::htmlText(project().prefs.TextTotal)),
            ProgramTemplate::php("THANKS", thanks), ProgramTemplate::code("DECLINED", declined) });
}

void CreateClearCart()
{
    const QString target = refreshWanted() ? project().prefs.PHPrefresh : indexPageAddress();
    QStringList names;
    for (int k = 0; k < CartScript::kMostChunks; ++k)
        names << php(k == 0 ? QString() : QString::number(k));
    const QString text = ScriptFile::phpMarkerLine()
        + OrderText::fillLines(QStringLiteral("orderscripts/clearcart.php"),
            { ProgramTemplate::code("CHUNK_NAMES", names.join(QStringLiteral(", "))),
                ProgramTemplate::php("COOKIE_NAME", CartScript::cookieName()),
                ProgramTemplate::php("COOKIE_PATH", CartScript::cookiePath()),
                ProgramTemplate::php("TARGET", Escape::mailHeader(fw::trim(target))) });
    if (!ScriptFile::write(QStringLiteral("clearcart.php"), text.toUtf8(), true))
        notifier().message(QStringLiteral("Error in CreateClearCart"));
}

void CreatePHPemail()
{
    const QString code = CreatePHPemailCode();
    if (code.isEmpty())
        return;
    const QString kit = orderKit();
    if (kit.isEmpty()
        || !ScriptFile::write(QStringLiteral("orderkit.php"), (ScriptFile::phpMarkerLine() + kit).toUtf8(), true)) {
        notifier().message(QStringLiteral("Error in PHPemail"));
        return;
    }
    if (project().shoppingcart.FinalClearCart || project().prefs.BevelPHPEmail || project().shoppingcart.bevelPaypalPro)
        CreateClearCart();
    bool written = true;
    if (OrderText::gateway() == OrderText::Gateway::Echo)
        written = ScriptFile::write(QStringLiteral("echophp.class"),
            (ScriptFile::phpMarkerLine() + ProgramTemplate::text(QStringLiteral("orderscripts/echophp.class")))
                .toUtf8(),
            false);
    // The price rules follow the settings at every writing.
    written = ScriptFile::write(QStringLiteral("orderrules.php"), CreateOrderRulesPHP().toUtf8(), false) && written;
    written = ScriptFile::write(QLatin1String(kAdHocRulesFile), CreateOrderAdHocPHP().toUtf8(), false) && written;
    written = writeOrderItems() && written;
    if (project().shoppingcart.ordernum) {
        // Seeded only where missing: the server advances them, and a rebuild must not start them over. Each is a PHP
        // file whose first line exits, so the web server never shows the number.
        const QByteArray exitLine = QByteArrayLiteral("<?php exit; __halt_compiler();\n");
        written = ScriptFile::writeIfMissing(QStringLiteral("transaction.php"), exitLine + "10\n") && written;
        written = ScriptFile::writeIfMissing(QStringLiteral("ordernum.php"), exitLine + "1\n") && written;
    }

    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.phpPage = true;
    frame.serverCode = ScriptFile::phpMarkerLine() + code;
    frame.title = project().prefs.titlefield;
    frame.scripts = refreshBlock();
    frame.bodyTag = ShoppingcartFrontEnd.context().bodyTag;
    frame.content = receiptBlock();
    written = ScriptFile::write(QStringLiteral("process.php"), withLineFeeds(PageTemplate::assemble(frame)), true)
        && written;
    if (!written) {
        notifier().message(QStringLiteral("Error in PHPemail"));
        return;
    }
    warnOfPlainCardMail();
}

} // namespace ShoppingcartProcessing

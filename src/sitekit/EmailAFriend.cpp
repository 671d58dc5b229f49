#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PortableNames.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"
#include "sitekit/WebFile.h"

#include <QUrl>

namespace {

// The body tag without onload call, with "../" before the background image: both pages lie in "pages".
QString friendPageBodyTag(const SiteRun& run)
{
    QString tag = fw::trim(run.pageTags.bodyTag);
    if (!run.project().prefs.BGIMagePath.isEmpty()) {
        const QString name
            = Escape::htmlAttribute(portableNameOfFile(PathCodec::toNative(run.project().prefs.BGIMagePath)));
        tag.replace(QStringLiteral(" background=\"%1\"").arg(name), QStringLiteral(" background=\"../%1\"").arg(name));
    }
    return tag;
}

// The form of EmailMe.php: the product the shopper came from and the fields of the recommendation. The merchant's
// texts are markup of the page.
QString emailMeContent(const SiteRun& run)
{
    const auto& sc = run.project().shoppingcart;
    return ProgramTemplate::fill(QStringLiteral("sitekit/emailme-form.php"),
        {
            ProgramTemplate::merchantHtml("INTRO", Escape::phpPageMarkup(sc.EAFmsgA)),
            ProgramTemplate::merchantHtml("RECIPIENT_NAME_LABEL", Escape::phpPageMarkup(sc.EAFrecName)),
            ProgramTemplate::merchantHtml("RECIPIENT_ADDRESS_LABEL", Escape::phpPageMarkup(sc.EAFrecEmail)),
            ProgramTemplate::merchantHtml("SENDER_NAME_LABEL", Escape::phpPageMarkup(sc.EAFyourName)),
            ProgramTemplate::merchantHtml("SENDER_ADDRESS_LABEL", Escape::phpPageMarkup(sc.EAFyourEmail)),
            ProgramTemplate::merchantHtml("MESSAGE_LABEL", Escape::phpPageMarkup(sc.EAFpersonalMsg)),
            ProgramTemplate::html("MESSAGE", sc.EAFpersonalMsg),
            ProgramTemplate::merchantAttributeInPhpPage("SEND_CAPTION", sc.EAFsendButton),
        })
        .text();
}

// How many recommendations one address may send within the hour.
constexpr int kMailsPerHour = 10;

// The address of the store's "pages" folder as the settings know it, ending in "/": the folder of the full address the
// store checks out at, or of the one that empties the cart after an order, where one of them is set to an address of
// the merchant's own (not the factory's example). "" where none is: the mail's link is then the page's name alone.
QString pagesAddress(const SiteRun& run)
{
    const auto& sc = run.project().shoppingcart;
    const std::pair<bool, QString> known[]
        = { { sc.finalCheckout, sc.finalURL }, { sc.FinalClearCart, sc.FinalClearCartURL } };
    for (const auto& [on, address] : known) {
        const QUrl url(address.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!on || !url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().compare(QLatin1String("www.example.com"), Qt::CaseInsensitive) == 0
            || !url.userInfo().isEmpty())
            continue;
        const QString path = url.path(QUrl::FullyEncoded);
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemovePath).toString(QUrl::FullyEncoded)
            + path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + (path.isEmpty() ? QStringLiteral("/") : QString())
            + QStringLiteral("pages/");
    }
    return QString();
}

// The mail script of SentMe.php. Settings are PHP string literals; header values have no line ends.
QString sentMeMailScript(const SiteRun& run)
{
    const auto& sc = run.project().shoppingcart;
    const QString from = Escape::mailHeader(sc.EAFfromEmail);
    // A copy to the store's own address, when the settings ask for one.
    ProgramTemplate::Layout layout;
    layout.block = true;
    const ProgramTemplate::Code bcc = sc.EAFbcc ? ProgramTemplate::fill(QStringLiteral("sitekit/sentme-bcc.php"),
                                          { ProgramTemplate::php("BCC", Escape::mailHeader(sc.EAFbccEmail)) }, layout)
                                                : ProgramTemplate::Code();
    return ProgramTemplate::fill(QStringLiteral("sitekit/sentme-mail.php"),
        {
            ProgramTemplate::number("MAILS_PER_HOUR", kMailsPerHour),
            ProgramTemplate::php("FROM", from),
            ProgramTemplate::code("BCC_HEADER", bcc),
            ProgramTemplate::php("SENT_TEXT", sc.EAFmsgB),
            ProgramTemplate::php("SUBJECT", Escape::mailHeaderEncoded(sc.EAFsubjectEmail)),
            ProgramTemplate::php("PAGES_ADDRESS", pagesAddress(run)),
        })
        .text();
}

// What SentMe.php shows: the sender's name, the merchant's text and the recommended page.
QString sentMeContent(const SiteRun& run)
{
    return ProgramTemplate::fill(QStringLiteral("sitekit/sentme-result.php"),
        { ProgramTemplate::merchantHtml("SENT_TEXT", Escape::phpPageMarkup(run.project().shoppingcart.EAFmsgB)) })
        .text();
}

} // namespace

QString rightClickGuardScript(const QString& message)
{
    return QStringLiteral("<script language=\"Javascript1.2\">\n")
        + ProgramTemplate::fill(
            QStringLiteral("sitekit/right-click-guard.js"), { ProgramTemplate::js("MESSAGE", message) })
              .text()
        + QStringLiteral("</script>\n");
}

void SiteRun::EmailAFriendpage()
{
    pageTags.bodyTag = CreateBodyNoJS(); // the run's: this page's tag is made from it, as later pages' are

    PageTemplate::Frame frame;
    frame.title = Escape::phpPageMarkup(project().prefs.titlefield);
    frame.depth = 1;
    frame.trimPieces = true;
    frame.bodyTag = friendPageBodyTag(*this);

    PageTemplate::Frame form = frame;
    form.scripts = (project().prefs.JSProtect ? rightClickGuardScript(project().prefs.JSRightClickMsg) : QString())
        + fw::trim(prices().JStext);
    if (!prices().JStext.isEmpty())
        form.bodyStart = PageTemplate::javaScriptNotice();
    form.content = emailMeContent(*this);
    if (!writeWebFile(
            *this, QStringLiteral("pages"), QStringLiteral("EmailMe.php"), PageTemplate::assemble(*this, form))) {
        notifier().message(QStringLiteral("error in EmailAFriendPage"));
        return;
    }

    PageTemplate::Frame sent = frame;
    sent.serverCode = sentMeMailScript(*this);
    sent.content = sentMeContent(*this);
    if (!writeWebFile(
            *this, QStringLiteral("pages"), QStringLiteral("SentMe.php"), PageTemplate::assemble(*this, sent)))
        notifier().message(QStringLiteral("error in EmailAFriendPage"));
}

/*
 * Shared helpers that turn program templates into pieces of the order scripts and read the payment
 * choices from a run's settings. The template helpers differ in layout alone: whole program, whole
 * program with other line ends, or indented block. A nested block is built from the inside out,
 * its indent measured in the outer template before the outer one is filled. The settings helpers
 * keep no state and work everything out from the run at each call, so the generators that ask get
 * the same gateway and captions.
 */
#include "orderscripts/OrderScriptText.h"

#include <QRegularExpression>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace OrderText {

using ProgramTemplate::Code;

Code fill(const QString& path, const QList<ProgramTemplate::Value>& values)
{
    ProgramTemplate::Layout layout;
    layout.dropEmptyLines = true;
    return ProgramTemplate::fill(path, values, layout);
}

Code fillLines(const QString& path, const QList<ProgramTemplate::Value>& values)
{
    ProgramTemplate::Layout layout;
    layout.dropEmptyLines = true;
    layout.lineEnd = App.KCr;
    return ProgramTemplate::fill(path, values, layout);
}

Code block(const QString& path, int indent, const QList<ProgramTemplate::Value>& values, const QString& lineEnd)
{
    ProgramTemplate::Layout layout;
    layout.block = true;
    layout.indent = indent;
    layout.lineEnd = lineEnd;
    layout.dropEmptyLines = true;
    return ProgramTemplate::fill(path, values, layout);
}

int column(const QString& path, const char* name, int indent)
{
    const QString text = ProgramTemplate::text(path);
    // Each placeholder "@context:NAME@" in turn, by its name; the value starts where the placeholder's stand-in does:
    // at the comment or the quote around it.
    static const QRegularExpression placeholder(QStringLiteral("(?:/\\*|')?@[a-z]+:([A-Z][A-Z0-9_]*)(?=@)"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedView(1) == QLatin1String(name)) {
            const qsizetype at = match.capturedStart();
            return int(at - (text.lastIndexOf(QLatin1Char('\n'), at) + 1)) + indent;
        }
    }
    return indent;
}

// The outer template is measured only when the block is wanted.
ProgramTemplate::Code blockIf(bool wanted, const QString& path, const QString& outer, const char* name, int indent,
    const QList<ProgramTemplate::Value>& values)
{
    return wanted ? block(path, column(outer, name, indent), values) : ProgramTemplate::Code();
}

Code stacked(const QList<Code>& blocks, int indent)
{
    // A block's first line carries no indent of its own, so the separator supplies it. An empty
    // block in the list still gets its separator.
    const Code between = ProgramTemplate::whitespace(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
    Code out;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            out += between;
        out += blocks[i];
    }
    return out;
}

QString php(const QString& text)
{
    return Escape::phpString(text);
}

// The first match wins when several settings are on: ECHO together with VeriSign gives Echo.
// 2Checkout shares the AuthorizeNet slot, and aimSettings then tells the two apart.
Gateway gateway(const SiteRun& run)
{
    if (run.project().shoppingcart.BevelECHO)
        return Gateway::Echo;
    if (run.project().shoppingcart.BevelAuthorizenet || run.project().shoppingcart.Bevel2Checkout)
        return Gateway::AuthorizeNet;
    if (run.project().shoppingcart.BevelVeriSign)
        return run.project().shoppingcart.VerPro ? Gateway::PayflowPro : Gateway::PayflowLink;
    if (run.project().shoppingcart.bevelPaypalPro)
        return Gateway::PayPalPro;
    return Gateway::None;
}

bool charges(const SiteRun& run)
{
    return gateway(run) != Gateway::None;
}

bool anyPaymentType(const SiteRun& run)
{
    for (int i = 10; i <= 16; ++i) {
        if (run.project().prefs.BI[i])
            return true;
    }
    return false;
}

QStringList nonCardCaptions(const SiteRun& run)
{
    QStringList captions;
    for (int i = 14; i <= 17; ++i) {
        if (run.project().prefs.BI[i])
            captions << run.project().shoppingcart.BIText[i];
    }
    return captions;
}

QList<Code> nonCardCaptionList(const SiteRun& run)
{
    QList<Code> quoted;
    for (const QString& caption : nonCardCaptions(run))
        quoted << ProgramTemplate::phpLiteral(caption);
    return quoted;
}

QList<Code> notChargedList(const SiteRun& run)
{
    // An empty list means that no caption is refused.
    if (!charges(run) || CheckoutForm::nonCardTypesOffered(run))
        return {};
    QList<Code> quoted;
    // Here the captions are taken whether or not the checkout offers them, unlike in
    // nonCardCaptions; blank ones are skipped.
    for (int i = 14; i <= 17; ++i) {
        if (!run.project().shoppingcart.BIText[i].isEmpty())
            quoted << ProgramTemplate::phpLiteral(run.project().shoppingcart.BIText[i]);
    }
    return quoted;
}

AimSettings aimSettings(const SiteRun& run)
{
    const ShoppingCart& s = run.project().shoppingcart;
    // Authorize.net wins when both are on. The values are matched to AimSettings by position, so
    // both lists must follow its field order; two swapped strings would still compile.
    if (s.Bevel2Checkout && !s.BevelAuthorizenet)
        return { s.TwoCheckoutURL, s.check2Login, s.check2Password, s.check2CustID, s.check2InVoice, s.check2Desc,
            s.check2debug, s.check2CheckBox, s.check2Curl };
    return { s.AuthorizeNetURL, s.authLogin, s.authPassword, s.authCustID, s.authInVoice, s.authDesc, s.Authdebug,
        s.AuthCheckBox, s.AuthorizeNetCurl };
}

QString echoUrl(const SiteRun& run)
{
    return run.project().shoppingcart.ECHOServerURL;
}

} // namespace OrderText

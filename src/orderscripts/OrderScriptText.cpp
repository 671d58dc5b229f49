#include "orderscripts/OrderScriptText.h"

#include <QRegularExpression>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

namespace OrderText {

namespace {

    // Fills the lines of a template: a placeholder that stands alone on its line and is given an empty block takes
    // its line with it, so a block the build leaves out leaves no blank line behind.
    QString fillTemplateLines(
        const QString& path, QStringList lines, QList<ProgramTemplate::Value> values, const QString& lineEnd)
    {
        for (qsizetype v = values.size() - 1; v >= 0; --v) {
            if (!values[v].text.isEmpty())
                continue;
            // The placeholder as it stands alone: a PHP comment, a VBScript comment line or an HTML comment.
            const QString placeholder = QLatin1Char('@') + ProgramTemplate::contextWord(values[v].context)
                + QLatin1Char(':') + QLatin1String(values[v].name) + QLatin1Char('@');
            const QStringList alone { QStringLiteral("/*") + placeholder + QStringLiteral("*/"),
                QLatin1Char('\'') + placeholder, QStringLiteral("<!--") + placeholder + QStringLiteral("-->") };
            const qsizetype before = lines.size();
            lines.removeIf([&alone](const QString& line) { return alone.contains(line.trimmed()); });
            if (lines.size() != before)
                values.removeAt(v);
        }
        return ProgramTemplate::fillText(path, lines.join(lineEnd), values);
    }

} // namespace

QString fill(const QString& path, const QList<ProgramTemplate::Value>& values)
{
    return fillTemplateLines(path, ProgramTemplate::text(path).split(QLatin1Char('\n')), values, QStringLiteral("\n"));
}

QString fillLines(const QString& path, const QList<ProgramTemplate::Value>& values)
{
    return fillTemplateLines(path, ProgramTemplate::text(path).split(QLatin1Char('\n')), values, App.KCr);
}

QString block(const QString& path, int indent, const QList<ProgramTemplate::Value>& values, const QString& lineEnd)
{
    QString text = ProgramTemplate::text(path);
    const QString opening = QStringLiteral("<?php\n");
    if (text.startsWith(opening))
        text.remove(0, opening.size());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QString margin(indent, QLatin1Char(' '));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            lines[i].prepend(margin);
    }
    return fillTemplateLines(path, lines, values, lineEnd);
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

QString stacked(const QStringList& blocks, int indent)
{
    return blocks.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

QString php(const QString& text)
{
    return Escape::phpString(text);
}

QString phpArray(const QString& elements)
{
    return QStringLiteral("array(") + elements + QLatin1Char(')');
}

Gateway gateway()
{
    if (project().shoppingcart.BevelECHO)
        return Gateway::Echo;
    if (project().shoppingcart.BevelAuthorizenet || project().shoppingcart.Bevel2Checkout)
        return Gateway::AuthorizeNet;
    if (project().shoppingcart.BevelVeriSign)
        return project().shoppingcart.VerPro ? Gateway::PayflowPro : Gateway::PayflowLink;
    if (project().shoppingcart.bevelPaypalPro)
        return Gateway::PayPalPro;
    return Gateway::None;
}

bool charges()
{
    return gateway() != Gateway::None;
}

bool anyPaymentType()
{
    for (int i = 10; i <= 16; ++i) {
        if (project().prefs.BI[i])
            return true;
    }
    return false;
}

QStringList nonCardCaptions()
{
    QStringList captions;
    for (int i = 14; i <= 17; ++i) {
        if (project().prefs.BI[i])
            captions << project().shoppingcart.BIText[i];
    }
    return captions;
}

QString nonCardCaptionList()
{
    QStringList quoted;
    for (const QString& caption : nonCardCaptions())
        quoted << php(caption);
    return quoted.join(QStringLiteral(", "));
}

QString notChargedList()
{
    if (!charges() || CheckoutForm::nonCardTypesOffered())
        return QString();
    QStringList quoted;
    for (int i = 14; i <= 17; ++i) {
        if (!project().shoppingcart.BIText[i].isEmpty())
            quoted << php(project().shoppingcart.BIText[i]);
    }
    return quoted.join(QStringLiteral(", "));
}

AimSettings aimSettings()
{
    const ShoppingCart& s = project().shoppingcart;
    if (s.Bevel2Checkout && !s.BevelAuthorizenet)
        return { s.TwoCheckoutURL, s.check2Login, s.check2Password, s.check2CustID, s.check2InVoice, s.check2Desc,
            s.check2debug, s.check2CheckBox, s.check2Curl };
    return { s.AuthorizeNetURL, s.authLogin, s.authPassword, s.authCustID, s.authInVoice, s.authDesc, s.Authdebug,
        s.AuthCheckBox, s.AuthorizeNetCurl };
}

QString echoUrl()
{
    return project().shoppingcart.ECHOServerURL;
}

} // namespace OrderText

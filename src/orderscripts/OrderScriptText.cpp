#include "orderscripts/OrderScriptText.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"

namespace OrderText {

QString lines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + App.KCr;
    return text;
}

QString block(const QString& path, int indent, const QList<ProgramTemplate::Value>& values)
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
    return ProgramTemplate::fillText(path, lines.join(QLatin1Char('\n')), values);
}

int column(const QString& path, const char* name, int indent)
{
    const QString text = ProgramTemplate::text(path);
    const qsizetype at = text.indexOf(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'));
    if (at < 0)
        return indent;
    return int(at - (text.lastIndexOf(QLatin1Char('\n'), at) + 1)) + indent;
}

QString fillLines(const QString& path, const QList<ProgramTemplate::Value>& values)
{
    QString text = ProgramTemplate::text(path);
    text.replace(QLatin1Char('\n'), App.KCr);
    return ProgramTemplate::fillText(path, text, values);
}

QString php(const QString& text)
{
    return Escape::phpString(text);
}

QString dq(const QString& text)
{
    return Escape::phpDoubleQuoted(text);
}

Gateway gateway()
{
    if (shoppingcart.BevelECHO)
        return Gateway::Echo;
    if (shoppingcart.BevelAuthorizenet || shoppingcart.Bevel2Checkout)
        return Gateway::AuthorizeNet;
    if (shoppingcart.BevelVeriSign)
        return shoppingcart.VerPro ? Gateway::PayflowPro : Gateway::PayflowLink;
    return Gateway::None;
}

bool charges()
{
    return gateway() != Gateway::None || shoppingcart.bevelPaypalPro;
}

QStringList nonCardCaptions()
{
    QStringList captions;
    for (int i = 14; i <= 17; ++i) {
        if (prefs.BI[i])
            captions << shoppingcart.BIText[i];
    }
    return captions;
}

QString nonCardCondition()
{
    const QStringList captions = nonCardCaptions();
    if (captions.isEmpty())
        return QStringLiteral("false");
    QStringList quoted;
    for (const QString& caption : captions)
        quoted << php(caption);
    return QStringLiteral("in_array(kx_posted('Bill_Type'), array(%1), true)").arg(quoted.join(QStringLiteral(", ")));
}

QString longRule()
{
    return QStringLiteral("$my_body .= \"") + QString(64, QLatin1Char('*')) + QStringLiteral("\\n\";");
}

QString shortRule()
{
    return QStringLiteral("$my_body .= \"") + QString(36, QLatin1Char('*')) + QStringLiteral("\\n\";");
}

AimSettings aimSettings()
{
    const ShoppingCart& s = shoppingcart;
    if (s.Bevel2Checkout && !s.BevelAuthorizenet)
        return { s.TwoCheckoutURL, s.check2Login, s.check2Password, s.check2CustID, s.check2InVoice, s.check2Desc,
            s.check2debug, s.check2CheckBox, s.check2Curl };
    return { s.AuthorizeNetURL, s.authLogin, s.authPassword, s.authCustID, s.authInVoice, s.authDesc, s.Authdebug,
        s.AuthCheckBox, s.AuthorizeNetCurl };
}

QString echoUrl()
{
    return shoppingcart.ECHOServerURL;
}

} // namespace OrderText

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/PlainCardMail.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ScriptFile.h"

namespace ShoppingcartProcessing {

namespace {

    const QString kCrLf = QStringLiteral(" & Chr(13) & Chr(10)");

    QString ruleA()
    {
        return QStringLiteral("my_body = my_body &\"") + QString(64, QLatin1Char('*')) + QLatin1Char('"') + kCrLf;
    }
    QString ruleB()
    {
        return QStringLiteral("my_body = my_body & \"") + QString(64, QLatin1Char('*')) + QLatin1Char('"') + kCrLf;
    }

    // A mail line: a fixed label and a posted field.
    QString formLine(const QString& label, const QString& field)
    {
        return QStringLiteral("my_body = my_body &\"%1\" & request.form(\"%2\")").arg(label, field) + kCrLf;
    }

    // The helpers of the script block: the one address a copy may go to, and a card number cut to its last four
    // digits.
    QStringList helperFunctions()
    {
        return {
            QStringLiteral("Function KxMailAddress(text)"),
            QStringLiteral("  Dim re"),
            QStringLiteral("  Set re = New RegExp"),
            QStringLiteral("  re.Pattern = \"^[^\\s@,;<>\"\"()\\\\]+@[^\\s@,;<>\"\"()\\\\]+\\.[^\\s@,;<>\"\"()\\\\]+$\""),
            QStringLiteral("  If Len(text) <= 254 And re.Test(text) Then"),
            QStringLiteral("    KxMailAddress = text"),
            QStringLiteral("  Else"),
            QStringLiteral("    KxMailAddress = \"\""),
            QStringLiteral("  End If"),
            QStringLiteral("End Function"),
            QStringLiteral("Function KxLastFour(text)"),
            QStringLiteral("  Dim re, digits"),
            QStringLiteral("  Set re = New RegExp"),
            QStringLiteral("  re.Pattern = \"\\D\""),
            QStringLiteral("  re.Global = True"),
            QStringLiteral("  digits = re.Replace(text, \"\")"),
            QStringLiteral("  If digits = \"\" Then"),
            QStringLiteral("    KxLastFour = \"\""),
            QStringLiteral("  Else"),
            QStringLiteral("    KxLastFour = \"XXXXXXXXXXXX\" & Right(digits, 4)"),
            QStringLiteral("  End If"),
            QStringLiteral("End Function"),
            QString(),
        };
    }

    // One send of the mail object; recipient is a VBScript expression.
    QStringList mailSend(const QString& recipient, const QString& body)
    {
        return {
            QStringLiteral("Set Mailer = Server.CreateObject(\"CDONTS.NewMail\")"),
            QString(),
            QStringLiteral("my_subject=") + Escape::vbsString(Escape::mailHeader(prefs.aspSubject)),
            QStringLiteral("Mailer.From = ") + Escape::vbsString(Escape::mailHeader(prefs.aspFrom)),
            QStringLiteral("Mailer.To = ") + recipient,
            QStringLiteral("Mailer.Subject = my_subject"),
            QStringLiteral("Mailer.Body = ") + body,
            QStringLiteral("Mailer. BodyFormat = 1 "),
            QStringLiteral("Mailer.MailFormat = 0"),
            QStringLiteral("Mailer.Send() "),
            QStringLiteral("Set Mailer = Nothing"),
            QString(),
        };
    }

    bool anyPaymentType()
    {
        for (int i = 10; i <= 16; ++i) {
            if (prefs.BI[i])
                return true;
        }
        return false;
    }

    QStringList scriptBlock()
    {
        QStringList l { QStringLiteral("<% "), QStringLiteral("Dim Mailer"), QStringLiteral("Dim my_subject , my_body"),
            QStringLiteral("Dim i , j , n "), QString() };
        l << helperFunctions();
        if (prefs.CommentsBox)
            l << ruleA() << QStringLiteral("my_body = my_body & \"The Users Comment were:\"") + kCrLf
              << QStringLiteral("my_body = my_body &  request.form(\"theComments\")") + kCrLf;
        l << ruleA()
          << QStringLiteral("my_body = my_body & \"The Order is as follows (the number shown is the quantity ordered)\"")
                + kCrLf
          << ruleB()
          // A count that is no number, or a huge one, never stops the script: the loop runs over at most 1000 slots.
          << QStringLiteral("n = 0")
          << QStringLiteral("If IsNumeric(request.form(\"orderedtotal\")) Then n = CDbl(request.form(\"orderedtotal\"))")
          << QStringLiteral("If n > 1000 Then n = 1000") << QStringLiteral("If n < 0 Then n = 0")
          << QStringLiteral("j = Int(n) - 1") << QStringLiteral("for i = 0 to j")
          << QStringLiteral("if (request.form(\"n[\" & CStr(i) & \"]\") <> \"\") then ")
          << QStringLiteral("  my_body =my_body & request.form(\"n[\" & CStr(i) & \"]\") & \" \" & request.form(\"d[\" & "
                            "CStr(i) & \"]\") & \" @ cost \" & request.form(\"c[\" & CStr(i) & \"]\")")
          << QStringLiteral("  my_body =my_body & \" with \" & request.form(\"q[\" & CStr(i) & \"]\") & \" ordered\"")
                + (prefs.Comments ? QStringLiteral(" & \" comment = \" & request.form(\"f[\" & CStr(i) & \"]\") ")
                                  : QString())
                + kCrLf
          << QStringLiteral("end if") << QStringLiteral("next") << ruleA()
          << formLine(QStringLiteral("Shipping Total       = "), QStringLiteral("shiptotal"));
        if (prefs.SalesBox)
            l << formLine(QStringLiteral("Sales Tax Total    = "), QStringLiteral("saletotal"));
        if (shoppingcart.ProcessFee)
            l << formLine(QStringLiteral("Process Fee    = "), QStringLiteral("pftotal"));
        l << formLine(QStringLiteral("Order Total             = "), QStringLiteral("total"));
        if (prefs.SI[0]) {
            l << ruleA() << QStringLiteral("my_body = my_body & \"Shipping Information\"") + kCrLf << ruleB();
            if (prefs.SISameBI)
                l << formLine(QStringLiteral("Shipping Address is the same as the Billing Address = "),
                    QStringLiteral("SameAsBill"));
            const std::pair<const char*, const char*> fields[] = { { "Shipping name                = ", "Name" },
                { "Shipping Street               = ", "Street" }, { "Shipping City                  = ", "City" },
                { "Shipping State                 = ", "State" }, { "Shipping Zip                     = ", "Zip" },
                { "Shipping Country              =", "Country" }, { "Shipping Phone                 = ", "Phone" },
                { "Shipping Fax                     = ", "Fax" } };
            for (int k = 1; k <= 8; ++k) {
                if (prefs.SI[k])
                    l << formLine(QLatin1String(fields[k - 1].first), QLatin1String(fields[k - 1].second));
            }
        }
        if (prefs.BI[0]) {
            l << ruleA() << QStringLiteral("my_body = my_body & \"Billing Information\"") + kCrLf << ruleB();
            const std::pair<const char*, const char*> fields[] = { { "Billing Name              = ", "BName" },
                { "Billing Street             = ", "BStreet" }, { "Billing City                 = ", "BCity" },
                { "Billing State               = ", "BState" }, { "Billing Zip                   = ", "BZip" },
                { "Billing Country            =", "BCountry" }, { "Billing Phone               = ", "BPhone" },
                { "Billing Fax                   = ", "BFax" }, { "Billing Email                 = ", "BEmail" } };
            for (int k = 1; k <= 9; ++k) {
                if (prefs.BI[k])
                    l << formLine(QLatin1String(fields[k - 1].first), QLatin1String(fields[k - 1].second));
            }
            if (anyPaymentType())
                l << formLine(QStringLiteral("Billing Method              = "), QStringLiteral("Bill_Type"));
            if (prefs.ClientEmail) {
                QString body = QStringLiteral("my_body");
                if (!prefs.ClientEmailFooter.isEmpty())
                    body += QStringLiteral(" & ") + Escape::vbsString(prefs.ClientEmailFooter);
                l << QStringLiteral("If KxMailAddress(request.form(\"BEmail\")) <> \"\" Then")
                  << mailSend(QStringLiteral("KxMailAddress(request.form(\"BEmail\"))"), body) << QStringLiteral("End If");
            }
            if (anyPaymentType())
                l << QStringLiteral("my_body = my_body &\"Credit Card Number      = \" & KxLastFour(request.form(\"CCnumber\"))")
                        + kCrLf
                  << formLine(QStringLiteral("Credit Card Expire Date = "), QStringLiteral("CCDate"));
        }
        l << ruleA()
          << QStringLiteral("my_body = my_body & \"This Order was created using Kestrix Tarvel by KVR Design\"") + kCrLf
          << ruleA()
          << mailSend(Escape::vbsString(Escape::mailHeader(prefs.aspTo)), QStringLiteral("my_body"))
          << QStringLiteral("'Created by Kestrix Tarvel by KVR Design") << QStringLiteral("%> ");
        if (!prefs.ASPRefresh.isEmpty())
            l << QStringLiteral("<meta http-equiv=\"refresh\" content=\"3;URL=%1\">").arg(Escape::htmlAttribute(prefs.ASPRefresh));
        return l;
    }

    QString thanks()
    {
        QStringList l { QStringLiteral("<p align=\"center\">Thank you for your order!</p>"),
            QStringLiteral("<p align=\"center\">We will be contacting you to confirm.</p>") };
        if (!prefs.ASPRefresh.isEmpty())
            l << QStringLiteral("<p align=\"center\">In three seconds you will be redirected to the main page.</p>");
        l << QStringLiteral("<p align=\"center\">If not then <a href=\"%1\">click here</a></p>")
                 .arg(Escape::htmlAttribute(Escape::urlComponent(prefs.FileIndexName) + prefs.filesuffix));
        return l.join(App.KCr) + App.KCr;
    }

} // namespace

// "process.asp" mails the order through the server's mail object: a copy to the customer (one checked address) and
// the merchant's copy, whose card number shows its last four digits. Settings are written as VBScript strings;
// the thank-you page refreshes after the three seconds its text names.
void CreateASPemail()
{
    const QString& cr = App.KCr;
    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.serverCode = QStringLiteral("<%@ CodePage=65001 %>") + cr + ScriptFile::aspMarkerLine()
        + shoppingcart.PreprocessingText;
    frame.title = prefs.titlefield;
    frame.bodyTag = scriptBlock().join(cr) + cr + cr + prefs.bodyField;
    frame.content = thanks();
    if (!ScriptFile::write(QStringLiteral("process.asp"), PageTemplate::assemble(frame).toUtf8(), true)) {
        notifier().message(QStringLiteral("Error in ASPemail"));
        return;
    }
    warnOfPlainCardMail();
}

} // namespace ShoppingcartProcessing

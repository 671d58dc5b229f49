#include <QStringList>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/WebFile.h"

namespace {

const QString kLf = QStringLiteral("\n");

// A merchant text placed in the HTML of a PHP page: its markup stays, but it cannot open a block of PHP code.
QString inPhpPage(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("<?"), QLatin1String("&lt;?"));
    return out;
}

QString joinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + kLf;
    return text;
}

// The right-click guard of protected images; its lines end with carriage returns.
QString rightClickGuard()
{
    const QString& cr = App.KCr;
    return QStringLiteral("<script language=\"Javascript1.2\">") + cr
        + QStringLiteral("// Set the message for the alert box") + cr + QStringLiteral("am = \"")
        + Escape::jsString(prefs.JSRightClickMsg) + QStringLiteral("\";") + cr
        + QStringLiteral("// do not edit below this line") + cr
        + QStringLiteral("bV  = parseInt(navigator.appVersion);") + cr
        + QStringLiteral("bNS = navigator.appName==\"Netscape\";") + cr
        + QStringLiteral("bIE = navigator.appName==\"Microsoft Internet Explorer\";") + cr
        + QStringLiteral("function nrc(e) {") + cr + QStringLiteral("   if (bNS && e.which > 1){") + cr
        + QStringLiteral("      alert(am)") + cr + QStringLiteral("      return false") + cr
        + QStringLiteral("   } else if (bIE && (event.button >1)) {") + cr + QStringLiteral("     alert(am)") + cr
        + QStringLiteral("     return false;") + cr + QStringLiteral("   }") + cr + QStringLiteral("}") + cr
        + QStringLiteral("document.onmousedown = nrc;") + cr
        + QStringLiteral("if (document.layers) window.captureEvents(Event.MOUSEDOWN);") + cr
        + QStringLiteral("if (bNS && bV<5) window.onmousedown = nrc;") + cr + QStringLiteral("</script>");
}

// The body tag without onload call, with "../" before the background image: both pages lie in "pages".
QString friendPageBodyTag()
{
    QString tag = fw::trim(prefs.bodyField);
    if (!prefs.BGIMagePath.isEmpty()) {
        const QString name = Escape::htmlAttribute(PathCodec::fileName(PathCodec::toNative(prefs.BGIMagePath)));
        tag.replace(QStringLiteral(" background=\"%1\"").arg(name), QStringLiteral(" background=\"../%1\"").arg(name));
    }
    return tag;
}

// The request values EmailMe.php writes into its page, HTML-escaped; a value that is not a single text is empty.
QString emailMeRequestValues()
{
    return joinLines({
        QStringLiteral("<?php"),
        QStringLiteral("$kxRequestText = static function ($value): string {"),
        QStringLiteral(
            "    return is_string($value) ? htmlspecialchars($value, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8') : '';"),
        QStringLiteral("};"),
        QStringLiteral("$kxDesc = $kxRequestText($_GET['desc'] ?? '');"),
        QStringLiteral("$kxImg = $kxRequestText($_GET['img'] ?? '');"),
        QStringLiteral("$kxReferer = $kxRequestText($_SERVER['HTTP_REFERER'] ?? '');"),
        QStringLiteral("?>"),
    });
}

QString emailMeContent()
{
    const auto& sc = shoppingcart;
    const QString textField
        = QStringLiteral("<input type=\"text\" name=\"%1\" size=\"20\" maxlength=\"40\" value=\"\"><br>");
    const QString fieldCell = QStringLiteral("<td align=\"left\" width=\"66%\" valign=\"top\">");
    const QString wideLabel = QStringLiteral("<td align=\"right\" width=\"40%\" height=\"30\">");
    return emailMeRequestValues()
        + joinLines({
            QStringLiteral("<table align=\"center\"><tr align=\"center\"><td align=\"center\"><?php echo $kxDesc; "
                           "?></td></tr></table>"),
            QStringLiteral("<form action=\"SentMe.php\" method=\"POST\">"),
            inPhpPage(sc.EAFmsgA) + QStringLiteral("<P>"),
            QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"8\" cellpadding=\"0\">"),
            QStringLiteral("<tr>") + wideLabel + QStringLiteral("<b>") + inPhpPage(sc.EAFrecName)
                + QStringLiteral("</b></td><td align=\"left\">") + textField.arg(QStringLiteral("rname")),
            QStringLiteral("<input type=\"hidden\" name=\"itemImg\" value=\"<?php echo $kxImg; ?>\">"),
            QStringLiteral("<input type=\"hidden\" name=\"itemDesc\" value=\"<?php echo $kxDesc; ?>\">"),
            QStringLiteral("<?php if ($kxReferer !== '') { ?>"),
            QStringLiteral("<input type=\"hidden\" name=\"itemName\" value=\"<?php echo $kxReferer; ?>\">"),
            QStringLiteral("<?php } else { ?>"),
            QStringLiteral("<input type=\"hidden\" name=\"itemName\" value=\"\">"),
            QStringLiteral("<script language=\"JavaScript\">document.getElementsByName('itemName')[0].value = "
                           "document.referrer;</script>"),
            QStringLiteral("<?php } ?>"),
            QStringLiteral("</td></tr>"),
            QStringLiteral("<tr><td align=\"right\"><b>") + inPhpPage(sc.EAFrecEmail) + QStringLiteral("</b><br></td>")
                + fieldCell + textField.arg(QStringLiteral("remail")) + QStringLiteral("</td></tr>"),
            QStringLiteral("<tr><td align=\"right\"><b>") + inPhpPage(sc.EAFyourName) + QStringLiteral("</b><br></td>")
                + fieldCell + textField.arg(QStringLiteral("sname")) + QStringLiteral("</td></tr>"),
            QStringLiteral("<tr valign=\"top\">") + wideLabel + QStringLiteral("<b>") + inPhpPage(sc.EAFyourEmail)
                + QStringLiteral("</b><br></td>") + fieldCell + textField.arg(QStringLiteral("semail"))
                + QStringLiteral("</td></tr>"),
            QStringLiteral("<tr valign=\"top\">") + wideLabel + QStringLiteral("<b>") + inPhpPage(sc.EAFpersonalMsg)
                + QStringLiteral("</b><br></td>") + fieldCell
                + QStringLiteral("<textarea name=\"optmsg\" cols=\"30\" rows=\"7\" wrap=\"virtual\">")
                + Escape::htmlText(sc.EAFpersonalMsg) + QStringLiteral("</textarea><br>"),
            QStringLiteral("<input type=\"submit\" value=\"%1\"></td></tr>")
                .arg(inPhpPage(Escape::merchantAttribute(sc.EAFsendButton))),
            QStringLiteral("</table>"),
            QStringLiteral("</form>"),
            QStringLiteral("<?php if ($kxImg !== '') { ?>"),
            QStringLiteral(
                "<table><tr><td align=\"center\"><img src=\"../images/<?php echo $kxImg; ?>\"></td></tr></table>"),
            QStringLiteral("<?php } ?>"),
        });
}

// The mail script of SentMe.php. It sends the recommendation only for a POST of the form's size whose recipient is
// one valid address, whose name and message hold no web address and stay within the form's sizes; the mail's link
// goes only to a page of this store's folder. Settings are PHP string literals; header values have no line ends.
QString sentMeMailScript()
{
    const auto& sc = shoppingcart;
    const QString from = Escape::phpString(Escape::mailHeader(sc.EAFfromEmail));
    QStringList php = {
        QStringLiteral("<?php"),
        QStringLiteral("$kxPost = static function (string $name): string {"),
        QStringLiteral("    $value = $_POST[$name] ?? '';"),
        QStringLiteral("    return is_string($value) ? $value : '';"),
        QStringLiteral("};"),
        QStringLiteral("$kxHtml = static function (string $text): string {"),
        QStringLiteral("    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');"),
        QStringLiteral("};"),
        QStringLiteral("$kxSenderName = $kxPost('sname');"),
        QStringLiteral("$kxMessage = $kxPost('optmsg');"),
        QStringLiteral("$kxRecipient = $kxPost('remail');"),
        QStringLiteral("$kxPage = $kxPost('itemName');"),
        QStringLiteral("$kxFolder = rtrim(str_replace('\\\\', '/', dirname((string) ($_SERVER['SCRIPT_NAME'] ?? "
                       "'/'))), '/') . '/';"),
        QStringLiteral("$kxHost = strtolower((string) ($_SERVER['HTTP_HOST'] ?? ''));"),
        QStringLiteral("$kxUrl = filter_var($kxPage, FILTER_VALIDATE_URL) !== false ? parse_url($kxPage) : false;"),
        QStringLiteral("$fullCurrentURL = '';"),
        QStringLiteral("if (is_array($kxUrl) && isset($kxUrl['scheme'], $kxUrl['host'])"),
        QStringLiteral("    && in_array(strtolower($kxUrl['scheme']), ['http', 'https'], true)"),
        QStringLiteral("    && !isset($kxUrl['user']) && !isset($kxUrl['pass'])"),
        QStringLiteral("    && $kxHost !== ''"),
        QStringLiteral(
            "    && strtolower($kxUrl['host'] . (isset($kxUrl['port']) ? ':' . $kxUrl['port'] : '')) === $kxHost"),
        QStringLiteral("    && strncmp((string) ($kxUrl['path'] ?? ''), $kxFolder, strlen($kxFolder)) === 0) {"),
        QStringLiteral("    $fullCurrentURL = $kxPage;"),
        QStringLiteral("}"),
        QStringLiteral("$MailFrom = 'From:' . %1 . \"\\n\";").arg(from),
    };
    if (sc.EAFbcc) {
        php << QStringLiteral("$MailFrom .= 'bcc:' . %1 . \"\\n\";")
                   .arg(Escape::phpString(Escape::mailHeader(sc.EAFbccEmail)));
    }
    php << QStringLiteral("$MailFrom .= 'Reply-to: ' . %1 . \"\\n\";").arg(from)
        << QStringLiteral("$MailFrom .= \"X-Priority: 3 (normal)\\n\";")
        << QStringLiteral("$MailFrom .= \"X-MSMail-Priority: Normal\\n\";")
        << QStringLiteral("$MailFrom .= \"X-Mailer: Kestrix\\n\";")
        << QStringLiteral("$MailFrom .= \"X-MimeOLE: Produced By Microsoft MimeOLE V6.00.2800.1409\\n\";")
        << QStringLiteral("$MailFrom .= \"MIME-Version: 1.0\\n\";")
        << QStringLiteral("$bound = '==' . md5(uniqid((string) time(), true)) . '==';")
        << QStringLiteral("$MailFrom .= 'Content-Type: multipart/mixed; boundary=\"' . $bound . \"\\\"\\n\";")
        << QStringLiteral("$MailFrom .= \"Content-Transfer-Encoding: 8bit\\n\";")
        << QStringLiteral("$MailFrom .= \"X-Sender: <>\\n\";") << QStringLiteral("$MailFrom .= \"X-Mailer: PHP4\\n\";")
        << QStringLiteral("$MailFrom .= \"X-Priority: 3\\n\";")
        << QStringLiteral("$MailFrom .= 'Return-Path: <>';")
        // the preamble opens the body: a line of the header block must be a header
        << QStringLiteral("$kxBody = \"This is a multi-part message in MIME format.\\n\";")
        << QStringLiteral("$kxBody .= '--' . $bound . \"\\n\";")
        << QStringLiteral("$kxBody .= \"Content-Type: text/html; charset=UTF-8\\n\";")
        << QStringLiteral("$kxBody .= \"Content-Transfer-Encoding: 8bit\\n\";") << QStringLiteral("$kxBody .= \"\\n\";")
        << QStringLiteral("$kxBody .= $kxHtml($kxSenderName) . %1 . \"<BR>\\n\";").arg(Escape::phpString(sc.EAFmsgB))
        << QStringLiteral("$kxBody .= $kxHtml($kxMessage) . \"<BR>\\n\";")
        << QStringLiteral(
               "$kxBody .= '<a href=\"' . $kxHtml($fullCurrentURL) . '\">' . $kxHtml($fullCurrentURL) . \"</a>\\n\";")
        << QStringLiteral("$kxBody .= '--' . $bound . \"--\\n\";")
        << QStringLiteral("if (($_SERVER['REQUEST_METHOD'] ?? '') === 'POST'")
        // a browser always says how long its post is
        << QStringLiteral("    && isset($_SERVER['CONTENT_LENGTH']) && (int) $_SERVER['CONTENT_LENGTH'] <= 65536")
        << QStringLiteral("    && strlen($kxRecipient) <= 254")
        << QStringLiteral("    && preg_match('/^.{0,40}$/su', $kxSenderName) === 1")
        << QStringLiteral("    && preg_match('/^.{0,1000}$/su', $kxMessage) === 1")
        << QStringLiteral("    && strpbrk($kxRecipient, \"\\r\\n\") === false")
        << QStringLiteral("    && filter_var($kxRecipient, FILTER_VALIDATE_EMAIL) !== false")
        << QStringLiteral("    && !preg_match('~[a-z][a-z0-9+.-]*://|www\\.~i', $kxSenderName . ' ' . $kxMessage)) {")
        << QStringLiteral("    mail($kxRecipient, %1, $kxBody, $MailFrom);")
               .arg(Escape::phpString(Escape::mailHeaderEncoded(sc.EAFsubjectEmail)))
        << QStringLiteral("}") << QStringLiteral("?>");
    return joinLines(php);
}

QString sentMeContent()
{
    return QStringLiteral("<br>") + kLf
        + QStringLiteral("<p align=\"center\"><br><br><?php echo $kxHtml($kxSenderName); ?> ")
        + inPhpPage(shoppingcart.EAFmsgB)
        + QStringLiteral("<BR><a href=\"<?php echo $kxHtml($fullCurrentURL); ?>\"><?php echo "
                         "$kxHtml($fullCurrentURL); ?></a></p>")
        + kLf;
}

} // namespace

void ShoppingcartFrontEndModule::EmailAFriendpage()
{
    CreateBodyNoJS();

    PageTemplate::Frame frame;
    frame.title = inPhpPage(prefs.titlefield);
    frame.depth = 1;
    frame.trimPieces = true;
    frame.bodyTag = friendPageBodyTag();

    PageTemplate::Frame form = frame;
    form.scripts = (prefs.JSProtect ? rightClickGuard() + App.KCr : QString()) + fw::trim(JStext);
    form.content = emailMeContent();
    if (!writeWebFile(QStringLiteral("pages"), QStringLiteral("EmailMe.php"), PageTemplate::assemble(form))) {
        notifier().message(QStringLiteral("error in EmailAFriendPage"));
        return;
    }

    PageTemplate::Frame sent = frame;
    sent.serverCode = sentMeMailScript();
    sent.content = sentMeContent();
    if (!writeWebFile(QStringLiteral("pages"), QStringLiteral("SentMe.php"), PageTemplate::assemble(sent)))
        notifier().message(QStringLiteral("error in EmailAFriendPage"));
}

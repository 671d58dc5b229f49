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

// The mail script of SentMe.php. Everything posted is a stranger's, so it sends the recommendation only for a POST
// of the form's size from the store's own pages (Origin, else Referer, names this server), whose fields are UTF-8
// text without control characters, whose recipient is one valid address, whose name and message hold nothing that
// reads as an address and stay within the form's sizes, and only while the sender's address has sent fewer than
// kMailsPerHour mails within the hour. The mail's link names a page that lies beside the script, under the
// server's own name: nothing of it comes from the request but the page's name. Settings are PHP string literals;
// header values have no line ends, and every line of the mail stays well within 998 characters.
constexpr int kMailsPerHour = 10;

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
        // a field that is not UTF-8 text, or holds a control character (line ends only in the message), is empty
        QStringLiteral("$kxFieldsClean = true;"),
        QStringLiteral("$kxField = static function (string $name, bool $lines) use ($kxPost, &$kxFieldsClean): string {"),
        QStringLiteral("    $value = $kxPost($name);"),
        QStringLiteral("    $controls = $lines ? '/[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F\\x7F\\x{80}-\\x{9F}]/u'"),
        QStringLiteral("        : '/[\\x00-\\x1F\\x7F\\x{80}-\\x{9F}]/u';"),
        QStringLiteral("    if (preg_match('//u', $value) !== 1 || preg_match($controls, $value) !== 0) {"),
        QStringLiteral("        $kxFieldsClean = false;"),
        QStringLiteral("        return '';"),
        QStringLiteral("    }"),
        QStringLiteral("    return $value;"),
        QStringLiteral("};"),
        QStringLiteral("foreach (['rname', 'semail', 'itemImg', 'itemDesc'] as $kxName) {"),
        QStringLiteral("    $kxField($kxName, false);"),
        QStringLiteral("}"),
        QStringLiteral("$kxSenderName = $kxField('sname', false);"),
        QStringLiteral("$kxMessage = str_replace([\"\\r\\n\", \"\\r\"], \"\\n\", $kxField('optmsg', true));"),
        QStringLiteral("$kxRecipient = $kxField('remail', false);"),
        QStringLiteral("$kxPage = $kxField('itemName', false);"),
        // the server's own name and port, never the request's Host header
        QStringLiteral("$kxServerName = strtolower(trim((string) ($_SERVER['SERVER_NAME'] ?? ''), '[]'));"),
        QStringLiteral("$kxServerPort = (int) ($_SERVER['SERVER_PORT'] ?? 80);"),
        QStringLiteral("$kxScheme = (!empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off') "
                       "? 'https' : 'http';"),
        QStringLiteral("$kxSite = $kxScheme . '://' . (str_contains($kxServerName, ':') ? '[' . $kxServerName . ']' "
                       ": $kxServerName)"),
        QStringLiteral("    . (in_array($kxServerPort, [80, 443], true) ? '' : ':' . $kxServerPort);"),
        QStringLiteral("$kxThisServer = static function (string $address) use ($kxServerName, $kxServerPort): bool {"),
        QStringLiteral("    $parts = parse_url($address);"),
        QStringLiteral("    if (!is_array($parts) || !isset($parts['scheme'], $parts['host'])"),
        QStringLiteral("        || !in_array(strtolower($parts['scheme']), ['http', 'https'], true)) {"),
        QStringLiteral("        return false;"),
        QStringLiteral("    }"),
        QStringLiteral("    $port = $parts['port'] ?? (strtolower($parts['scheme']) === 'https' ? 443 : 80);"),
        QStringLiteral("    $standard = in_array($port, [80, 443], true) && in_array($kxServerPort, [80, 443], true);"),
        QStringLiteral("    return $kxServerName !== '' && strtolower(trim($parts['host'], '[]')) === $kxServerName"),
        QStringLiteral("        && ($port === $kxServerPort || $standard);"),
        QStringLiteral("};"),
        QStringLiteral("$kxOrigin = (string) ($_SERVER['HTTP_ORIGIN'] ?? '');"),
        QStringLiteral("$kxReferer = (string) ($_SERVER['HTTP_REFERER'] ?? '');"),
        QStringLiteral("$kxFromStore = $kxOrigin !== '' ? $kxThisServer($kxOrigin) : ($kxReferer !== '' && "
                       "$kxThisServer($kxReferer));"),
        // the link: the name of a page beside this script, under this server's name and the script's folder
        QStringLiteral("$kxFolder = rtrim(str_replace('\\\\', '/', dirname((string) ($_SERVER['SCRIPT_NAME'] ?? "
                       "'/'))), '/') . '/';"),
        QStringLiteral("$fullCurrentURL = '';"),
        QStringLiteral("$kxUrl = parse_url($kxPage);"),
        QStringLiteral("if (is_array($kxUrl) && isset($kxUrl['scheme'], $kxUrl['path'])"),
        QStringLiteral("    && in_array(strtolower($kxUrl['scheme']), ['http', 'https'], true)) {"),
        QStringLiteral("    $kxPageName = rawurldecode(basename($kxUrl['path']));"),
        QStringLiteral("    if ($kxPageName !== '' && $kxPageName[0] !== '.' && strpbrk($kxPageName, \"/\\\\\\0\") === false"),
        QStringLiteral("        && !in_array(strtolower($kxPageName), ['emailme.php', 'sentme.php'], true)"),
        QStringLiteral("        && is_file(__DIR__ . '/' . $kxPageName)) {"),
        QStringLiteral("        $fullCurrentURL = $kxSite . $kxFolder . rawurlencode($kxPageName);"),
        QStringLiteral("    }"),
        QStringLiteral("}"),
        // anything that reads as an address is refused in the name and note: also in letters of any script, in
        // full-width or circled letters, with other full stops, or with invisible characters between its parts
        QStringLiteral("$kxWide = [\"\\u{3002}\" => '.', \"\\u{FF61}\" => '.', \"\\u{2024}\" => '.', "
                       "\"\\u{FE52}\" => '.', \"\\u{FE6B}\" => '@'];"),
        QStringLiteral("for ($kxCode = 0x21; $kxCode <= 0x7E; $kxCode++) {"),
        QStringLiteral("    $kxWide[html_entity_decode('&#' . ($kxCode + 0xFEE0) . ';', ENT_QUOTES, 'UTF-8')] = "
                       "chr($kxCode);"),
        QStringLiteral("}"),
        QStringLiteral("for ($kxCode = 0; $kxCode < 26; $kxCode++) {"),
        QStringLiteral("    $kxWide[html_entity_decode('&#' . (0x24B6 + $kxCode) . ';', ENT_QUOTES, 'UTF-8')] = "
                       "chr(0x41 + $kxCode);"),
        QStringLiteral("    $kxWide[html_entity_decode('&#' . (0x24D0 + $kxCode) . ';', ENT_QUOTES, 'UTF-8')] = "
                       "chr(0x61 + $kxCode);"),
        QStringLiteral("}"),
        // (a domain in letters of another script counts with a plain full stop only: a sentence of a script written
        // without blanks may follow an ideographic or full-width full stop straight away)
        QStringLiteral("$kxAddressLike = static function (string $text) use ($kxWide): bool {"),
        QStringLiteral("    $text = (string) preg_replace('/\\p{Cf}+/u', '', $text);"),
        QStringLiteral("    return preg_match('~\\p{L}[\\p{L}\\p{N}+.\\-]*://|//[\\p{L}\\p{N}]|www\\.|@'"),
        QStringLiteral("        . '|\\b(?:https?|s?ftp|mailto|tel|sms|callto|sips?|skype|magnet|bitcoin|whatsapp|facetime"
                       "|javascript|data|file)\\s*:'"),
        QStringLiteral("        . '|[a-z0-9\\-]+(?:\\.[a-z0-9\\-]+)*\\.[a-z]{2,}\\b|\\b\\d{1,3}(?:\\.\\d{1,3}){3}\\b~iu',"),
        QStringLiteral("        strtr($text, $kxWide)) === 1"),
        QStringLiteral("        || preg_match('~[\\p{L}\\p{N}\\p{M}\\-]+(?:\\.[\\p{L}\\p{N}\\p{M}\\-]+)*\\.\\p{L}[\\p{L}\\p{M}]+\\b~u', "
                       "$text) === 1;"),
        QStringLiteral("};"),
        // The note's lines break at blanks; a longer run (a note in a script written without blanks) is cut
        // between characters, never inside one.
        QStringLiteral("$kxWrap = static function (string $text): string {"),
        QStringLiteral("    return (string) preg_replace('/[^\\n]{150}(?=[^\\n])/u', '$0' . \"\\n\", "
                       "wordwrap($text, 150, \"\\n\", false));"),
        QStringLiteral("};"),
        // mails sent from one address within the hour, kept in the server's temporary folder
        QStringLiteral("$kxWithinLimit = static function (): bool {"),
        QStringLiteral("    $handle = @fopen(sys_get_temp_dir() . '/kestrix-friend-' . md5(__DIR__) . '.json', 'c+');"),
        QStringLiteral("    if ($handle === false || !flock($handle, LOCK_EX)) {"),
        QStringLiteral("        error_log('SentMe.php: the send counts cannot be kept');"),
        QStringLiteral("        return false;"),
        QStringLiteral("    }"),
        QStringLiteral("    $now = time();"),
        QStringLiteral("    $counts = json_decode((string) stream_get_contents($handle), true);"),
        QStringLiteral("    $kept = [];"),
        QStringLiteral("    foreach (is_array($counts) ? $counts : [] as $address => $times) {"),
        QStringLiteral("        $recent = array_values(array_filter(is_array($times) ? $times : [],"),
        QStringLiteral("            static fn ($t): bool => is_int($t) && $t > $now - 3600));"),
        QStringLiteral("        if ($recent) {"),
        QStringLiteral("            $kept[(string) $address] = $recent;"),
        QStringLiteral("        }"),
        QStringLiteral("    }"),
        QStringLiteral("    $sender = (string) ($_SERVER['REMOTE_ADDR'] ?? '');"),
        QStringLiteral("    $allowed = count($kept[$sender] ?? []) < %1;").arg(kMailsPerHour),
        QStringLiteral("    if ($allowed) {"),
        QStringLiteral("        $kept[$sender][] = $now;"),
        QStringLiteral("    }"),
        QStringLiteral("    ftruncate($handle, 0);"),
        QStringLiteral("    rewind($handle);"),
        QStringLiteral("    fwrite($handle, json_encode($kept));"),
        QStringLiteral("    flock($handle, LOCK_UN);"),
        QStringLiteral("    fclose($handle);"),
        QStringLiteral("    return $allowed;"),
        QStringLiteral("};"),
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
        // lines are wrapped before escaping, which makes a character six at most
        << QStringLiteral("$kxBody .= $kxHtml($kxSenderName) . wordwrap(%1, 700, \"\\n\", true) . \"<BR>\\n\";")
               .arg(Escape::phpString(sc.EAFmsgB))
        << QStringLiteral("$kxBody .= $kxHtml($kxWrap($kxMessage)) . \"<BR>\\n\";")
        << QStringLiteral(
               "$kxBody .= '<a href=\"' . $kxHtml($fullCurrentURL) . '\">' . $kxHtml($fullCurrentURL) . \"</a>\\n\";")
        << QStringLiteral("$kxBody .= '--' . $bound . \"--\\n\";")
        << QStringLiteral("if (($_SERVER['REQUEST_METHOD'] ?? '') === 'POST'")
        // a browser always says how long its post is
        << QStringLiteral("    && isset($_SERVER['CONTENT_LENGTH']) && (int) $_SERVER['CONTENT_LENGTH'] <= 65536")
        << QStringLiteral("    && $kxFromStore && $kxFieldsClean")
        << QStringLiteral("    && strlen($kxRecipient) <= 254")
        << QStringLiteral("    && preg_match('/^.{0,40}$/su', $kxSenderName) === 1")
        << QStringLiteral("    && preg_match('/^.{0,1000}$/su', $kxMessage) === 1")
        << QStringLiteral("    && filter_var($kxRecipient, FILTER_VALIDATE_EMAIL) !== false")
        << QStringLiteral("    && !$kxAddressLike($kxSenderName) && !$kxAddressLike($kxMessage)")
        << QStringLiteral("    && $kxWithinLimit()) {")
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

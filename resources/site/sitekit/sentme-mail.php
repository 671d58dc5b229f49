<?php /* written by sitekit/EmailAFriend.cpp */ ?>
<?php
// Mails the shopper's recommendation of a product page to a friend.
//
// Everything posted is a stranger's, so the mail goes out only for a POST of the form's size from the store's own
// pages (Origin, else Referer, names this server), whose fields are UTF-8 text without control characters, whose
// recipient is one valid address, whose name and message hold nothing that reads as an address and stay within the
// form's sizes, and only while the sender's address has sent fewer mails within the hour than the limit below. The
// mail's link names a page that lies beside this script, under the store's address that the build knows: nothing of
// it comes from the request but the page's name. Header values have no line ends, and every line of the mail stays
// well within 998 characters.

$kxPost = static function (string $name): string {
    $value = $_POST[$name] ?? '';
    return is_string($value) ? $value : '';
};
$kxHtml = static function (string $text): string {
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
};

// A field that is not UTF-8 text, or holds a control character (line ends only in the message), is empty.
$kxFieldsClean = true;
$kxField = static function (string $name, bool $lines) use ($kxPost, &$kxFieldsClean): string {
    $value = $kxPost($name);
    $controls = $lines ? '/[\x00-\x08\x0B\x0C\x0E-\x1F\x7F\x{80}-\x{9F}]/u'
        : '/[\x00-\x1F\x7F\x{80}-\x{9F}]/u';
    if (preg_match('//u', $value) !== 1 || preg_match($controls, $value) !== 0) {
        $kxFieldsClean = false;
        return '';
    }
    return $value;
};
foreach (['rname', 'semail', 'itemImg', 'itemDesc'] as $kxName) {
    $kxField($kxName, false);
}
$kxSenderName = $kxField('sname', false);
$kxMessage = str_replace(["\r\n", "\r"], "\n", $kxField('optmsg', true));
$kxRecipient = $kxField('remail', false);
$kxPage = $kxField('itemName', false);

// The server's own name and port, never the request's Host header.
$kxServerName = strtolower(trim((string) ($_SERVER['SERVER_NAME'] ?? ''), '[]'));
$kxServerPort = (int) ($_SERVER['SERVER_PORT'] ?? 80);
$kxThisServer = static function (string $address) use ($kxServerName, $kxServerPort): bool {
    $parts = parse_url($address);
    if (!is_array($parts) || !isset($parts['scheme'], $parts['host'])
        || !in_array(strtolower($parts['scheme']), ['http', 'https'], true)) {
        return false;
    }
    $port = $parts['port'] ?? (strtolower($parts['scheme']) === 'https' ? 443 : 80);
    $standard = in_array($port, [80, 443], true) && in_array($kxServerPort, [80, 443], true);
    return $kxServerName !== '' && strtolower(trim($parts['host'], '[]')) === $kxServerName
        && ($port === $kxServerPort || $standard);
};
$kxOrigin = (string) ($_SERVER['HTTP_ORIGIN'] ?? '');
$kxReferer = (string) ($_SERVER['HTTP_REFERER'] ?? '');
$kxFromStore = $kxOrigin !== '' ? $kxThisServer($kxOrigin) : ($kxReferer !== '' && $kxThisServer($kxReferer));

// The link: the name of a page beside this script, under the address of the store's pages as the build knows it, or
// the page's name alone (an address relative to this script) where the build knows none. The request names no part of
// it but the page's name: the server's name may be whatever the request's Host header says.
$fullCurrentURL = '';
$kxUrl = parse_url($kxPage);
if (is_array($kxUrl) && isset($kxUrl['scheme'], $kxUrl['path'])
    && in_array(strtolower($kxUrl['scheme']), ['http', 'https'], true)) {
    $kxPageName = rawurldecode(basename($kxUrl['path']));
    if ($kxPageName !== '' && $kxPageName[0] !== '.' && strpbrk($kxPageName, "/\\\0") === false
        && !in_array(strtolower($kxPageName), ['emailme.php', 'sentme.php'], true)
        && is_file(__DIR__ . '/' . $kxPageName)) {
        $fullCurrentURL = '@php:PAGES_ADDRESS@' . rawurlencode($kxPageName);
    }
}

// Anything that reads as an address is refused in the name and note: also in letters of any script, in full-width
// or circled letters, with other full stops, or with invisible characters between its parts.
$kxWide = ["\u{3002}" => '.', "\u{FF61}" => '.', "\u{2024}" => '.', "\u{FE52}" => '.', "\u{FE6B}" => '@'];
for ($kxCode = 0x21; $kxCode <= 0x7E; $kxCode++) {
    $kxWide[html_entity_decode('&#' . ($kxCode + 0xFEE0) . ';', ENT_QUOTES, 'UTF-8')] = chr($kxCode);
}
for ($kxCode = 0; $kxCode < 26; $kxCode++) {
    $kxWide[html_entity_decode('&#' . (0x24B6 + $kxCode) . ';', ENT_QUOTES, 'UTF-8')] = chr(0x41 + $kxCode);
    $kxWide[html_entity_decode('&#' . (0x24D0 + $kxCode) . ';', ENT_QUOTES, 'UTF-8')] = chr(0x61 + $kxCode);
}
// (A domain in letters of another script counts with a plain full stop only: a sentence of a script written without
// blanks may follow an ideographic or full-width full stop straight away.)
$kxAddressLike = static function (string $text) use ($kxWide): bool {
    $text = (string) preg_replace('/\p{Cf}+/u', '', $text);
    return preg_match('~\p{L}[\p{L}\p{N}+.\-]*://|//[\p{L}\p{N}]|www\.|@'
        . '|\b(?:https?|s?ftp|mailto|tel|sms|callto|sips?|skype|magnet|bitcoin|whatsapp|facetime|javascript|data|file)\s*:'
        . '|[a-z0-9\-]+(?:\.[a-z0-9\-]+)*\.[a-z]{2,}\b|\b\d{1,3}(?:\.\d{1,3}){3}\b~iu',
        strtr($text, $kxWide)) === 1
        || preg_match('~[\p{L}\p{N}\p{M}\-]+(?:\.[\p{L}\p{N}\p{M}\-]+)*\.\p{L}[\p{L}\p{M}]+\b~u', $text) === 1;
};

// The note's lines break at blanks; a longer run (a note in a script written without blanks) is cut between
// characters, never inside one.
$kxWrap = static function (string $text): string {
    return (string) preg_replace('/[^\n]{150}(?=[^\n])/u', '$0' . "\n", wordwrap($text, 150, "\n", false));
};

// Mails sent from one address within the hour, kept in the server's temporary folder.
$kxWithinLimit = static function (): bool {
    $handle = @fopen(sys_get_temp_dir() . '/kestrix-friend-' . md5(__DIR__) . '.json', 'c+');
    if ($handle === false || !flock($handle, LOCK_EX)) {
        error_log('SentMe.php: the send counts cannot be kept');
        return false;
    }
    $now = time();
    $counts = json_decode((string) stream_get_contents($handle), true);
    $kept = [];
    foreach (is_array($counts) ? $counts : [] as $address => $times) {
        $recent = array_values(array_filter(is_array($times) ? $times : [],
            static fn ($t): bool => is_int($t) && $t > $now - 3600));
        if ($recent) {
            $kept[(string) $address] = $recent;
        }
    }
    $sender = (string) ($_SERVER['REMOTE_ADDR'] ?? '');
    $allowed = count($kept[$sender] ?? []) < /*@num:MAILS_PER_HOUR@*/0;
    if ($allowed) {
        $kept[$sender][] = $now;
    }
    ftruncate($handle, 0);
    rewind($handle);
    fwrite($handle, json_encode($kept));
    flock($handle, LOCK_UN);
    fclose($handle);
    return $allowed;
};

// The mail's headers: the store's own sender address, never one the request names.
$MailFrom = 'From:' . '@php:FROM@' . "\n";
/*@code:BCC_HEADER@*/
$MailFrom .= 'Reply-to: ' . '@php:FROM@' . "\n";
$MailFrom .= "X-Priority: 3 (normal)\n";
$MailFrom .= "X-MSMail-Priority: Normal\n";
$MailFrom .= "X-Mailer: Kestrix\n";
$MailFrom .= "X-MimeOLE: Produced By Microsoft MimeOLE V6.00.2800.1409\n";
$MailFrom .= "MIME-Version: 1.0\n";
$bound = '==' . md5(uniqid((string) time(), true)) . '==';
$MailFrom .= 'Content-Type: multipart/mixed; boundary="' . $bound . "\"\n";
$MailFrom .= "Content-Transfer-Encoding: 8bit\n";
$MailFrom .= "X-Sender: <>\n";
$MailFrom .= "X-Mailer: PHP4\n";
$MailFrom .= "X-Priority: 3\n";
$MailFrom .= 'Return-Path: <>';

// The body. The preamble opens it: a line of the header block must be a header.
$kxBody = "This is a multi-part message in MIME format.\n";
$kxBody .= '--' . $bound . "\n";
$kxBody .= "Content-Type: text/html; charset=UTF-8\n";
$kxBody .= "Content-Transfer-Encoding: 8bit\n";
$kxBody .= "\n";
// Lines are wrapped before escaping, which makes a character six at most.
$kxBody .= $kxHtml($kxSenderName) . wordwrap('@php:SENT_TEXT@', 700, "\n", true) . "<BR>\n";
$kxBody .= $kxHtml($kxWrap($kxMessage)) . "<BR>\n";
$kxBody .= '<a href="' . $kxHtml($fullCurrentURL) . '">' . $kxHtml($fullCurrentURL) . "</a>\n";
$kxBody .= '--' . $bound . "--\n";

if (($_SERVER['REQUEST_METHOD'] ?? '') === 'POST'
    // a browser always says how long its post is
    && isset($_SERVER['CONTENT_LENGTH']) && (int) $_SERVER['CONTENT_LENGTH'] <= 65536
    && $kxFromStore && $kxFieldsClean
    && strlen($kxRecipient) <= 254
    && preg_match('/^.{0,40}$/su', $kxSenderName) === 1
    && preg_match('/^.{0,1000}$/su', $kxMessage) === 1
    && filter_var($kxRecipient, FILTER_VALIDATE_EMAIL) !== false
    && !$kxAddressLike($kxSenderName) && !$kxAddressLike($kxMessage)
    && $kxWithinLimit()) {
    mail($kxRecipient, '@php:SUBJECT@', $kxBody, $MailFrom);
}
?>

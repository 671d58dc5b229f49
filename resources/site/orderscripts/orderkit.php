<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
// Routines shared by the store's order scripts ("process.php" and the pages that take payments). This file only
// defines constants and functions: requested on its own it prints nothing and changes nothing.

if (defined('KX_ORDERKIT')) {
    return;
}
define('KX_ORDERKIT', 1);

// Whatever goes wrong, the shopper sees the scripts' plain messages: PHP's own warnings, which name the server's paths
// and the database's host, go to the error log only.
ini_set('display_errors', '0');
ini_set('log_errors', '1');

const KX_MOST_ITEMS = 1000;       // no cart holds more entries; a bound for hand-made posts
// What the order scripts keep in their data folder (see kx_data_path): the order spool, the counts of the shopper's
// copies, the checkout attempts' records (a folder), the mark of their last sweep, the entry the next one starts
// after, and the layout of the records they were last looked through for (see kx_attempt_upgrade).
const KX_SPOOL = 'orderspool.php';
const KX_COPY_COUNTS = 'ordercopies.php';
const KX_ATTEMPTS = 'attempts';
const KX_SWEEP_MARK = 'attemptsweep.php';
const KX_SWEEP_CURSOR = 'attemptsweepnext.php';
const KX_LAYOUT_MARK = 'attemptlayout.php';
// The first line of every file the order scripts keep (spool, counters, counts, records): requested over HTTP, such a
// file ends there and shows nothing.
const KX_EXIT_LINE = "<?php exit; __halt_compiler();\n";
// The page that stands in each folder of the data folder, so that no web server lists what the folder holds.
const KX_BLANK_PAGE = '@php:BLANK_PAGE@';
// The order counters, by file, with the number each starts from where it is missing (the first order takes the next).
const KX_COUNTER_SEEDS = ['transaction.php' => /*@num:TRANSACTION_SEED@*/0, 'ordernum.php' => /*@num:ORDER_SEED@*/0];
// The shopper's copy of an order: its largest size, how many copies one address may get within the hour, and how many
// copies of orders taken without a charge the whole store sends within the hour (a paid order's copy is not held by
// that: the payment vouches for the address). The counts are kept in KX_COPY_COUNTS.
const KX_COPY_MOST_BYTES = 32768;
const KX_COPIES_PER_ADDRESS = 3;
const KX_UNPAID_COPIES_PER_STORE = 30;
// How long an attempt's outcome is kept for a post that repeats it; old records are swept at most every
// KX_SWEEP_SECONDS, a few at a time, so that no order waits on a large folder.
const KX_ATTEMPT_KEEP_SECONDS = 14 * 86400;
const KX_SWEEP_SECONDS = 600;
const KX_SWEEP_MOST = 300;
// The merchant hears at most once within this time that the data folder cannot be written.
const KX_NOTICE_SECONDS = 3600;
// Time limits of every call to a payment service, in seconds. A server may set its own by defining these constants
// before this file is loaded (in a file PHP prepends); the tests shorten them so that a slow service is met quickly.
if (!defined('KX_CONNECT_SECONDS')) {
    define('KX_CONNECT_SECONDS', 15);
}
if (!defined('KX_TOTAL_SECONDS')) {
    define('KX_TOTAL_SECONDS', 60);
}

// ---- The data folder

// The folder beside the order scripts that holds everything they write (attempt records, counters, spool, hourly
// counts), so that the merchant makes one folder writable for PHP and the site's own files stay as uploaded.
const KX_DATA = 'orderdata';

// The path of $name inside the data folder ("" for the folder itself).
function kx_data_path(string $name = ''): string
{
    return __DIR__ . '/' . KX_DATA . ($name === '' ? '' : '/' . $name);
}

// Makes the folder $path of the data folder where it is missing, with the blank page that keeps a web server from
// listing it; true when it is a folder PHP can write.
function kx_data_folder(string $path): bool
{
    if (!is_dir($path) && !@mkdir($path, 0755) && !is_dir($path)) {
        return false;
    }
    if (!is_writable($path)) {
        return false;
    }
    $index = $path . '/index.html';
    if (!file_exists($index) && @file_put_contents($index, KX_BLANK_PAGE) === false) {
        kx_log("the blank page $index cannot be written, so a web server that lists folders may list this one");
    }
    return true;
}

// Why one of the places $names of the data folder cannot be written ("" names the folder itself, a name that ends in
// "/" a folder in it, any other name a file in it, which may be missing), for the log; "" when each can be. Missing
// folders are made.
function kx_data_problem(array $names): string
{
    foreach (array_merge([''], $names) as $name) {
        $name = (string)$name;
        $path = kx_data_path(rtrim($name, '/'));
        if ($name === '' || substr($name, -1) === '/') {
            if (kx_data_folder($path)) {
                continue;
            }
            if (is_dir($path)) {
                return "the folder $path cannot be written";
            }
            return file_exists($path) ? "$path is not a folder" : "the folder $path is missing and cannot be made";
        }
        clearstatcache(true, $path);
        if (is_dir($path)) {
            return "$path is a folder where the order scripts keep a file";
        }
        if (file_exists($path) && !is_writable($path)) {
            return "the file $path cannot be written";
        }
    }
    return '';
}

// The user PHP runs as (kx_php_user), and whether the merchant is due a notice of a fault now (kx_notice_due): shared
// with the coupon lookup.
/*@code:MERCHANT_NOTICE@*/

// Tells the merchant of the fault $fault (see kx_notice_due) at most once within KX_NOTICE_SECONDS: mails $text
// under $subject to the order mail's recipients $to ("" for none: no mail) from its sender $from.
function kx_notify_merchant(string $fault, string $to, string $from, string $subject, string $text): void
{
    if (kx_mail_recipients($to) === '' || !kx_notice_due($fault, KX_NOTICE_SECONDS)) {
        return;
    }
    $text .= "This notice is sent at most once an hour while the fault lasts.\n";
    if (!kx_send_mail($to, $subject, $text, $from, false, true)) {
        kx_log('the merchant could not be mailed the notice "' . $subject . '"');
    }
}

// The same notice to the recipients the order script named in $kx_merchant_notice (to, from) before the order's checks;
// none where no order script named them (the express checkout's start, the current prices).
function kx_notify_store(string $fault, string $subject, string $text): void
{
    $notice = $GLOBALS['kx_merchant_notice'] ?? null;
    if (is_array($notice)) {
        kx_notify_merchant($fault, (string)($notice[0] ?? ''), (string)($notice[1] ?? ''), $subject, $text);
    }
}

/**
 * The order cannot be taken because the data folder cannot be written ($problem says why): the true cause goes to
 * the error log with what to do, the merchant is mailed the same at most once within KX_NOTICE_SECONDS ($to: the
 * order mail's recipients, "" for none; $from: its sender), and the shopper's message is returned.
 */
function kx_data_refusal(string $problem, string $to, string $from): string
{
    $folder = kx_data_path();
    $user = kx_php_user();
    $fix = "Make $folder a folder that the web server's user $user can write, with everything in it, for example "
        . "with \"chown -R $user $folder\" on the server (or the host's file manager: give the web server write "
        . "access to it). Until then the store refuses every order, and nothing is charged.";
    kx_log("an order was refused because the order scripts cannot keep their records: $problem. $fix");
    kx_notify_merchant('orderdata', $to, $from, 'THE STORE CANNOT TAKE ORDERS: its data folder cannot be written',
        "The store's order scripts refused an order because they cannot keep their records: $problem.\n\n"
        . "$fix\n\nThe scripts keep their order numbers, the order spool, the checkout attempts and their "
        . "hourly counts in this folder, and take no order without it. Nothing was charged; the shopper "
        . "was asked to try again later. ");
    return 'The store cannot take orders at the moment. Nothing was charged, and your cart is kept. Please try again later.';
}

// ---- Posted values

// A posted value as text: "" when it is missing or not a plain value (an array posted in its place).
function kx_text($value): string
{
    if (is_string($value)) {
        return $value;
    }
    if (is_int($value) || is_float($value)) {
        return (string)$value;
    }
    return '';
}

function kx_posted(string $name): string
{
    return kx_text($_POST[$name] ?? '');
}

// The value of item field $letter ("n", "d", "c", "s", "q", "f") of slot $slot.
function kx_item_field(string $letter, int $slot): string
{
    $values = $_POST[$letter] ?? null;
    return is_array($values) ? kx_text($values[$slot] ?? '') : '';
}

// The posted order's item slots, in slot order, keyed by slot: only slots below the posted item count (a whole
// number, capped) whose item number is not empty. Each is an array of the fields n, d, c, s, q and f.
function kx_read_items(): array
{
    $count = filter_var(trim(kx_posted('orderedtotal')), FILTER_VALIDATE_INT, ['options' => ['min_range' => 0]]);
    $count = $count === false ? 0 : min($count, KX_MOST_ITEMS);
    $names = $_POST['n'] ?? null;
    if (!is_array($names) || $count === 0) {
        return [];
    }
    $items = [];
    foreach ($names as $slot => $name) {
        if (!is_int($slot) || $slot < 0 || $slot >= $count) {
            continue;
        }
        $name = kx_text($name);
        if ($name === '') {
            continue;
        }
        $item = ['n' => $name];
        foreach (['d', 'c', 's', 'q', 'f'] as $letter) {
            $item[$letter] = kx_item_field($letter, $slot);
        }
        $items[$slot] = $item;
    }
    ksort($items);
    return $items;
}

// ---- Text for pages, mail headers and logs

function kx_h(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

// One line: every run of control characters (CR and LF among them) becomes one blank.
function kx_one_line(string $text): string
{
    return trim(preg_replace('/[\x00-\x1f\x7f]+/', ' ', $text));
}

// A single mail address as typed, or "" when the text is not exactly one valid address.
function kx_mail_address(string $text): string
{
    $address = trim($text);
    if ($address === '' || strlen($address) > 254 || preg_match('/[\x00-\x20,;<>"\\\\()]/', $address)) {
        return '';
    }
    return filter_var($address, FILTER_VALIDATE_EMAIL) === false ? '' : $address;
}

// The merchant's recipients as the store's setting names them: one or more addresses separated by commas, each bare
// or as "Name <address>"; "" when any of them is not a valid address.
function kx_mail_recipients(string $text): string
{
    $list = [];
    foreach (explode(',', kx_one_line($text)) as $entry) {
        $entry = trim($entry);
        $name = '';
        if (preg_match('/^([^<>"]*)<([^<>]*)>$/', $entry, $m)) {
            $name = trim($m[1]);
            $entry = $m[2];
        }
        $address = kx_mail_address($entry);
        if ($address === '') {
            return '';
        }
        $list[] = $name === '' ? $address : kx_header_text($name) . ' <' . $address . '>';
    }
    return implode(', ', $list);
}

// A header text; words outside ASCII as an encoded word.
function kx_header_text(string $text): string
{
    $text = kx_one_line($text);
    if (!preg_match('/[^\x20-\x7e]/', $text)) {
        return $text;
    }
    return '=?UTF-8?B?' . base64_encode($text) . '?=';
}

// The card number as the shopper's own pages and every unencrypted record show it: its last four digits.
function kx_last_four(string $card): string
{
    $digits = preg_replace('/\D+/', '', $card);
    return $digits === '' ? '' : 'XXXXXXXXXXXX' . substr($digits, -4);
}

function kx_card_digits(string $card): string
{
    return preg_replace('/\D+/', '', $card);
}

// Writes a line to the web server's error log, with every card number in it cut to its last four digits. A run of
// digits inside a longer word of letters and digits (a record's digest in its path, a service's reference) is no card
// number and stays as it is, so that the log names the file and the payment the merchant must look for.
function kx_log(string $what): void
{
    $masked = preg_replace_callback('/(?<![0-9A-Za-z])\d(?:[ -]?\d){12,18}(?![0-9A-Za-z])/', function ($m) {
        return kx_last_four($m[0]);
    }, $what);
    error_log('order script: ' . kx_one_line($masked));
}

// ---- Amounts

// Whole cents of an amount as the pages post it ("12.50", "12.5", "12"); null when the text is no amount.
function kx_cents(string $text): ?int
{
    if (!preg_match('/^\s*(-?)(\d{0,12})(?:\.(\d*))?\s*$/', $text, $m) || ($m[2] === '' && ($m[3] ?? '') === '')) {
        return null;
    }
    $fraction = ($m[3] ?? '') . '000';
    $cents = (int)$m[2] * 100 + (int)substr($fraction, 0, 2) + ((int)$fraction[2] >= 5 ? 1 : 0);
    return $m[1] === '-' ? -$cents : $cents;
}

function kx_money(int $cents): string
{
    return ($cents < 0 ? '-' : '') . intdiv(abs($cents), 100) . '.' . str_pad((string)(abs($cents) % 100), 2, '0', STR_PAD_LEFT);
}

// The card expiry as month and four-digit year ("03/2027", "3/27", "03-2027"); the first two and the last four
// characters of anything else, as typed.
function kx_expiry(string $text): array
{
    if (preg_match('/^\s*(\d{1,2})\s*[\/.\- ]\s*(\d{2}|\d{4})\s*$/', $text, $m)) {
        $year = strlen($m[2]) === 2 ? '20' . $m[2] : $m[2];
        return [str_pad($m[1], 2, '0', STR_PAD_LEFT), $year];
    }
    return [substr($text, 0, 2), substr($text, -4)];
}

// ---- Where a request comes from

// The origin that the address $address names: its scheme, host and port, the port the scheme's default where it names
// none ("http://shop.example" and "http://shop.example:80" are one origin); "" where it names no scheme and host.
function kx_origin_of(string $address): string
{
    $parts = parse_url($address);
    if (!is_array($parts) || !isset($parts['scheme'], $parts['host'])) {
        return '';
    }
    $scheme = strtolower($parts['scheme']);
    return $scheme . '://' . strtolower(trim($parts['host'], '[]')) . ':'
        . ($parts['port'] ?? ($scheme === 'https' ? 443 : 80));
}

// This server's origin as the browser reached it over $scheme: the host and port it asked for (its Host header).
function kx_own_origin(string $scheme): string
{
    return kx_origin_of($scheme . '://' . (string)($_SERVER['HTTP_HOST'] ?? ''));
}

// The origin the request names: its Origin header's, else its Referer's ("" for none, and for "Origin: null").
function kx_request_origin(): string
{
    return kx_origin_of(isset($_SERVER['HTTP_ORIGIN']) ? (string)$_SERVER['HTTP_ORIGIN']
        : (string)($_SERVER['HTTP_REFERER'] ?? ''));
}

// True when the request comes from the store's own pages: its Origin header (else its Referer) names this server's
// scheme, host and port, as the browser reached it (a browser sends one of them with every form it posts, and a page
// of another site cannot make it name this one).
function kx_from_own_pages(): bool
{
    $own = kx_own_origin(kx_https() ? 'https' : 'http');
    return $own !== '' && kx_request_origin() === $own;
}

// Whether the request's Origin header hides where it comes from ("Origin: null"), as a browser posts a form of a page
// with a no-referrer policy, of a sandboxed frame or after a redirect from another origin.
function kx_origin_hidden(): bool
{
    return isset($_SERVER['HTTP_ORIGIN']) && strtolower(trim((string)$_SERVER['HTTP_ORIGIN'])) === 'null';
}

// True when the request may come from a page of another host, whatever key it carries: its Origin header (else its
// Referer) names another origin than this server's (another host, or this host at another port, whose pages share
// its cookies), or the browser says the request left a page of another origin (Sec-Fetch-Site), or the post hides
// where it comes from ("Origin: null") and the browser does not say that it left a page of this origin. Another host
// of the domain can plant a key cookie for the whole domain, and a page of this host at another port one for this
// host, which then comes along with its post; over plain http a browser sends no Sec-Fetch-Site to a host other than
// the loopback one, and of a post from a page with a no-referrer policy it says nothing but "Origin: null", whichever
// host's page sent it. A request without Origin and Referer at all (a browser too old to send Origin, told to send no
// Referer) names no origin. Where the web server was not told that the request came over https (a TLS front that
// does not say so, see kx_https), a page of this host and port over https may be the store's own.
function kx_from_other_host(): bool
{
    $site = strtolower((string)($_SERVER['HTTP_SEC_FETCH_SITE'] ?? ''));
    if ($site === 'same-site' || $site === 'cross-site') {
        return true;
    }
    if (kx_origin_hidden() && $site !== 'same-origin' && $site !== 'none') {
        return true;
    }
    $theirs = kx_request_origin();
    if ($theirs === '') {
        return false;
    }
    foreach (kx_https() ? ['https'] : ['http', 'https'] as $scheme) {
        $own = kx_own_origin($scheme);
        if ($own !== '' && $theirs === $own) {
            return false;
        }
    }
    return true;
}

// Whether the browser reached the store over https, as the web server tells PHP. A TLS front or proxy before the
// server must have the server say so (HTTPS=on); a header such as X-Forwarded-Proto, which any client can send, is
// not taken on its own word.
function kx_https(): bool
{
    return !empty($_SERVER['HTTPS']) && strtolower((string)$_SERVER['HTTPS']) !== 'off';
}

// The name of the cookie that keeps the checkout attempt's key beside the cart kept in the cookie $cart. Over https
// the checkout page names it with the prefix "__Host-" (kx_attempt_cookie($cart, true)): a browser takes such a
// cookie only from this very host, over https, for the whole host, so that no other host of the domain can plant a
// key for the cart.
function kx_attempt_cookie(string $cart, bool $host = false): string
{
    return ($host ? '__Host-' : '') . $cart . '_attempt';
}

// The checkout attempt's keys that the request's cookies hold for the cart kept in the cookie $cart: the "__Host-"
// cookie's, and over plain http (where no prefix guards a cookie) the plain one's. Each value the browser sent counts:
// a cookie of the same name that another host of the domain planted for the whole domain comes along with the cart's.
function kx_attempt_cookie_keys(string $cart): array
{
    $names = [kx_attempt_cookie($cart, true)];
    if (!kx_https()) {
        $names[] = kx_attempt_cookie($cart);
    }
    $pairs = [];
    if (isset($_SERVER['HTTP_COOKIE'])) {
        foreach (explode(';', (string)$_SERVER['HTTP_COOKIE']) as $pair) {
            $at = strpos($pair, '=');
            if ($at !== false) {
                $pairs[] = [trim(substr($pair, 0, $at)), trim(substr($pair, $at + 1))];
            }
        }
    } else {
        foreach ($names as $name) {
            $pairs[] = [$name, kx_text($_COOKIE[$name] ?? '')];
        }
    }
    $keys = [];
    foreach ($pairs as [$name, $value]) {
        if (in_array($name, $names, true) && kx_is_attempt_key($value)) {
            $keys[] = $value;
        }
    }
    return array_values(array_unique($keys));
}

// Whether $text is a checkout attempt's key, as the checkout page makes one.
function kx_is_attempt_key(string $text): bool
{
    return preg_match('/^[A-Za-z0-9_-]{16,64}$/', $text) === 1;
}

// The checkout attempt's key the request posts ("" for none, or one that is no key).
function kx_posted_key(): string
{
    $key = kx_posted('kx_attempt');
    return kx_is_attempt_key($key) ? $key : '';
}

/**
 * True when the request is a post of the store's own pages for the cart kept in the cookie $cart: a POST that carries
 * a checkout attempt's key, comes from no page of another origin (kx_from_other_host), and either names this server as
 * its origin (kx_from_own_pages), or posts the very key that the cart's key cookie holds (a page of another site can
 * neither read that cookie nor have the browser send it with its post), or is the express checkout's payment, which
 * has checked its own post against the session and says so by defining KX_EXPRESS_ORDER. A post that hides its
 * origin ("Origin: null", as from a page with a no-referrer policy) is taken on its key only where the browser says it
 * left a page of this origin (Sec-Fetch-Site, sent over https and to the loopback host): over plain http another host
 * of the domain could post it so with a key it planted. Such a refusal leaves a line in the error log, which tells the
 * merchant whose own pages send no referrer what to change.
 */
function kx_own_post(string $cart): bool
{
    if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
        return false;
    }
    $key = kx_posted_key();
    if ($key === '') {
        return false;
    }
    if (kx_from_other_host()) {
        if (kx_origin_hidden() && !isset($_SERVER['HTTP_SEC_FETCH_SITE'])) {
            kx_log('a post that names no origin ("Origin: null") was refused: over plain http a page of another host '
                . 'of the domain can post so with a checkout key it planted. Where the store\'s own pages send no '
                . 'referrer (a referrer policy in a page template, or a Referrer-Policy header of the web server), '
                . 'remove that policy or serve the store over https');
        }
        return false;
    }
    if (defined('KX_EXPRESS_ORDER') || kx_from_own_pages()) {
        return true;
    }
    foreach (kx_attempt_cookie_keys($cart) as $cookie) {
        if (hash_equals($cookie, $key)) {
            return true;
        }
    }
    return false;
}

// ---- The posted fields' check

// The longest text each posted field may hold, in bytes; a field not named here may hold KX_FIELD_CAP. The item
// fields (posted as arrays, one value per cart entry) count each value.
const KX_FIELD_CAP = 500;
const KX_FIELD_CAPS = [
    'n' => 255, 'd' => 2000, 'c' => 32, 's' => 32, 'q' => 32, 'f' => 2000,
    'orderedtotal' => 32, 'total' => 32, 'shiptotal' => 32, 'stotal' => 32, 'saletotal' => 32, 'pftotal' => 32,
    'pdiscount' => 32, 'BEmail' => 254, 'CCnumber' => 40, 'CCdate' => 20, 'CCpass' => 10, 'kx_attempt' => 64,
    'theComments' => 65536,
];
// The fields that take lines (and tabs): the order's comments, and the cart's item descriptions and notes, which may
// hold the line breaks of a product's text (the mail puts each on lines of its own).
const KX_FIELDS_WITH_LINES = ['theComments', 'd', 'f'];
// The fields that the checkout posts as arrays, one value per cart entry.
const KX_ITEM_FIELDS = ['n', 'd', 'c', 's', 'q', 'f'];

// Whether one posted value may be taken: valid UTF-8, within its cap, and no control character (C0, DEL or C1) but
// line ends and tabs where the field takes lines.
function kx_field_ok(string $name, string $value): bool
{
    if (strlen($value) > (KX_FIELD_CAPS[$name] ?? KX_FIELD_CAP)) {
        return false;
    }
    // Text that is not UTF-8 makes the match fail rather than find nothing.
    $controls = in_array($name, KX_FIELDS_WITH_LINES, true) ? '/[\x00-\x08\x0b\x0c\x0e-\x1f\x7f\x{80}-\x{9f}]/u'
        : '/[\x00-\x1f\x7f\x{80}-\x{9f}]/u';
    return preg_match($controls, $value) === 0;
}

// Why the posted fields cannot be taken, as the shopper reads it; "" when every one may be. Checked before anything
// else happens, so that no value that a mail, a log, the database or a payment service could choke on gets that far.
function kx_fields_refusal(array $fields): string
{
    $refusal = 'The order form holds a field that cannot be taken: characters that are not allowed, or too long a text. '
        . 'Nothing was charged. Please return to the checkout page and check what you typed.';
    if (count($fields) > 200) {
        return $refusal;
    }
    foreach ($fields as $name => $value) {
        $name = (string)$name;
        if (is_array($value)) {
            // Only the item fields are lists, of plain values, one per cart entry.
            if (!in_array($name, KX_ITEM_FIELDS, true) || count($value) > KX_MOST_ITEMS) {
                return $refusal;
            }
            foreach ($value as $entry) {
                if (!is_string($entry) || !kx_field_ok($name, $entry)) {
                    return $refusal;
                }
            }
        } elseif (!is_string($value) || !kx_field_ok($name, $value)) {
            return $refusal;
        }
    }
    return '';
}

// ---- The order's start and its refusals

// Starts an order script's answer: the page is held back until the script ends, so that a script stopped by an
// error can still show the shopper a plain page in its place (see the guard below).
function kx_begin(): void
{
    ob_start();
}

// The shopper's session, its cookie out of the page's scripts' reach, sent only with the store's own requests (and
// only over https where the page came that way).
function kx_session(): void
{
    $https = !empty($_SERVER['HTTPS']) && strtolower((string)$_SERVER['HTTPS']) !== 'off';
    if (session_status() === PHP_SESSION_NONE && !headers_sent()
        && !@session_start(['cookie_httponly' => true, 'cookie_samesite' => 'Lax', 'cookie_secure' => $https,
            'use_strict_mode' => true])) {
        kx_log('no session could be started');
    }
}

/**
 * Why the request is no order the script may look into, as the shopper reads it; "" when it is one: a POST, with a
 * checkout attempt's key, of the store's own pages for the cart kept in the cookie $cart (kx_own_post), whose every
 * field may be taken. Checked before anything else: a request refused here changes nothing (no record, no cookie, no
 * call, no mail).
 */
function kx_post_refusal(string $cart): string
{
    if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
        return 'No order was received. Please order from the checkout page.';
    }
    if (kx_posted_key() === '') {
        return 'Your order was not sent by the checkout page as it is now. Nothing was charged. Please return to the '
            . 'checkout page, reload it and send your order again.';
    }
    if (!kx_own_post($cart)) {
        return 'No order was received. Please order from the checkout page.';
    }
    return kx_fields_refusal($_POST);
}

// Why the posted order is not taken, as the shopper reads it; "" when it may go on. $charges: the script charges
// a card, so the order needs a positive total and a payment type that is charged (none of $notCharged, the types
// that need no card where the store charges every order).
function kx_refusal(array $items, string $amount, bool $charges, array $notCharged = []): string
{
    if (count($items) === 0) {
        return 'Your cart is empty: there is no order to send.';
    }
    if ($charges && in_array(kx_posted('Bill_Type'), $notCharged, true)) {
        return 'This store takes payment by card only. Please return to the checkout page and choose a card.';
    }
    if ($charges && ($amount === '' || kx_cents($amount) <= 0)) {
        return 'The order total is not valid. Please return to the checkout page.';
    }
    return '';
}

// ---- One checkout attempt, charged once

// The variables that the receipt reads besides the posted items: kept with an attempt's outcome, so that a post that
// repeats the attempt shows the same receipt. A repeat posts the very cart its record was made for (the cart's
// digest must match), so the items are the post's own and the record keeps of the server's check the total alone.
const KX_RECEIPT = ['kx_check', 'kx_amount', 'trans', 'order', 'kx_ok', 'kx_outcome', 'kx_problems', 'kx_note',
    'card_status', 'kx_paid', 'kx_reference'];
// The folders of the attempts' folder: a mark per charge from just before its call until the merchant was told of its
// outcome and the record holds it (so a charge whose script was ended is found and reported; the mark keeps a copy of
// the record, see kx_charge_note), and a mark per record that may give way to a new one (a refused or unpaid attempt;
// an order taken without a charge, marked ".taken", gives way after those).
const KX_CHARGING = 'charging';
const KX_UNPAID = 'unpaid';
// How many records may give way before the oldest of them do (a fourth of them at once), and how many go when a
// record cannot be written for lack of room. A record of a charge never gives way. A host with little room may keep
// fewer by defining KX_UNPAID_MOST before this file is loaded, as for the time limits above.
if (!defined('KX_UNPAID_MOST')) {
    define('KX_UNPAID_MOST', 1000);
}
const KX_MAKE_ROOM = 50;
// The longest text a record keeps of one value (what a service answered, a note, a problem), and how many problems:
// a record stays a few KB, whatever was posted or answered.
const KX_RECORD_TEXT = 1000;
const KX_RECORD_PROBLEMS = 10;
// The states of a record that may have taken money.
const KX_CHARGE_STATES = ['charging', 'approved', 'unknown', 'unreadable'];
// The size of a charge's mark: it holds a copy of the attempt's record, written over itself in the room it took
// before the charge, so that what comes of the charge is kept even where the disk filled up or the folder can no
// longer be written meanwhile (a record is replaced whole, which needs room for a new file).
const KX_MARK_BYTES = 4096;
// The layout of the attempts' records this build writes: records of an older layout that may have taken money
// unreported are reported by the first post after an upgrade.
const KX_RECORD_LAYOUT = 2;

// Thrown by kx_attempt_charging when the charge must not go out: nothing has been sent.
class KxNotCharged extends RuntimeException
{
}

// A digest of the posted cart $items (kx_read_items): an attempt's outcome is shown again only for the cart it was
// made for.
function kx_cart_digest(array $items): string
{
    return hash('sha256', json_encode(array_values($items), JSON_INVALID_UTF8_SUBSTITUTE));
}

// An attempt that holds no lock and has read no record, named by the digest of its key; $cart: its cart's digest.
function kx_attempt_blank(string $key, string $digest, string $cart): array
{
    return ['key' => $key, 'digest' => $digest, 'cart' => $cart, 'fp' => false,
        'path' => $digest === '' ? '' : kx_data_path(KX_ATTEMPTS) . "/$digest.php", 'exists' => false,
        'stored' => false, 'state' => '', 'stored_cart' => '', 'tries' => 0, 'born' => 0, 'since' => 0,
        'counter' => '', 'step' => 0, 'told' => false, 'done' => false, 'legacy' => false, 'charge' => '',
        'mark_fp' => false, 'drawn' => '', 'kept' => false, 'behind' => false, 'noted' => false, 'receipt' => [], 'problem' => ''];
}

// The path of the mark of attempt $digest in the folder $kind (KX_CHARGING or KX_UNPAID) of the attempts' folder.
function kx_attempt_mark_path(string $kind, string $digest): string
{
    return kx_data_path(KX_ATTEMPTS . "/$kind/$digest");
}

// The mark of attempt $digest's charge, from just before its call until the merchant was told of it: "<digest>.php",
// which keeps a copy of the record (kx_charge_note), or an empty file "<digest>" as an older build left one ($older).
function kx_charge_mark(string $digest, bool $older = false): string
{
    return kx_attempt_mark_path(KX_CHARGING, $digest . ($older ? '' : '.php'));
}

// Whether the attempt's mark is one that keeps a copy of its record (not an older build's empty one).
function kx_charge_keeps(array $attempt): bool
{
    return substr($attempt['charge'], -4) === '.php';
}

/**
 * Writes the record's fields $fields into the attempt's mark of a charge ('charge'), over what it held and in its room
 * of KX_MARK_BYTES, which $create makes (before the charge); the receipt is cut where the whole would not fit, down to
 * what names the payment. The mark is written through the handle that made it ('mark_fp'), which stays writable
 * whatever becomes of the modes of the mark or of its folder meanwhile (an upload tool that resets them), so that
 * what comes of the charge is kept; a mark this request did not make is opened for each write. One write of less
 * than a page: a worker ended meanwhile leaves the old text or the new. false when it did not take.
 */
function kx_charge_note(array &$attempt, array $fields, bool $create): bool
{
    $receipt = $fields['receipt'];
    foreach ([KX_RECORD_TEXT, 200, 0] as $most) {
        if ($most < KX_RECORD_TEXT) {
            $fields['receipt'] = $most === 0
                ? array_intersect_key($receipt, array_flip(['kx_check', 'kx_amount', 'trans', 'order', 'kx_ok',
                    'kx_outcome', 'kx_reference']))
                : array_map(function ($value) use ($most) {
                    return is_string($value) ? substr($value, 0, $most)
                        : (is_array($value) ? array_slice(array_map(function ($text) use ($most) {
                            return is_string($text) ? substr($text, 0, $most) : $text;
                        }, $value), 0, 3, true) : $value);
                }, $receipt);
        }
        $text = KX_EXIT_LINE . json_encode($fields, JSON_INVALID_UTF8_SUBSTITUTE) . "\n";
        if (strlen($text) <= KX_MARK_BYTES) {
            break;
        }
    }
    if (strlen($text) > KX_MARK_BYTES) {
        return false;
    }
    if ($create) {
        // Closed on exec, as the lock: a program the request runs never holds it.
        $attempt['mark_fp'] = @fopen($attempt['charge'], 'ce');
    }
    $fp = $attempt['mark_fp'] !== false ? $attempt['mark_fp'] : @fopen($attempt['charge'], 'r+');
    if ($fp === false) {
        return false;
    }
    $ok = @fseek($fp, 0) === 0 && @fwrite($fp, str_pad($text, KX_MARK_BYTES, ' ')) === KX_MARK_BYTES && @fflush($fp);
    return ($fp === $attempt['mark_fp'] || @fclose($fp)) && $ok;
}

// Lets go of the handle of the attempt's mark that this request made.
function kx_charge_let_go(array &$attempt): void
{
    if ($attempt['mark_fp'] !== false) {
        @fclose($attempt['mark_fp']);
        $attempt['mark_fp'] = false;
    }
}

// Removes the attempt's mark of a charge: the merchant was told of it, or nothing was charged. true when none is left.
function kx_charge_close(array &$attempt): bool
{
    kx_charge_let_go($attempt);
    $gone = true;
    foreach ([false, true] as $older) {
        $mark = kx_charge_mark($attempt['digest'], $older);
        $gone = (@unlink($mark) || !file_exists($mark)) && $gone;
    }
    if ($gone) {
        $attempt['charge'] = '';
    }
    return $gone;
}

/**
 * Locks the attempt $digest: its lock file in the attempts' folder, held from here until kx_attempt_unlock or until
 * the process ends, however it ends (the system lets go of a dead process's locks). So a second post of the attempt
 * waits for the first, and a request that gets the lock of an attempt whose record says it is being charged knows
 * that the worker that charged it is gone. $wait false: null at once when another holds it. false (and the reason in
 * PHP's last error) when the lock file cannot be opened. The file goes when its lock is let go; a request that waited
 * on one meanwhile holds a file no longer named so, and locks the attempt anew.
 */
function kx_attempt_lock(string $digest, bool $wait)
{
    $path = kx_data_path(KX_ATTEMPTS) . "/$digest.lock";
    for ($tries = 0; $tries < 5; $tries++) {
        // Closed on exec: a program the request runs (the mail, an encrypter) never holds the lock on after it.
        $fp = @fopen($path, 'ce');
        if ($fp === false) {
            return false;
        }
        if (!flock($fp, $wait ? LOCK_EX : LOCK_EX | LOCK_NB)) {
            fclose($fp);
            return $wait ? false : null;
        }
        if (kx_still_named($fp, $path)) {
            return $fp;
        }
        flock($fp, LOCK_UN);
        fclose($fp);
    }
    return false;
}

// Whether the open file $fp is still the file named $path: another request may have removed it and made another of
// that name while this one waited for its lock.
function kx_still_named($fp, string $path): bool
{
    $held = fstat($fp);
    clearstatcache(true, $path);
    $named = @stat($path);
    return $held !== false && $named !== false && $held['ino'] === $named['ino'] && $held['dev'] === $named['dev'];
}

// Lets go of the attempt's lock, and removes its lock file first, so that none is left behind.
function kx_attempt_unlock(array &$attempt): void
{
    kx_charge_let_go($attempt);
    if ($attempt['fp'] === false) {
        return;
    }
    @unlink(kx_data_path(KX_ATTEMPTS) . '/' . $attempt['digest'] . '.lock');
    flock($attempt['fp'], LOCK_UN);
    fclose($attempt['fp']);
    $attempt['fp'] = false;
}

// The fields of a record or a mark's copy of one ($text, as read): null where it cannot be read or makes no sense.
function kx_record_fields($text): ?array
{
    $at = is_string($text) ? strpos($text, "\n") : false;
    $record = $at === false ? null : json_decode(substr($text, $at + 1), true);
    return is_array($record) && is_string($record['state'] ?? null) && is_array($record['receipt'] ?? [])
        ? $record : null;
}

// What a record that cannot be read ($text: as much of it as there is, cut off) still names of its payment: the
// service's reference, the numbers and the amount, where each stands whole in it.
function kx_record_names(string $text): array
{
    $names = [];
    preg_match_all('/"(kx_reference|trans|order|kx_amount)":("(?:[^"\\\\]|\\\\.)*"|\d+(?=[,}]))/', $text, $found,
        PREG_SET_ORDER);
    foreach ($found as [, $name, $value]) {
        $value = json_decode($value);
        if (is_scalar($value) && !isset($names[$name])) {
            $names[$name] = substr((string)$value, 0, KX_RECORD_TEXT);
        }
    }
    return $names;
}

// Takes the state of the attempt from the fields of its record, or of its mark's copy.
function kx_attempt_take(array &$attempt, array $record): void
{
    $attempt['state'] = $record['state'];
    $attempt['tries'] = (int)($record['tries'] ?? 0);
    $attempt['stored_cart'] = (string)($record['cart'] ?? '');
    $attempt['born'] = (int)($record['born'] ?? 0);
    $attempt['since'] = (int)($record['since'] ?? 0);
    $attempt['counter'] = (string)($record['counter'] ?? '');
    $attempt['step'] = (int)($record['step'] ?? 0);
    $attempt['told'] = !empty($record['told']);
    $attempt['done'] = !empty($record['done']);
    $attempt['drawn'] = (string)($record['drawn'] ?? '');
    $attempt['kept'] = !empty($record['kept']);
    // Written by an older version of these scripts, which kept no mark of the charges it had not reported.
    $attempt['legacy'] = !isset($record['born']);
    $attempt['receipt'] = kx_attempt_kept($record['receipt'] ?? []);
}

/**
 * Reads the attempt's record into $attempt (its lock held): the state, the charges tried, the digest of its cart and
 * its receipt, and whether its merchant was told. Where the mark of its charge holds a newer copy (the record could
 * not be written), the copy counts, and 'behind' says so. A record that exists but cannot be read or makes no sense
 * counts as a charge whose outcome is unknown ('unreadable'): it is never charged again. A folder where the record
 * must be is a problem: the order is refused.
 */
function kx_attempt_read(array &$attempt): void
{
    $path = $attempt['path'];
    clearstatcache(true, $path);
    if (is_dir($path)) {
        $attempt['problem'] = "$path is a folder where the order scripts keep the record of a checkout attempt";
        return;
    }
    if (file_exists($path)) {
        $attempt['exists'] = true;
        $record = kx_record_fields(@file_get_contents($path));
        if ($record === null) {
            $attempt['state'] = 'unreadable';
        } else {
            kx_attempt_take($attempt, $record);
        }
    }
    $attempt['charge'] = '';
    foreach ([false, true] as $older) {
        if ($attempt['charge'] === '' && file_exists(kx_charge_mark($attempt['digest'], $older))) {
            $attempt['charge'] = kx_charge_mark($attempt['digest'], $older);
        }
    }
    if (kx_charge_keeps($attempt)) {
        $copy = kx_record_fields(@file_get_contents($attempt['charge']));
        if ($copy !== null && ($attempt['state'] === 'unreadable' || !$attempt['exists']
                || (int)($copy['step'] ?? 0) > $attempt['step'])) {
            kx_attempt_take($attempt, $copy);
            $attempt['behind'] = true;
        }
    }
    if ($attempt['state'] === 'unreadable') {
        kx_log("the record $path of a checkout attempt cannot be read: it counts as a payment whose outcome is not "
            . 'known, and the attempt is not charged again');
        $total = $attempt['cart'] === '' ? null : kx_cents(kx_posted('total'));
        // Whether its cart was this one cannot be told: the post of its key is shown what it may have paid, and the
        // merchant what the record still names of it.
        $attempt['stored_cart'] = $attempt['cart'];
        $attempt['receipt'] = kx_record_names((string)@file_get_contents($path))
            + ['kx_outcome' => 'unknown', 'kx_ok' => false, 'kx_check' => ['total' => (int)$total],
                'kx_amount' => $total === null ? '' : kx_money($total)];
    }
    if ($attempt['stored_cart'] === '' && in_array($attempt['state'], KX_CHARGE_STATES, true)) {
        // Reported by another request than a post of its key, a record that could not be read was kept without its
        // cart: a post of its key is shown what it may have paid, whatever its cart.
        $attempt['stored_cart'] = $attempt['cart'];
    }
    $attempt['stored'] = in_array($attempt['state'], ['charging', 'approved', 'unknown', 'uncharged', 'unreadable'], true);
    if ($attempt['state'] === 'charging') {
        // A charge under way when its script was ended may have been made: it counts as an outcome not known.
        $attempt['receipt']['kx_outcome'] = 'unknown';
        $attempt['receipt']['kx_ok'] = false;
    }
}

/**
 * Opens the record of the checkout attempt $key, for the cart of digest $cart, and holds its lock until
 * kx_attempt_release(): a second post of the same attempt (a reload, a double click, a second tab) waits here until
 * the first is done. A charge that a worker left unfinished (ended while it charged, or before it told the merchant)
 * is reported now (kx_attempt_settle). Returns the attempt: 'stored' is true when an earlier post went through, or
 * may have been charged (its receipt is in 'receipt', the digest of its cart in 'stored_cart'); 'tries' counts the
 * charges made for it so far (a declined one may be tried again); 'problem' says why the record cannot be kept ("" when
 * it can), and the order must then be refused. Without a key (the post was refused) the attempt has no record and no
 * lock.
 */
function kx_attempt_open(string $key, string $cart): array
{
    $attempt = kx_attempt_blank($key, $key === '' ? '' : hash('sha256', $key), $cart);
    if ($key === '') {
        return $attempt;
    }
    $folder = kx_data_path(KX_ATTEMPTS);
    foreach ([$folder, "$folder/" . KX_CHARGING, "$folder/" . KX_UNPAID] as $place) {
        if (!kx_data_folder($place)) {
            $attempt['problem'] = "the folder $place of the checkout attempts cannot be written";
            return $attempt;
        }
    }
    // Named by a digest of the key, so that no name gives a key away.
    $fp = kx_attempt_lock($attempt['digest'], true);
    if ($fp === false) {
        $error = error_get_last();
        $attempt['problem'] = 'the record ' . $attempt['path'] . ' of a checkout attempt cannot be opened'
            . ($error ? ': ' . kx_one_line($error['message']) : '');
        return $attempt;
    }
    $attempt['fp'] = $fp;
    kx_attempt_read($attempt);
    if ($attempt['problem'] === '') {
        kx_attempt_settle($attempt);
    }
    return $attempt;
}

// Whether the stored outcome of the attempt was reached with the cart the request posts: only then is its receipt
// shown again (and its cart emptied); the same key with another cart is no repeat of that order.
function kx_attempt_same_cart(array $attempt): bool
{
    return $attempt['stored_cart'] !== '' && hash_equals($attempt['stored_cart'], $attempt['cart']);
}

// What a record keeps of a receipt: the names of KX_RECEIPT, the check's total alone, every text cut to
// KX_RECORD_TEXT and at most KX_RECORD_PROBLEMS problems.
function kx_attempt_kept(array $receipt): array
{
    $text = function ($value) {
        return is_string($value) ? substr($value, 0, KX_RECORD_TEXT) : (is_scalar($value) ? $value : '');
    };
    $kept = [];
    // What names the payment first: a record cut short keeps it longest.
    foreach (array_unique(array_merge(['kx_reference', 'trans', 'order', 'kx_amount'], KX_RECEIPT)) as $name) {
        if (!array_key_exists($name, $receipt)) {
            continue;
        }
        $value = $receipt[$name];
        if ($name === 'kx_check') {
            $value = ['total' => (int)(is_array($value) ? ($value['total'] ?? 0) : 0)];
        } elseif (is_array($value)) {
            $value = array_map($text, array_slice($value, 0, KX_RECORD_PROBLEMS, true));
        } else {
            $value = $text($value);
        }
        $kept[$name] = $value;
    }
    return $kept;
}

// Writes $text to $path whole or not at all: into a new file beside it, renamed over it once written, so that a full
// disk, a killed worker or a restart leaves the old file or the new one, never a part. false when it did not take.
function kx_write_whole(string $path, string $text): bool
{
    $temporary = $path . '.' . bin2hex(random_bytes(6)) . '.tmp.php';
    $fp = @fopen($temporary, 'x');
    if ($fp === false) {
        return false;
    }
    $written = @fwrite($fp, $text);
    $ok = $written === strlen($text) && @fflush($fp);
    $ok = @fclose($fp) && $ok && @rename($temporary, $path);
    if (!$ok) {
        @unlink($temporary);
    }
    return $ok;
}

// The fields of the attempt's record, as it stands.
function kx_attempt_fields(array $attempt): array
{
    return ['state' => $attempt['state'], 'receipt' => $attempt['receipt'], 'tries' => $attempt['tries'],
        'cart' => $attempt['cart'], 'born' => $attempt['born'], 'since' => $attempt['since'],
        'counter' => $attempt['counter'], 'step' => $attempt['step'], 'told' => $attempt['told'],
        'done' => $attempt['done'], 'drawn' => $attempt['drawn'], 'kept' => $attempt['kept']];
}

/**
 * Writes the attempt's state and the receipt of its outcome ('checked' once the order passed its checks, 'charging'
 * before a payment service is called, then its outcome), replacing the record whole. A new record first makes room
 * where too many records may give way, and is marked as one that may; a record that cannot be written for lack of
 * room makes room and is tried once more. While the attempt has a mark of a charge, the mark's copy is written too
 * ('noted' says whether it took): what came of a charge is kept where the record cannot be. false when the record
 * cannot be written.
 */
function kx_attempt_save(array &$attempt, string $state, array $receipt): bool
{
    $attempt['state'] = $state;
    $attempt['receipt'] = kx_attempt_kept($receipt);
    $attempt['noted'] = false;
    if ($attempt['fp'] === false) {
        return false;
    }
    $new = !$attempt['exists'];
    if ($new) {
        $attempt['born'] = time();
        kx_attempt_make_room(false);
    }
    $attempt['step']++;
    $fields = kx_attempt_fields($attempt);
    $record = KX_EXIT_LINE . json_encode($fields, JSON_INVALID_UTF8_SUBSTITUTE);
    $saved = kx_write_whole($attempt['path'], $record)
        || (kx_attempt_make_room(true) > 0 && kx_write_whole($attempt['path'], $record));
    if (!$saved) {
        $error = error_get_last();
        kx_log('the record ' . $attempt['path'] . ' of a checkout attempt cannot be written'
            . ($error ? ': ' . kx_one_line($error['message']) : ''));
    }
    if (kx_charge_keeps($attempt)) {
        $attempt['noted'] = kx_charge_note($attempt, $fields, false);
        $attempt['behind'] = !$saved;
    }
    if (!$saved) {
        return false;
    }
    $attempt['exists'] = true;
    $attempt['legacy'] = false;
    if ($new) {
        kx_attempt_mark_unpaid($attempt, 'refused');
    }
    return true;
}

// Marks the attempt as one whose record may give way to a new one: 'refused' (refused or not paid: first), 'taken'
// (an order taken without a charge: after those), or '' (a record of a charge: never). true when the marks are as
// asked.
function kx_attempt_mark_unpaid(array $attempt, string $class): bool
{
    $marks = ['refused' => kx_attempt_mark_path(KX_UNPAID, $attempt['digest']),
        'taken' => kx_attempt_mark_path(KX_UNPAID, $attempt['digest'] . '.taken')];
    $ok = true;
    foreach ($marks as $kind => $mark) {
        if ($kind !== $class) {
            $ok = (@unlink($mark) || !file_exists($mark)) && $ok;
        }
    }
    return $class === '' ? $ok : @touch($marks[$class]) && $ok;
}

/**
 * Makes room for new records: where KX_UNPAID_MOST records may give way ($full false), or where a record could not be
 * written ($full true), the oldest of those records are removed (a fourth of the most, or KX_MAKE_ROOM), the refused
 * and unpaid before the orders taken without a charge. A record in use, or one that may have taken money, never
 * goes. Returns how many went.
 */
function kx_attempt_make_room(bool $full): int
{
    $folder = kx_data_path(KX_ATTEMPTS . '/' . KX_UNPAID);
    $names = @scandir($folder, SCANDIR_SORT_NONE);
    if (!is_array($names)) {
        return 0;
    }
    $marks = preg_grep('/^[0-9a-f]{64}(\.taken)?$/', $names);
    $excess = count($marks) - (int)(KX_UNPAID_MOST * 3 / 4);
    if (!$full && count($marks) < KX_UNPAID_MOST) {
        return 0;
    }
    $order = [];
    foreach ($marks as $name) {
        $time = @filemtime("$folder/$name");
        if ($time !== false) {
            $order[$name] = [strlen($name) > 64 ? 1 : 0, $time];
        }
    }
    asort($order);
    $want = $full ? KX_MAKE_ROOM : max(1, $excess);
    $freed = 0;
    foreach (array_keys($order) as $name) {
        if ($freed >= $want) {
            break;
        }
        $freed += kx_attempt_remove(substr($name, 0, 64), false) ? 1 : 0;
    }
    if ($freed > 0) {
        kx_log("$freed records of checkout attempts that were refused, not paid or taken without a charge were removed "
            . 'to make room for new ones' . ($full ? ' (the data folder has no room left)' : ''));
    }
    return $freed;
}

/**
 * Removes the record of attempt $digest, its marks and its lock file, unless another request holds it, its charge
 * has not been reported, or (where $expired is false, for a record that gives way) its record may have taken money.
 * An expired record is read first: one that may have taken money unreported (a charge left by a worker that is gone,
 * a record that cannot be read, one an older build left charging) is reported before it goes. true when it went.
 */
function kx_attempt_remove(string $digest, bool $expired): bool
{
    $fp = kx_attempt_lock($digest, false);
    if (!is_resource($fp)) {
        return false;
    }
    $attempt = kx_attempt_blank('', $digest, '');
    $attempt['fp'] = $fp;
    kx_attempt_read($attempt);
    if ($expired && $attempt['problem'] === '') {
        kx_attempt_settle($attempt);
    }
    $money = in_array($attempt['state'], KX_CHARGE_STATES, true);
    $gone = $attempt['charge'] === '' && $attempt['problem'] === '' && ($expired || !$money)
        && (@unlink($attempt['path']) || !file_exists($attempt['path']));
    // A mark with no record behind it, or with a record that must not give way, goes too.
    if ($gone || !$attempt['exists'] || $money) {
        kx_attempt_mark_unpaid($attempt, '');
    }
    kx_attempt_unlock($attempt);
    return $gone;
}

/**
 * Removes, at most every KX_SWEEP_SECONDS, the records of attempts older than their keeping time (but never one whose
 * charge has not been reported), and what workers that were ended left behind (a half-written record, a lock file),
 * looking at no more than KX_SWEEP_MOST entries of the folder: each sweep goes on from the entry where the last one
 * stopped (kept in KX_SWEEP_CURSOR), round to the first again, so every entry is looked at in turn, however many are
 * young. So an order never waits on a large folder, and every old record goes within a few sweeps. The time of the
 * last sweep is the mark's.
 */
function kx_attempt_sweep(): void
{
    $mark = kx_data_path(KX_SWEEP_MARK);
    $last = @filemtime($mark);
    if ($last !== false && $last > time() - KX_SWEEP_SECONDS) {
        return;
    }
    // The mark first, so that a sweep that is under way is not started again meanwhile.
    if ($last === false ? @file_put_contents($mark, KX_EXIT_LINE) === false : !@touch($mark)) {
        kx_log("the mark $mark of the attempts' sweep cannot be written, so old attempt records are not removed");
        return;
    }
    $folder = kx_data_path(KX_ATTEMPTS);
    $names = @scandir($folder);
    if (!is_array($names) || count($names) === 0) {
        return;
    }
    $cursor = kx_data_path(KX_SWEEP_CURSOR);
    $text = (string)@file_get_contents($cursor);
    $after = strpos($text, KX_EXIT_LINE) === 0 ? trim(substr($text, strlen(KX_EXIT_LINE))) : '';
    $start = 0;
    while ($start < count($names) && strcmp($names[$start], $after) <= 0) {
        $start++;
    }
    $look = [];
    for ($k = 0; $k < min(KX_SWEEP_MOST, count($names)); $k++) {
        $look[] = $names[($start + $k) % count($names)];
    }
    kx_write_whole($cursor, KX_EXIT_LINE . end($look) . "\n");
    $old = time() - KX_ATTEMPT_KEEP_SECONDS;
    $left = time() - 3600;
    foreach ($look as $name) {
        $time = preg_match('/^[0-9a-f]{64}(\.php|\.lock|\.php\.[0-9a-f]{12}\.tmp\.php)$/', $name, $kind)
            ? @filemtime("$folder/$name") : false;
        if ($time === false) {
            continue;
        }
        if ($kind[1] === '.php') {
            if ($time < $old) {
                kx_attempt_remove(substr($name, 0, 64), true);
            }
        } elseif ($time < $left && $kind[1] === '.lock') {
            // A lock file whose worker was ended: gone once its lock is free.
            $fp = kx_attempt_lock(substr($name, 0, 64), false);
            if (is_resource($fp)) {
                $ended = kx_attempt_blank('', substr($name, 0, 64), '');
                $ended['fp'] = $fp;
                kx_attempt_unlock($ended);
            }
        } elseif ($time < $left) {
            @unlink("$folder/$name");
        }
    }
}

// Counts the attempt's next charge: its request id and invoice number are made from it (kx_request_id).
function kx_attempt_next_try(array &$attempt): void
{
    $attempt['tries']++;
}

/**
 * Marks the attempt as under way, just before the first thing of it that may take money or reach the merchant: its
 * charge goes out ($state 'charging'), or, for an order taken without a charge ('uncharged'), its mail. The mark of a
 * charge not yet reported takes the room its record's copy needs and keeps that copy, then the record takes $state,
 * with what the request names for the service to file the payment under ($receipt's kx_reference), the amount and the
 * numbers, all drawn by now: every message of the order names them, whatever happens to the data folder afterwards.
 * The mark and the order spool stay open (kx_charge_note, kx_spool_open), so that what comes of the charge and the
 * order is kept through handles that stay writable where the folder's modes are reset meanwhile. From here on the
 * order counts as under way until its outcome is recorded and the merchant was told of it; should the worker be
 * ended, the first request that meets the mark reports it to the merchant. Throws KxNotCharged (nothing is sent or
 * mailed) where the mark or the record cannot be written.
 */
function kx_attempt_under_way(array &$attempt, array $receipt, string $state): void
{
    $charging = kx_charge_mark($attempt['digest']);
    $attempt['since'] = time();
    $attempt['counter'] = is_string($GLOBALS['file1'] ?? null) ? $GLOBALS['file1'] : '';
    $attempt['told'] = $attempt['done'] = false;
    $copy = kx_attempt_fields(['state' => $state, 'receipt' => kx_attempt_kept($receipt)] + $attempt);
    $attempt['charge'] = $charging;
    if ($attempt['fp'] === false || !kx_charge_note($attempt, $copy, true)) {
        kx_charge_let_go($attempt);
        @unlink($charging);
        $attempt['charge'] = '';
        throw new KxNotCharged("the mark $charging of a checkout attempt under way cannot be written");
    }
    if (!kx_attempt_mark_unpaid($attempt, '') || !kx_attempt_save($attempt, $state, $receipt)) {
        kx_attempt_mark_unpaid($attempt, 'refused');
        kx_charge_let_go($attempt);
        @unlink($charging);
        $attempt['charge'] = '';
        throw new KxNotCharged('the record ' . $attempt['path'] . ' of a checkout attempt cannot be written');
    }
    kx_spool_open();
}

// Marks the attempt as being charged, just before its charge goes out (kx_attempt_under_way): from here on the charge
// counts as made until its outcome is recorded.
function kx_attempt_charging(array &$attempt, array $receipt): void
{
    kx_attempt_under_way($attempt, $receipt, 'charging');
}

// Marks the order of the attempt, taken without a charge, as under way before anything of it is mailed
// (kx_attempt_under_way): a repeat of its post shows its receipt and mails nothing again, and should the worker be
// ended, the merchant hears of it once, under its number.
function kx_attempt_taking(array &$attempt, array $receipt): void
{
    kx_attempt_under_way($attempt, $receipt, 'uncharged');
}

// The order number of the attempt: the one an earlier try of it drew (a declined charge tried again keeps its
// number), else the next of the counter $file; null where the counter cannot be advanced.
function kx_attempt_number(array &$attempt, string $file): ?int
{
    if (preg_match('/^[0-9]{1,18}$/', $attempt['drawn'])) {
        return (int)$attempt['drawn'];
    }
    $number = kx_counter_next($file);
    $attempt['drawn'] = $number === null ? '' : (string)$number;
    return $number;
}

// What the attempt keeps of its outcome ($state: its record's state; $receipt: what the receipt shows): the record,
// or where it cannot be written the copy in the mark of its charge. The mark goes once the record holds the outcome and
// the merchant was told of it (of a charge, or of an order taken without one), or nothing was charged nor taken;
// otherwise it stays, and a later request reports the order (or, told, has the record take it). An attempt that took
// no money is marked as one that may give way. false when the record could not be written.
function kx_attempt_keep(array &$attempt, string $state, array $receipt): bool
{
    $saved = kx_attempt_save($attempt, $state, $receipt);
    $unpaid = $state === 'declined' || $state === 'uncharged';
    if ($saved && $unpaid) {
        kx_attempt_mark_unpaid($attempt, $state === 'declined' ? 'refused' : 'taken');
    }
    if ($attempt['charge'] !== '' && ($attempt['told'] || $state === 'declined')
        && ($saved || !kx_charge_keeps($attempt))) {
        kx_charge_close($attempt);
    }
    return $saved;
}

/**
 * Records the attempt's outcome once its order is done ($state, $receipt: see kx_attempt_keep): $mailed says whether
 * a mail of it reached the merchant (the order mail, or a notice), $kept whether the order is kept in the spool
 * (kx_told_by). false when the record could not be written.
 */
function kx_attempt_finish(array &$attempt, string $state, array $receipt, bool $mailed, bool $kept = false): bool
{
    $attempt['kept'] = $attempt['kept'] || $kept;
    $attempt['told'] = $attempt['told'] || kx_told_by($mailed, $attempt['kept'], $state);
    $attempt['done'] = true;
    return kx_attempt_keep($attempt, $state, $receipt);
}

// Whether the merchant was told of an order whose record takes $state: a mail of it reached them ($mailed), or it
// is kept in the spool ($kept) where it took no money or the store names no one to mail. A payment that is only kept
// in the spool of a store that mails the merchant is told of later, by a request in which mail goes again
// (kx_attempt_settle): the merchant hears of each payment by mail. (Orders taken without a charge, which anyone may
// post, are not held for that: while mail fails, they would pile up unreported.)
function kx_told_by(bool $mailed, bool $kept, string $state): bool
{
    $mail = $GLOBALS['kx_merchant_mail'] ?? null;
    return $mailed || ($kept && (!in_array($state, KX_CHARGE_STATES, true) || !is_array($mail)
        || kx_mail_recipients((string)($mail['to'] ?? '')) === ''));
}

// Whether a mail went in this request ($went: one just did): mail works, so that an order only kept in the spool may
// be told of now.
function kx_mail_went(bool $went = false): bool
{
    static $any = false;
    $any = $any || $went;
    return $any;
}

// The merchant has the order of the attempt's charge (its mail went): kept at once, so that whatever fails or ends
// the script after it, no request tells of the payment again.
function kx_attempt_told(array &$attempt, string $state, array $receipt): void
{
    if ($attempt['charge'] !== '') {
        $attempt['told'] = true;
        kx_attempt_keep($attempt, $state, $receipt);
    }
}

// The outcome of an attempt that another request than its own post met (a repeat, or a look through the folder),
// kept as kx_attempt_keep keeps it, for the cart the record was made for.
function kx_attempt_keep_found(array &$attempt, string $state, array $receipt): bool
{
    $posted = $attempt['cart'];
    $attempt['cart'] = $attempt['stored_cart'];
    $saved = kx_attempt_keep($attempt, $state, $receipt);
    $attempt['cart'] = $posted;
    return $saved;
}

/**
 * The attempt, its lock held, left by a worker that is gone. An order under way whose mark says the merchant was told
 * of it (or that nothing was charged nor taken) had only its record left behind, for lack of room or a folder that
 * could not be written: the record takes it now, and the mark goes. An order whose mark is still there otherwise was
 * not reported (its worker was ended while it charged, or mailed the order, or before it told the merchant, or could
 * not tell); a record that cannot be read, or that an older version left charging, is of a charge whose outcome is
 * not known. Such an order is reported now, once (kx_attempt_report); one that the spool keeps already, once mail
 * goes again.
 */
function kx_attempt_settle(array &$attempt): void
{
    $money = in_array($attempt['state'], KX_CHARGE_STATES, true);
    // What the merchant must hear of: a charge, or an order taken without one whose mail was under way.
    $owed = $money || $attempt['state'] === 'uncharged';
    if ($attempt['charge'] !== '' && ($attempt['told'] || !$owed)) {
        if (!$attempt['behind'] || !kx_charge_keeps($attempt)) {
            kx_charge_close($attempt);
        } else {
            kx_attempt_keep_found($attempt, $attempt['state'], $attempt['receipt']);
        }
        return;
    }
    if (!$owed) {
        return;
    }
    if ($attempt['kept'] && !$attempt['legacy'] && $attempt['charge'] !== '' && !kx_mail_went()) {
        // Kept in the spool, but no mail of it reached the merchant yet: told of by a request in which mail goes, so
        // that no request tries a mail for each such order while mail fails.
        return;
    }
    if ($attempt['charge'] !== '' || $attempt['state'] === 'unreadable'
        || ($attempt['legacy'] && $attempt['state'] === 'charging')) {
        kx_attempt_report($attempt);
    }
}

/**
 * Tells the merchant of an order that a worker left unreported ($attempt, its lock held): a charge, or an order taken
 * without one whose mail was under way. The order is numbered where the store numbers orders and it has no number yet,
 * kept in the spool and mailed to the merchant (PAYMENT UNKNOWN for a charge whose outcome is not known, ORDER SCRIPT
 * STOPPED or ORDER NOT MAILED for an approved one or one taken without a charge, with its numbers, the reference its
 * request named and its total, and whether a mail of it may have reached the merchant already; a post that repeats the
 * attempt adds the order as posted). The record then holds the outcome, unknown where it was not known, and the mark
 * goes once the merchant was told, so no other request tells it again; where nothing could tell the merchant, a mark
 * stays for a later request to try again.
 */
function kx_attempt_report(array &$attempt): void
{
    $state = $attempt['state'];
    $receipt = $attempt['receipt'];
    // A number drawn before: every message of the payment names it, and any that went before this one did.
    $numbered = (string)($receipt['order'] ?? '') !== '';
    if (!$numbered && $attempt['counter'] !== '') {
        $number = kx_counter_next($attempt['counter']);
        $receipt['order'] = $number === null ? '' : (string)$number;
    }
    // Ended before it was done; done, but neither mailed nor kept; or done and kept in the spool, its mail not sent.
    $how = $state === 'charging' || !$attempt['done'] ? 'ended' : ($attempt['kept'] ? 'unmailed' : 'untold');
    $spooled = 'the order is kept in the order spool on the server (the file orderspool.php of the folder orderdata '
        . 'beside the order scripts).';
    $leads = [
        'charging' => 'the order script that was charging this order did not record the payment service\'s answer: '
            . 'the web server ended it (a restart, a limit of time, processes or memory), or the data folder of the '
            . 'order scripts could not be written. Check with the service, by the payment reference below, whether '
            . 'this order was charged before you fulfil it; it was not charged again.',
        'unknown ended' => 'the payment service gave no answer that could be read, and the order script was ended '
            . 'before it had told you. Check with the service, by the payment reference below, whether this order '
            . 'was charged before you fulfil it; it was not charged again, and the shopper was asked not to pay again.',
        'unknown untold' => 'the payment service gave no answer that could be read, and the order script could not '
            . 'tell you: neither its mail nor the order spool could take the order. Check with the service, by the '
            . 'payment reference below, whether this order was charged before you fulfil it; it was not charged '
            . 'again, and the shopper was asked not to pay again.',
        'unknown unmailed' => 'the payment service gave no answer that could be read, and its order mail could not be '
            . 'sent to you; ' . $spooled . ' Check with the service, by the payment reference below, whether this '
            . 'order was charged before you fulfil it; it was not charged again, and the shopper was asked not to pay '
            . 'again.',
        'unreadable' => 'the record of this checkout attempt on the server (' . $attempt['path'] . ') cannot be read, '
            . 'so whether the order was charged is not known. It was not charged again. Check with the payment service '
            . 'whether it was charged before you fulfil it.',
        'approved ended' => 'the payment service approved this order, and the order script was ended before it had '
            . 'told you of it (the web server stopped it: a restart, a limit of time, processes or memory). Its '
            . 'payment was approved: the order went through.',
        'approved untold' => 'the payment service approved this order, but the order script could not tell you of it: '
            . 'neither its mail nor the order spool could take the order. Its payment was approved: the order went '
            . 'through.',
        'approved unmailed' => 'the payment service approved this order, but its order mail could not be sent to you; '
            . $spooled . ' Its payment was approved: the order went through.',
        'uncharged ended' => 'this order was taken without a payment on the server (it is paid as the shopper chose), '
            . 'and the order script was ended before it had told you of it (the web server stopped it: a restart, a '
            . 'limit of time, processes or memory). The order went through.',
        'uncharged untold' => 'this order was taken without a payment on the server (it is paid as the shopper chose), '
            . 'but the order script could not tell you of it: neither its mail nor the order spool could take the '
            . 'order. The order went through.',
    ];
    $lead = $leads[isset($leads[$state]) ? $state : "$state $how"];
    $taken = $state === 'uncharged';
    if ($how === 'unmailed') {
        // It is known that its mail did not go.
    } elseif ($taken) {
        $lead .= $numbered
            ? ' Whether its order mail reached you before is not known: a mail that names the same order number is of '
                . 'this same order, to be fulfilled once.'
            : ' Whether its order mail reached you before is not known: a mail of the same shopper, items and total '
                . 'is of this same order, to be fulfilled once.';
    } elseif ($state !== 'unreadable') {
        $lead .= $numbered
            ? ' Whether its order mail reached you before is not known: a mail that names the same order number and '
                . 'payment reference is of this same payment, to be fulfilled once.'
            : ' An order mail that names the same payment reference, where you have one, is of this same payment, '
                . 'to be fulfilled once.';
    }
    $mark = $state !== 'approved' && !$taken ? 'PAYMENT UNKNOWN'
        : ($how === 'ended' ? 'ORDER SCRIPT STOPPED' : 'ORDER NOT MAILED');
    $names = kx_names_lines((string)($receipt['trans'] ?? ''), (string)($receipt['order'] ?? ''),
        (string)($receipt['kx_reference'] ?? ''));
    if ((string)($receipt['kx_amount'] ?? '') !== '') {
        $names .= 'Total = ' . kx_one_line((string)$receipt['kx_amount']) . "\n";
    }
    if ($attempt['since'] > 0) {
        $names .= ($taken ? 'Taken on ' : 'Charged from ') . date('F j, Y, g:i a', $attempt['since']) . "\n";
    }
    $text = $mark . ': ' . $lead . "\n\n" . $names;
    if ($attempt['cart'] !== '' && kx_attempt_same_cart($attempt)) {
        $text .= "\nThe order, as its checkout posted it again:\n" . kx_order_summary();
    }
    // An order the spool keeps already is not kept again.
    $kept = $attempt['kept'] || kx_spool($text, $mark . ' (' . ($state === 'unreadable' ? 'its record cannot be read'
        : ($how === 'ended' ? 'its order script was ended before it was done' : 'its order could not be told')) . ')');
    $mailed = kx_merchant_notice($mark, $text);
    kx_log(($taken ? 'order not recorded (taken without a payment): '
            : 'payment not approved (' . ($state === 'approved' ? 'approved, not recorded' : 'unknown') . '): ')
        . ($state === 'unreadable' ? 'the record of its checkout attempt cannot be read'
            : ($how === 'ended' ? 'the worker that ' . ($taken ? 'sent' : 'charged') . ' it was ended before it was reported'
                : ($how === 'unmailed' ? 'its order mail could not be sent, and the spool keeps it'
                    : 'its order could be neither mailed nor kept')))
        . ' (' . kx_names_said($names) . ')'
        . ($mailed ? '; reported to the merchant' : ($kept ? '; kept in the spool, the merchant to be mailed once mail goes'
            : '; the merchant could not be told yet')));
    $outcome = $state === 'approved' || $taken ? $state : 'unknown';
    $receipt['kx_outcome'] = $outcome;
    $receipt['kx_ok'] = $outcome !== 'unknown';
    $attempt['kept'] = $kept;
    $attempt['told'] = kx_told_by($mailed, $kept, $outcome);
    if (!$attempt['told'] && $attempt['charge'] === '') {
        // Nothing told the merchant, and nothing else marks the charge: a mark of its own has a later request try.
        $attempt['charge'] = kx_charge_mark($attempt['digest']);
        if (!@touch($attempt['charge'])) {
            $attempt['charge'] = '';
        }
    }
    kx_attempt_keep_found($attempt, $outcome, $receipt);
    $attempt['receipt'] = kx_attempt_kept($receipt);
    $attempt['stored'] = true;
}

// Settles each attempt $digests names whose lock is free (kx_attempt_settle), but $own: a charge under way holds its
// lock, and is passed by.
function kx_attempt_settle_each(array $digests, string $own): void
{
    foreach (array_unique($digests) as $digest) {
        if ($digest === $own) {
            continue;
        }
        $fp = kx_attempt_lock($digest, false);
        if (!is_resource($fp)) {
            continue;
        }
        $found = kx_attempt_blank('', $digest, '');
        $found['fp'] = $fp;
        kx_attempt_read($found);
        if ($found['problem'] === '') {
            kx_attempt_settle($found);
        }
        kx_attempt_unlock($found);
    }
}

// Reports the charges that workers now gone left unreported, other than the attempt $own: each attempt with a mark of
// a charge whose lock is free.
function kx_attempt_scan(string $own): void
{
    $names = @scandir(kx_data_path(KX_ATTEMPTS . '/' . KX_CHARGING), SCANDIR_SORT_NONE);
    $digests = [];
    foreach (is_array($names) ? $names : [] as $name) {
        if (preg_match('/^([0-9a-f]{64})(\.php)?$/', $name, $found)) {
            $digests[] = $found[1];
        }
    }
    kx_attempt_settle_each($digests, $own);
}

/**
 * Once after an upgrade (the folder's layout mark older than KX_RECORD_LAYOUT), looks through every record of the
 * attempts' folder: a build before the marks of charges left none for a charge its worker never finished, nor does a
 * record that was cut off have one, so these are reported now (kx_attempt_settle), by the first post of any shopper,
 * not only when their own key comes again. A look under way elsewhere is not started again; the mark is written once
 * the look is done.
 */
function kx_attempt_upgrade(string $own): void
{
    $path = kx_data_path(KX_LAYOUT_MARK);
    $text = (string)@file_get_contents($path);
    if (strpos($text, KX_EXIT_LINE) === 0 && (int)substr($text, strlen(KX_EXIT_LINE)) >= KX_RECORD_LAYOUT) {
        return;
    }
    $fp = @fopen($path, 'c');
    if ($fp === false || !flock($fp, LOCK_EX | LOCK_NB)) {
        if ($fp !== false) {
            fclose($fp);
        }
        return;
    }
    $names = @scandir(kx_data_path(KX_ATTEMPTS), SCANDIR_SORT_NONE);
    $digests = [];
    foreach (is_array($names) ? $names : [] as $name) {
        if (preg_match('/^([0-9a-f]{64})\.php$/', $name, $found)) {
            $digests[] = $found[1];
        }
    }
    kx_attempt_settle_each($digests, $own);
    if (!kx_write_whole($path, KX_EXIT_LINE . KX_RECORD_LAYOUT . "\n")) {
        kx_log("the mark $path of the attempts' layout cannot be written, so the next post looks through them again");
    }
    flock($fp, LOCK_UN);
    fclose($fp);
}

// The receipt an earlier post of the attempt left, for the receipt to show again.
function kx_attempt_receipt(array $attempt): array
{
    return array_intersect_key($attempt['receipt'], array_flip(KX_RECEIPT));
}

/**
 * The stored outcome of the attempt $key for the cart of digest $cart, where the data folder cannot be written: read
 * only, after a request still at it is done (its lock file is there while it is), so that a post that repeats an order
 * already charged shows its receipt and nothing else happens. The attempt holds no lock.
 */
function kx_attempt_look(string $key, string $cart): array
{
    $attempt = kx_attempt_blank($key, $key === '' ? '' : hash('sha256', $key), $cart);
    if ($key === '') {
        return $attempt;
    }
    $fp = @fopen(kx_data_path(KX_ATTEMPTS) . '/' . $attempt['digest'] . '.lock', 'r');
    if ($fp !== false) {
        flock($fp, LOCK_SH);
    }
    kx_attempt_read($attempt);
    if ($fp !== false) {
        flock($fp, LOCK_UN);
        fclose($fp);
    }
    return $attempt;
}

// Lets the next post of the attempt in; then old records are swept, the charges that ended workers left unreported
// are reported, and once after an upgrade the records an older build left are looked through.
function kx_attempt_release(array &$attempt): void
{
    if ($attempt['fp'] === false) {
        kx_spool_close();
        return;
    }
    kx_attempt_unlock($attempt);
    kx_attempt_sweep();
    kx_attempt_scan($attempt['digest']);
    kx_attempt_upgrade($attempt['digest']);
    kx_spool_close();
}

// The request id of the attempt's current charge, for the services that take one (32 characters): the same for the
// same charge, another for a new try after a decline, and for a new record of the same key.
function kx_request_id(array $attempt): string
{
    return substr(hash('sha256', 'request ' . $attempt['key'] . ' ' . $attempt['tries'] . ' ' . $attempt['born']), 0, 32);
}

// ---- The guard: nothing ends the script between a charge and its record

/**
 * Arms the guard for the steps that follow: from here on any PHP error is thrown as an exception (for the steps'
 * try blocks to catch), and should the script stop all the same (a fatal error, a time limit), the order is kept in
 * the spool marked $why, the merchant is sent a short notice, and the shopper is shown $page in place of the receipt.
 * The notice goes to the recipients that the order code puts in $kx_merchant_mail ('to', 'from', 'subject') before
 * it arms the guard. Arming again changes the texts.
 */
function kx_guard_arm(string $why, string $page): void
{
    global $kx_guard;
    if (!isset($kx_guard)) {
        register_shutdown_function('kx_guard_stopped');
    }
    if (empty($kx_guard['armed'])) {
        set_error_handler('kx_guard_error');
    }
    $kx_guard = ['armed' => true, 'why' => $why, 'page' => $page];
}

function kx_guard_disarm(): void
{
    global $kx_guard;
    if (!empty($kx_guard['armed'])) {
        restore_error_handler();
        $kx_guard['armed'] = false;
    }
}

function kx_guard_error(int $severity, string $message, string $file = '', int $line = 0): bool
{
    if (!(error_reporting() & $severity)) {
        return false; // silenced with "@": the call's result says what happened
    }
    throw new ErrorException($message, 0, $severity, $file, $line);
}

// What a step that failed leaves: the reason in the error log, and the line the receipt shows.
function kx_step_failed(Throwable $e): string
{
    kx_log('an order step failed: ' . get_class($e) . ': ' . $e->getMessage() . ' at ' . basename($e->getFile()) . ':' . $e->getLine());
    return 'The store could not finish recording your order.';
}

// The script stopped while the guard was armed: the order is numbered where the store numbers orders and it has no
// number yet, it goes to the spool, the merchant gets a short notice where its order mail did not go, and the shopper
// sees a plain page that names the order.
function kx_guard_stopped(): void
{
    global $kx_guard;
    if (empty($kx_guard['armed'])) {
        return;
    }
    $kx_guard['armed'] = false;
    restore_error_handler();
    // A script stopped by its memory or time limit gets a little more of both, to keep the order.
    @set_time_limit(30);
    @ini_set('memory_limit', (string)(memory_get_usage() + 32 * 1024 * 1024));
    $error = error_get_last();
    $cause = $error ? kx_one_line($error['message']) : 'it ended before it was done';
    kx_log('the order script stopped before the order was recorded: ' . $cause);
    try {
        kx_guard_number();
    } catch (Throwable $e) {
        kx_log('the stopped order could not be numbered: ' . $e->getMessage());
    }
    $kept = kx_spool(kx_spool_text(), $kx_guard['why'] . ' (the order script stopped before it was done)');
    // Where the order mail went before the stop, the merchant has the order: no second message tells of it.
    $mailed = !empty($GLOBALS['kx_delivered']);
    try {
        $mailed = $mailed || kx_guard_notice($cause, $kept);
    } catch (Throwable $e) {
        kx_log('the merchant could not be told of the stopped order: ' . $e->getMessage());
    }
    try {
        kx_guard_record($mailed, $kept);
    } catch (Throwable $e) {
        kx_log('the record of the stopped order could not be written: ' . $e->getMessage());
    }
    while (ob_get_level() > 0) {
        ob_end_clean();
    }
    if (!headers_sent()) {
        http_response_code(200);
        header('Content-Type: text/html; charset=utf-8');
    }
    $order = (string)($GLOBALS['order'] ?? '');
    echo "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Your order</title></head><body>\n<p><b>"
        . kx_h($kx_guard['page']) . "</b></p>\n"
        . ($order === '' ? '' : '<p>Order Number = ' . kx_h($order) . "</p>\n") . "</body></html>\n";
}

// Gives the stopped order its order number where the store numbers orders (the order code named the counter in
// $file1) and the order has none yet: an order that may have been charged is named alike by the merchant's notice,
// the spool and the shopper's page.
function kx_guard_number(): void
{
    $counter = $GLOBALS['file1'] ?? null;
    if (!is_string($counter) || $counter === '' || (string)($GLOBALS['order'] ?? '') !== '') {
        return;
    }
    $number = kx_counter_next($counter);
    if ($number !== null) {
        $GLOBALS['order'] = (string)$number;
    }
}

// The record of the checkout attempt whose script stopped, where it holds one (the order code keeps it in
// $kx_attempt): its outcome as the guard knew it (unknown while a charge may have been made), so that a post that
// repeats the attempt shows it and charges nothing; the mark of its charge goes where the merchant was told (a mail
// of it went: $mailed; or it is $kept in the spool, see kx_told_by).
function kx_guard_record(bool $mailed, bool $kept): void
{
    global $kx_guard;
    $attempt = &$GLOBALS['kx_attempt'];
    if (!is_array($attempt) || ($attempt['fp'] ?? false) === false) {
        return;
    }
    $state = $kx_guard['why'] === 'payment unknown' ? 'unknown'
        : (($GLOBALS['kx_outcome'] ?? '') === 'approved' ? 'approved' : 'uncharged');
    $receipt = array_intersect_key($GLOBALS, array_flip(KX_RECEIPT));
    $receipt['kx_outcome'] = $state;
    $receipt['kx_ok'] = $state !== 'unknown';
    kx_attempt_finish($attempt, $state, $receipt, $mailed, $kept);
    kx_attempt_unlock($attempt);
}

// Mails the merchant a notice marked $mark ("PAYMENT UNKNOWN: " before the order mail's subject) with $text, to the
// recipients that the order code puts in $kx_merchant_mail ('to', 'from', 'subject'); true when it went.
function kx_merchant_notice(string $mark, string $text): bool
{
    $mail = $GLOBALS['kx_merchant_mail'] ?? null;
    if (!is_array($mail) || trim((string)($mail['to'] ?? '')) === '') {
        kx_log("no merchant address is known to send the notice \"$mark\" to");
        return false;
    }
    $subject = $mark . ': ' . (string)($mail['subject'] ?? '');
    if (!kx_send_mail((string)$mail['to'], $subject, $text, (string)($mail['from'] ?? ''), false, true)) {
        kx_log("the notice \"$mark\" could not be mailed to the merchant");
        return false;
    }
    return true;
}

// A notice to the merchant of this order: $lead (what happened), what is known of its payment ($unknown: the service
// may have charged it; else $approved says what is known), where it is kept ($kept: in the spool), and what names it
// (its numbers, the service's reference, its total).
function kx_notice_text(string $lead, bool $unknown, string $approved, bool $kept): string
{
    $text = $lead . "\n\n"
        . ($unknown ? "The payment service may have charged it: check with the service, by the reference below, before you fulfil it.\n"
            : $approved . "\n")
        . ($kept ? "The order is kept in the order spool on the server: the file orderspool.php of the folder orderdata beside the order scripts.\n"
            : "The order could not be kept in the order spool either: its text is in the web server's error log.\n")
        . "\n" . kx_order_names();
    $amount = $GLOBALS['kx_amount'] ?? '';
    if (is_string($amount) && $amount !== '') {
        $text .= 'Total = ' . kx_one_line($amount) . "\n";
    }
    return $text;
}

// The merchant's notice of an order whose script stopped after the charge (or the order's taking) began. true when
// it was mailed.
function kx_guard_notice(string $cause, bool $kept): bool
{
    global $kx_guard;
    return kx_merchant_notice('ORDER SCRIPT STOPPED', kx_notice_text(
        'The order script stopped before it had recorded this order: ' . $cause, $kx_guard['why'] === 'payment unknown',
        'Its payment was approved, or none was to be taken: the order went through.', $kept));
}

// The merchant's notice of an order that may have been charged whose order mail did not go (a step failed, or the
// mail itself), marked as the order mail would have been. true when it was mailed.
function kx_unmailed_notice(bool $kept): bool
{
    $problems = $GLOBALS['kx_problems'] ?? [];
    $mark = (string)($GLOBALS['kx_mark'] ?? '');
    return kx_merchant_notice($mark === '' ? 'ORDER NOT MAILED' : $mark, kx_notice_text(
        'The order mail of this order could not be sent to you: ' . kx_one_line(implode(' ', is_array($problems) ? $problems : [])),
        ($GLOBALS['kx_outcome'] ?? '') !== 'approved', 'Its payment was approved: the order went through.', $kept));
}

// The payment service's reference of a charge as the mails, the receipt and the spool name it: each part that is
// known, as its label and value ("transaction 2149186775, authorization A1B2C3"), on one line of printable ASCII;
// "" when none is known. A service's values are cut to a length a reference has.
function kx_reference(array $parts): string
{
    $said = [];
    foreach ($parts as $label => $value) {
        $value = substr(trim(preg_replace('/[^\x20-\x7e]+/', ' ', (string)$value)), 0, 100);
        if ($value !== '') {
            $said[] = $label . ' ' . $value;
        }
    }
    return implode(', ', $said);
}

// The reference's line in the order's texts; "" without one.
function kx_reference_line(string $reference): string
{
    return $reference === '' ? '' : 'Payment Reference = ' . kx_one_line($reference) . "\n";
}

// The lines that name an order, those that are known: its transaction and order numbers, the service's reference.
function kx_names_lines(string $trans, string $order, string $reference): string
{
    $text = '';
    foreach (['Transaction Number' => $trans, 'Order Number' => $order] as $label => $value) {
        if ($value !== '') {
            $text .= $label . ' = ' . kx_one_line($value) . "\n";
        }
    }
    return $text . kx_reference_line($reference);
}

// Lines that name an order (kx_names_lines) on one line, for the log: "Order Number = 2, Payment Reference = ...".
function kx_names_said(string $lines): string
{
    return implode(', ', array_map('kx_one_line', preg_split('/\n+/', trim($lines))));
}

// The lines that name this order (kx_names_lines).
function kx_order_names(): string
{
    $names = [];
    foreach (['trans', 'order', 'kx_reference'] as $name) {
        $value = $GLOBALS[$name] ?? '';
        $names[] = is_scalar($value) ? (string)$value : '';
    }
    return kx_names_lines(...$names);
}

// What the spool keeps of this order: the merchant's encrypted copy where one was made (it alone holds the card
// number), else the order mail's text, else the order as posted, each with the card lines encrypted on their own
// where GnuPG mail made them. The order mail's text names the order itself; the others follow the lines that do.
function kx_spool_text(): string
{
    if (isset($GLOBALS['kx_secret_copy']) && is_string($GLOBALS['kx_secret_copy']) && $GLOBALS['kx_secret_copy'] !== '') {
        return kx_order_names() . $GLOBALS['kx_secret_copy'];
    }
    $body = $GLOBALS['my_body'] ?? '';
    return (is_string($body) && $body !== '' ? $body : kx_order_names() . kx_order_summary()) . kx_sealed_card_text();
}

// The card lines that GnuPG mail encrypted before the charge, with a line that says what they are; "" without them.
function kx_sealed_card_text(): string
{
    $sealed = $GLOBALS['kx_card_sealed'] ?? null;
    return is_string($sealed) && $sealed !== '' ? "\nThe card, encrypted to the merchant's key:\n" . $sealed : '';
}

// The order as posted, for the spool when the order mail's text was not made: the items, the amount and every field
// as typed, the card as its last four digits and never its security code.
function kx_order_summary(): string
{
    $text = 'Order received ' . date('F j, Y, g:i a') . "\n";
    foreach (kx_read_items() as $item) {
        $text .= 'Product ' . kx_one_line($item['n'] . ' ' . strip_tags($item['d'])) . ' @ cost ' . kx_one_line($item['c'])
            . ' with ' . kx_one_line($item['q']) . " ordered\n";
    }
    foreach ($_POST as $name => $value) {
        if (is_string($value) && !preg_match('/^(CC(number|pass)|kx_attempt)$/', (string)$name)) {
            $text .= $name . ': ' . kx_one_line($value) . "\n";
        }
    }
    return $text . 'CCnumber: ' . kx_last_four(kx_posted('CCnumber')) . "\n";
}

// Why the outcome of a charge whose request went out and brought no answer is not known, for the log.
const KX_NO_ANSWER = 'no answer came after the request went out (a time-out, a broken connection or an error of the '
    . 'service\'s server)';

// The outcome of a charge whose call brought no answer that could be read: unknown when the request may have
// reached the service, declined (nothing was charged) when no connection was made.
function kx_no_answer(array $call, string &$status): string
{
    if ($call['sent']) {
        return 'unknown';
    }
    $status = 'Error: The payment service could not be reached. Nothing was charged; please try again later.';
    return 'declined';
}

// Where a service says what it approved ($paid: 'amount' and 'currency', each "" where the reply does not carry it),
// why that is not the order's ($amount in $currency); "" when it is, or the reply does not say.
function kx_amount_differs(array $paid, string $amount, string $currency): string
{
    $approved = kx_cents((string)($paid['amount'] ?? ''));
    $approvedCurrency = strtoupper(trim((string)($paid['currency'] ?? '')));
    $other = (trim((string)($paid['amount'] ?? '')) !== '' && $approved !== kx_cents($amount))
        || ($approvedCurrency !== '' && $currency !== '' && $approvedCurrency !== strtoupper($currency));
    if (!$other) {
        return '';
    }
    return 'the payment service approved ' . kx_one_line(trim(($paid['amount'] ?? '') . ' ' . ($paid['currency'] ?? '')))
        . ' for this order of ' . trim($amount . ' ' . $currency) . '.';
}

// ---- The shopper's cart

// Erases the cart cookie $name and its numbered chunks under the cart's one path, and the key of its checkout attempt
// with them: the next cart is a new attempt.
function kx_erase_cart(string $name, string $path, int $chunks): void
{
    if (headers_sent()) {
        return;
    }
    for ($k = 0; $k < $chunks; $k++) {
        setcookie($name . ($k === 0 ? '' : (string)$k), '', ['expires' => 1, 'path' => $path]);
    }
    kx_drop_attempt_key($name, $path);
}

// Drops the key cookie of the checkout attempt of the cart kept in the cookie $name under $path: the checkout page
// makes a new key when it loads next. A key cookie that another host of the domain planted for the whole domain, or
// for a path of its choice, goes as well: the plain cookie is dropped for this host and for each domain above it, at
// the cart's path and at each path above the script's folder (the pages beside it see those), and the "__Host-"
// cookie for the host.
function kx_drop_attempt_key(string $name, string $path, array $pages = []): void
{
    if (headers_sent()) {
        return;
    }
    $host = strtolower(preg_replace('/:\d+$/', '', (string)($_SERVER['HTTP_HOST'] ?? '')));
    $domains = [''];
    if ($host !== '' && filter_var(trim($host, '[]'), FILTER_VALIDATE_IP) === false) {
        $labels = explode('.', trim($host, '.'));
        for ($k = 0; $k + 1 < count($labels); $k++) {
            $domains[] = implode('.', array_slice($labels, $k));
        }
    }
    $paths = [$path => true, '/' => true];
    $folder = '';
    foreach (array_filter(explode('/', dirname((string)($_SERVER['SCRIPT_NAME'] ?? '/')))) as $part) {
        $folder .= '/' . $part;
        $paths[$folder] = $paths[$folder . '/'] = true;
    }
    // A sibling can plant the key for one of the store's pages alone, a path whose cookies never reach the order
    // script: the drop goes to those pages too.
    foreach ($pages as $page) {
        $paths[$folder . '/' . (string)$page] = true;
    }
    foreach ($domains as $domain) {
        foreach (array_keys($paths) as $at) {
            setcookie(kx_attempt_cookie($name), '', ['expires' => 1, 'path' => (string)$at, 'domain' => $domain,
                'samesite' => 'Lax']);
        }
    }
    // (Sent whatever scheme PHP was told of: a TLS front may not say, and a browser takes the drop over https only.)
    setcookie(kx_attempt_cookie($name, true), '', ['expires' => 1, 'path' => '/', 'secure' => true, 'samesite' => 'Lax']);
}

// ---- Counters and the spool

// The number a counter's text holds: on the line after the one that exits, or (as an older build kept it) alone.
function kx_counter_value(string $text): int
{
    return (int)trim(strpos($text, KX_EXIT_LINE) === 0 ? substr($text, strlen(KX_EXIT_LINE)) : $text);
}

/**
 * Advances the counter kept in $file of the data folder and returns the new number; null when the file cannot be
 * read and written. The file is locked from its read to its write, so two orders never share a number, and its
 * number stands on the line after the one that exits, so the web server never shows it. A missing counter starts
 * from its seed (KX_COUNTER_SEEDS), or from where an older build's counter beside the order scripts stands (the same
 * name, or a ".dat" file with a bare number, which the web server served); that one is only read, and removed where
 * PHP may.
 */
function kx_counter_next(string $file): ?int
{
    $path = kx_data_path($file);
    $fp = @fopen($path, 'c+');
    if ($fp === false) {
        $error = error_get_last();
        kx_log("the counter $path cannot be opened" . ($error ? ': ' . kx_one_line($error['message']) : ''));
        return null;
    }
    $number = null;
    if (flock($fp, LOCK_EX)) {
        $text = (string)stream_get_contents($fp);
        $older = [];
        if (trim($text) === '') {
            $current = KX_COUNTER_SEEDS[$file] ?? 0;
            foreach ([__DIR__ . '/' . $file, __DIR__ . '/' . basename($file, '.php') . '.dat'] as $old) {
                if (is_file($old) && is_readable($old)) {
                    $current = max($current, kx_counter_value((string)@file_get_contents($old)));
                    $older[] = $old;
                }
            }
        } else {
            $current = kx_counter_value($text);
        }
        $next = $current + 1;
        $record = KX_EXIT_LINE . $next . "\n";
        // Written over the old number, which is never longer, and cut after it: a full disk cannot leave it empty.
        if (rewind($fp) && @fwrite($fp, $record) === strlen($record) && @ftruncate($fp, strlen($record)) && @fflush($fp)) {
            $number = $next;
            foreach ($older as $old) {
                if (!@unlink($old)) {
                    kx_log("the older counter $old is no longer used (the count goes on in $path), and the web server "
                        . 'shows it to anyone who asks for it: delete it from the server');
                }
            }
        }
        flock($fp, LOCK_UN);
    }
    fclose($fp);
    if ($number === null) {
        kx_log("the counter $path cannot be advanced");
    }
    return $number;
}

// The order spool this request opened before an order under way (kx_spool_open): its handle, and whether this
// request made the file.
function &kx_spool_kept(): array
{
    static $kept = ['fp' => false, 'made' => false];
    return $kept;
}

// Opens the order spool before a payment service is called or an order taken without a charge is mailed, making it
// where it is missing, and keeps it open for kx_spool: a handle open for writing stays writable where the modes of the
// spool or of the data folder are reset meanwhile, so that what comes of the order can still be kept.
function kx_spool_open(): void
{
    $kept = &kx_spool_kept();
    if ($kept['fp'] !== false) {
        return;
    }
    $path = kx_data_path(KX_SPOOL);
    $made = !file_exists($path);
    // Closed on exec: a program the request runs never holds it.
    $fp = @fopen($path, 'c+e');
    if ($fp === false) {
        $error = error_get_last();
        kx_log("the order spool $path cannot be opened" . ($error ? ': ' . kx_one_line($error['message']) : ''));
        return;
    }
    $kept = ['fp' => $fp, 'made' => $made];
}

// Lets go of the order spool that kx_spool_open kept, and removes the file it made where nothing was kept in it, so
// that a spool is there only where it holds an order. The check is made under the spool's lock; a request that opened
// the file meanwhile finds it gone once it holds the lock, and opens it anew (kx_spool).
function kx_spool_close(): void
{
    $kept = &kx_spool_kept();
    if ($kept['fp'] === false) {
        return;
    }
    if ($kept['made'] && flock($kept['fp'], LOCK_EX)) {
        $stat = fstat($kept['fp']);
        if ($stat !== false && (int)$stat['size'] === 0) {
            @unlink(kx_data_path(KX_SPOOL));
        }
        flock($kept['fp'], LOCK_UN);
    }
    fclose($kept['fp']);
    $kept = ['fp' => false, 'made' => false];
}

// The order spool, locked: the handle kx_spool_open kept while it is still the file of that name, else the file
// opened (and made where it is missing); false when it cannot be opened.
function kx_spool_locked()
{
    $path = kx_data_path(KX_SPOOL);
    $kept = &kx_spool_kept();
    for ($tries = 0; $tries < 5; $tries++) {
        $fp = $kept['fp'] !== false ? $kept['fp'] : @fopen($path, 'c+e');
        if ($fp === false) {
            return false;
        }
        if (!flock($fp, LOCK_EX)) {
            if ($fp !== $kept['fp']) {
                fclose($fp);
            }
            return false;
        }
        if (kx_still_named($fp, $path)) {
            return $fp;
        }
        // Removed by the request that made it, empty, while this one waited for its lock.
        flock($fp, LOCK_UN);
        fclose($fp);
        if ($kept['fp'] === $fp) {
            $kept = ['fp' => false, 'made' => false];
        }
    }
    return false;
}

// Keeps an order's text in the spool file of the data folder, which exits before reading any of it when requested;
// false when it cannot be written. An entry is added whole or not at all: one cut short (a full disk) is taken back,
// room is made by removing records of attempts that may give way, and it is written once more.
function kx_spool(string $text, string $why): bool
{
    $path = kx_data_path(KX_SPOOL);
    kx_data_folder(kx_data_path());
    $fp = kx_spool_locked();
    if ($fp === false) {
        kx_log("the order spool $path cannot be opened; order kept in this log: " . $text);
        return false;
    }
    $stat = fstat($fp);
    $size = $stat === false ? 0 : (int)$stat['size'];
    $record = ($size === 0 ? KX_EXIT_LINE : '') . "\n==== " . date('Y-m-d H:i:s') . ' ' . kx_one_line($why) . "\n"
        . $text . "\n";
    $ok = false;
    for ($try = 0; !$ok && $try < 2; $try++) {
        $ok = @fseek($fp, $size) === 0 && @fwrite($fp, $record) === strlen($record) && @fflush($fp);
        if (!$ok) {
            @ftruncate($fp, $size);
            if (kx_attempt_make_room(true) === 0) {
                break;
            }
        }
    }
    flock($fp, LOCK_UN);
    if ($fp !== kx_spool_kept()['fp']) {
        fclose($fp);
    }
    if (!$ok) {
        kx_log("the order spool $path cannot be written; order kept in this log: " . $text);
    }
    return $ok;
}

// ---- Mail

// Sends one mail. $to: the shopper's one address, or with $merchant the merchant's recipients. $from: one address,
// bare or with a name; no From line when it is none. $attach: the text also goes as the attachment "order.txt".
function kx_send_mail(string $to, string $subject, string $body, string $from, bool $attach, bool $merchant = false): bool
{
    $to = $merchant ? kx_mail_recipients($to) : kx_mail_address($to);
    if ($to === '') {
        return false;
    }
    $headers = [];
    $sender = strpos($from, ',') === false ? kx_mail_recipients($from) : '';
    if ($sender !== '') {
        $headers[] = 'From: ' . $sender;
    }
    $headers[] = 'X-Priority: 3 (normal)';
    $headers[] = 'X-Mailer: phpfromKVRDesign';
    $headers[] = 'MIME-Version: 1.0';
    // A line longer than mail may carry (a scrambled order is one line) goes quoted-printable, which keeps it whole.
    $long = preg_match('/[^\r\n]{999}/', $body) === 1;
    $encoding = $long ? 'quoted-printable' : '8bit';
    $text = $long ? quoted_printable_encode($body) : $body;
    if ($attach) {
        $bound = '==' . md5(uniqid((string)mt_rand(), true)) . '==';
        $headers[] = 'Content-Type: multipart/mixed; boundary="' . $bound . '"';
        $message = "This is a multi-part message in MIME format.\n\n"
            . "--$bound\nContent-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: $encoding\n\n"
            . $text . "\n"
            . "--$bound\nContent-Type: application/octet-stream; name=\"order.txt\"\n"
            . "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename=\"order.txt\"\n\n"
            . chunk_split(base64_encode($body), 76, "\n")
            . "\n--$bound--\n";
    } else {
        $headers[] = 'Content-Type: text/plain; charset="utf-8"';
        $headers[] = 'Content-Transfer-Encoding: ' . $encoding;
        $message = $text;
    }
    $sent = mail($to, kx_header_text($subject), $message, implode("\r\n", $headers));
    kx_mail_went($sent);
    return $sent;
}

// The hourly counts: kx_within_hour.
/*@code:HOUR_COUNTS@*/

// Sends the shopper's copy of an order that passed the check, to its billing address only; a copy larger than the
// most, past the hour's counts, or whose counts cannot be kept, is not sent. true when the copy went, or when there
// was no address to send it to.
function kx_send_copy(string $subject, string $body, string $from): bool
{
    $address = kx_mail_address(kx_posted('BEmail'));
    if ($address === '') {
        return true;
    }
    if (strlen($body) > KX_COPY_MOST_BYTES) {
        kx_log('the shopper\'s copy is larger than a copy may be, so it is not sent');
        return false;
    }
    // Counted by recipient and, for orders taken without a charge, for the whole store; never by the client's
    // address, which many honest shoppers share behind one carrier, office or proxy.
    $limits = ['to ' . strtolower($address) => KX_COPIES_PER_ADDRESS];
    if (($GLOBALS['kx_outcome'] ?? '') !== 'approved') {
        $limits['unpaid orders'] = KX_UNPAID_COPIES_PER_STORE;
    }
    $counts = kx_data_path(KX_COPY_COUNTS);
    $within = kx_within_hour($counts, $limits);
    if ($within === null) {
        kx_log("the shopper's copy is not sent: the counts of the shoppers' copies cannot be kept in $counts");
        return false;
    }
    if (!$within) {
        $recipient = array_slice($limits, 0, 1, true);
        kx_log(kx_within_hour($counts, $recipient, false) === false
            ? "the shopper's copy is not sent: its address had " . KX_COPIES_PER_ADDRESS . ' copies within the hour'
            : "the shopper's copy is not sent: the store sent " . KX_UNPAID_COPIES_PER_STORE
                . ' copies of orders taken without a charge within the hour');
        return false;
    }
    return kx_send_mail($address, $subject, $body, $from, false);
}

// ---- The order mail's text

// Text the shopper typed, as the order mail quotes it: the label on a line of its own (no line for no label), then each
// line of the text after "> ", control characters made blanks. So no typed text can pass for a line of the store's.
function kx_quoted(string $label, string $text): string
{
    $out = rtrim($label) === '' ? '' : rtrim($label) . "\n";
    $text = trim(str_replace(["\r\n", "\r"], "\n", $text), "\n");
    if ($text === '') {
        return $out;
    }
    foreach (explode("\n", $text) as $line) {
        $out .= rtrim('> ' . preg_replace('/[\x00-\x1f\x7f]+/', ' ', $line)) . "\n";
    }
    return $out;
}

// A posted field on a line of its own behind its label.
function kx_mail_field(string $label, string $field): string
{
    return $label . '= ' . kx_one_line(kx_posted($field)) . "\n";
}

// The character that the numeric character reference of $value stands for, as browsers read it (UTF-8): U+FFFD for
// 0, a surrogate or a number past U+10FFFF, the Windows-1252 character for 0x80 to 0x9F.
function kx_numeric_reference(int $value): string
{
    static $windows1252 = [0x80 => 0x20AC, 0x82 => 0x201A, 0x83 => 0x0192, 0x84 => 0x201E, 0x85 => 0x2026,
        0x86 => 0x2020, 0x87 => 0x2021, 0x88 => 0x02C6, 0x89 => 0x2030, 0x8A => 0x0160, 0x8B => 0x2039,
        0x8C => 0x0152, 0x8E => 0x017D, 0x91 => 0x2018, 0x92 => 0x2019, 0x93 => 0x201C, 0x94 => 0x201D,
        0x95 => 0x2022, 0x96 => 0x2013, 0x97 => 0x2014, 0x98 => 0x02DC, 0x99 => 0x2122, 0x9A => 0x0161,
        0x9B => 0x203A, 0x9C => 0x0153, 0x9E => 0x017E, 0x9F => 0x0178];
    if ($value === 0 || $value > 0x10FFFF || ($value >= 0xD800 && $value <= 0xDFFF)) {
        $value = 0xFFFD;
    }
    $c = $windows1252[$value] ?? $value;
    if ($c < 0x80) {
        return chr($c);
    }
    if ($c < 0x800) {
        return chr(0xC0 | $c >> 6) . chr(0x80 | $c & 0x3F);
    }
    if ($c < 0x10000) {
        return chr(0xE0 | $c >> 12) . chr(0x80 | $c >> 6 & 0x3F) . chr(0x80 | $c & 0x3F);
    }
    return chr(0xF0 | $c >> 18) . chr(0x80 | $c >> 12 & 0x3F) . chr(0x80 | $c >> 6 & 0x3F) . chr(0x80 | $c & 0x3F);
}

// A text with its character references read as a browser reads the text of a page (the build's reading of a name):
// "&name;" by HTML's list of names, an older name without its ";" too (the longest the letters after "&" begin with),
// "&#36;" and "&#x24;" with or without their ";". What is no reference stays as it stands.
function kx_text_references(string $text): string
{
    if (strpos($text, '&') === false) {
        return $text;
    }
    return preg_replace_callback('/&(?:#[xX]([0-9A-Fa-f]+);?|#([0-9]+);?|([A-Za-z0-9]+)(;?))/', function (array $m): string {
        if (($m[1] ?? '') !== '' || ($m[2] ?? '') !== '') {
            $digits = ltrim($m[1] !== '' ? $m[1] : $m[2], '0');
            $value = strlen($digits) > 7 ? 0x110000 : ($m[1] !== '' ? hexdec($digits === '' ? '0' : $digits) : (int)$digits);
            return kx_numeric_reference((int)min($value, 0x110000));
        }
        $run = $m[3];
        if ($m[4] === ';') {
            $named = html_entity_decode("&$run;", ENT_QUOTES | ENT_HTML5, 'UTF-8');
            if ($named !== "&$run;") {
                return $named;
            }
        }
        for ($length = min(strlen($run), 6); $length >= 2; $length--) {
            $prefix = substr($run, 0, $length);
            if (strpos(' ' . '@php:BARE_REFERENCES@' . ' ', " $prefix ") !== false) {
                return html_entity_decode("&$prefix;", ENT_QUOTES | ENT_HTML5, 'UTF-8') . substr($m[0], $length + 1);
            }
        }
        return $m[0];
    }, $text) ?? $text;
}

// The text of a name as the shopper reads it on the index page and the cart pages (their cartPlainText): without the
// cart's picture in front and without its scripts and style sheets, a tag of a block (a paragraph, a line break) read
// as a blank and every other tag as nothing, the character references read as the page reads them, each run of blanks
// one blank, none at either end.
function kx_plain_name(string $text): string
{
    $text = preg_replace('#' . '@php:CART_PICTURE@' . '#i', '', $text) ?? $text;
    $text = preg_replace('#' . '@php:HIDDEN_ELEMENT@' . '#i', '', $text) ?? $text;
    $text = preg_replace('#' . '@php:BLOCK_TAG@' . '#i', ' ', $text) ?? $text;
    $text = preg_replace('#' . '@php:MARKUP_TAG@' . '#', '', $text) ?? $text;
    return trim(preg_replace('/[ \t\n\x0B\f\r]+/', ' ', kx_text_references($text)) ?? $text, ' ');
}

// The one text of an item of the order ($line of kx_check_order) that leaves the store, in the mail, the receipt, the
// order database and the payment service's item name alike: its name as the store's rules give it (the build wrote it
// as the cart pages show it), or, where the rules name no item (an older build's), the posted description read so.
function kx_item_name(array $line): string
{
    return kx_one_line($line['name'] !== '' ? $line['name'] : kx_plain_name($line['posted']));
}

// An item's line on the receipt and in the order database: its number and name, its price as the mail writes it and
// its quantity.
function kx_item_line(array $line): string
{
    return 'Product ' . kx_one_line($line['number']) . ' ' . kx_item_name($line) . ' @ cost ' . kx_money($line['cost'])
        . ' with ' . $line['quantity'] . ' ordered';
}

// The order's lines as kx_check_order made them ($check of it), by slot; for a repeated attempt, whose record keeps
// only the total, made again from the posted items ($items of kx_read_items, the first post's, as their cart digest
// matched) and the store's rules as they stand.
function kx_order_lines(array $items, array $check): array
{
    if (isset($check['lines'])) {
        return $check['lines'];
    }
    $problem = '';
    $priced = kx_price_rules($problem);
    $known = $priced === null ? [] : $priced['items'];
    $adhoc = kx_adhoc_items();
    $lines = [];
    foreach ($items as $slot => $item) {
        $rule = $known[$item['n']] ?? ($adhoc[$item['n']] ?? []);
        $cost = !empty($rule['typed']) || !isset($rule['cost']) ? kx_cents($item['c'])
            : kx_decimal_cents(kx_decimal((string)$rule['cost']));
        $lines[$slot] = ['number' => $item['n'], 'name' => (string)($rule['name'] ?? ''), 'cost' => (int)$cost,
            'quantity' => (int)$item['q'], 'typed' => !empty($rule['typed']), 'comment' => $item['f'],
            'posted' => $item['d']];
    }
    return $lines;
}

// The order's items as the server worked them out ($check of kx_check_order): each by the store's item number and
// name and the store's price, with the quantity; the shopper's note to an item quoted below it. An item the rules
// give no name (rules of an older build) shows its number, with the posted description quoted. $texts: the mail's
// labels ('item', 'cost', 'quantity', 'ordered'), 'number' (the number goes before the name) and 'comments' (the
// items' notes are mailed).
function kx_mail_items(array $check, array $texts): string
{
    $body = '';
    foreach ($check['lines'] as $line) {
        $named = $line['name'] !== '';
        $title = $named ? ($texts['number'] ? $line['number'] . ' ' . $line['name'] : $line['name']) : $line['number'];
        $body .= $texts['item'] . kx_one_line($title) . $texts['cost'] . kx_money($line['cost']) . $texts['quantity']
            . $line['quantity'] . $texts['ordered'] . ($line['typed'] ? ' (price typed by the shopper)' : '') . "\n";
        if (!$named) {
            $body .= kx_quoted('', kx_plain_name($line['posted']));
        }
        if ($texts['comments']) {
            $body .= kx_quoted('', $line['comment']);
        }
    }
    return $body;
}

// The order's amounts, each on its line behind its label, in the order of $labels (figure => label): the goods, the
// fee, the discount (taken off, named by its coupon code where a coupon gave it; no line when nothing was taken off),
// the tax, the shipping, the total. The lines add up to the total.
function kx_mail_amounts(array $check, array $labels): string
{
    $body = '';
    foreach ($labels as $figure => $label) {
        $cents = $check[$figure];
        if ($figure === 'discount') {
            if ($cents === 0) {
                continue;
            }
            $cents = -$cents;
            if ($check['coupon'] !== '') {
                $label = 'Coupon ' . kx_one_line($check['coupon']);
            }
        }
        $body .= $label . '= ' . kx_money($cents) . "\n";
    }
    return $body;
}

// ---- Printing

// Hands the text to the print command; false when the command cannot be run or reports a failure.
function kx_print(string $command, string $text): bool
{
    $pipe = @popen(escapeshellarg($command), 'w');
    if ($pipe === false) {
        return false;
    }
    $written = fwrite($pipe, $text);
    return pclose($pipe) === 0 && $written === strlen($text);
}

// ---- Secure mail

// The longest an encrypting program may take, in seconds.
const KX_ENCRYPT_SECONDS = 30;

/**
 * Runs an encrypting program without a shell as a filter: $input goes to its standard input and the armoured text
 * comes from its standard output, so no file ever holds the plain text, not even for a moment (a worker killed or
 * stopped by a limit leaves nothing behind). Its standard error is read too, for the log. The input is written while
 * the output is read, so neither pipe can fill and block the other, and a program that takes longer than
 * KX_ENCRYPT_SECONDS is stopped. null when it failed or wrote no armoured text.
 */
function kx_run_encrypter(array $command, array $env, string $input): ?string
{
    $process = @proc_open($command, [0 => ['pipe', 'r'], 1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null, $env);
    if (!is_resource($process)) {
        kx_log('the encrypting program cannot be started: ' . basename((string)($command[0] ?? '')));
        return null;
    }
    foreach ($pipes as $pipe) {
        stream_set_blocking($pipe, false);
    }
    $said = ['1' => '', '2' => ''];
    $open = ['1' => $pipes[1], '2' => $pipes[2]];
    $written = 0;
    $writing = true;
    $failed = '';
    $deadline = microtime(true) + KX_ENCRYPT_SECONDS;
    if ($input === '') {
        fclose($pipes[0]);
        $writing = false;
    }
    while ($open !== [] || $writing) {
        $left = $deadline - microtime(true);
        if ($left <= 0) {
            $failed = 'it took longer than ' . KX_ENCRYPT_SECONDS . ' seconds';
            break;
        }
        $read = array_values($open);
        $write = $writing ? [$pipes[0]] : [];
        $except = null;
        $ready = @stream_select($read, $write, $except, (int)$left, (int)(($left - floor($left)) * 1000000));
        if ($ready === false) {
            $failed = 'its pipes could not be watched';
            break;
        }
        if ($write !== []) {
            $count = @fwrite($pipes[0], substr($input, $written, 65536));
            if ($count === false) {
                // The program closed its input before it read all of it; what it says tells why.
                fclose($pipes[0]);
                $writing = false;
                $failed = 'it did not read all of the text';
            } else {
                $written += $count;
                if ($written >= strlen($input)) {
                    fclose($pipes[0]);
                    $writing = false;
                }
            }
        }
        foreach ($read as $stream) {
            $which = array_search($stream, $open, true);
            $chunk = fread($stream, 65536);
            if (is_string($chunk) && $chunk !== '') {
                $said[$which] .= $chunk;
            } elseif (feof($stream)) {
                fclose($stream);
                unset($open[$which]);
            }
        }
    }
    if ($writing) {
        fclose($pipes[0]);
    }
    foreach ($open as $stream) {
        fclose($stream);
    }
    if ($failed !== '' && ($status = proc_get_status($process)) && $status['running']) {
        proc_terminate($process, 9);
    }
    $code = proc_close($process);
    if ($failed === '' && $code === 0 && strpos($said['1'], '-----BEGIN PGP MESSAGE-----') !== false) {
        return $said['1'];
    }
    kx_log('the order could not be encrypted (' . ($failed !== '' ? $failed : "exit $code") . '): ' . substr($said['2'], 0, 2000));
    return null;
}

function kx_gpg_encrypt(string $program, string $home, string $recipient, string $text): ?string
{
    $env = getenv();
    $env['GNUPGHOME'] = $home;
    // The merchant's key is looked up in the local key ring only, and gpg starts no agent or key server helper that
    // would stay behind: encrypting to a public key needs neither.
    return kx_run_encrypter([$program, '--batch', '--yes', '--no-tty', '--quiet', '--no-autostart',
        '--auto-key-locate', 'clear,local', '--no-auto-key-retrieve', '--trust-model', 'always',
        '--armor', '--encrypt', '--recipient', $recipient, '--output', '-'], $env, $text);
}

// PGP's encrypting program in its filter mode ("-f": the text from its standard input, the armoured text to its
// standard output).
function kx_pgp_encrypt(string $program, string $home, string $recipient, string $text): ?string
{
    $env = getenv();
    $env['PGPPATH'] = $home;
    return kx_run_encrypter([$program, '-r', $recipient, '-a', '-f'], $env, $text);
}

// ---- Payment services

// Posts $body to an https address with the peer's certificate and host name verified, no redirect followed and both
// time limits set. The answer: 'reply', the reply's body (null when the call failed: no answer, refused, an HTTP
// error, a time-out), and 'sent', false only when the request cannot have reached the service (no connection was
// made), so that a call that failed after its request went out is never taken for a charge not made.
function kx_https_call(string $url, string $body, array $headers = []): array
{
    if (!preg_match('~^https://~i', $url) || !function_exists('curl_init')) {
        kx_log('payment service address refused or curl missing: ' . $url);
        return ['reply' => null, 'sent' => false];
    }
    $ch = curl_init($url);
    curl_setopt_array($ch, [
        CURLOPT_POST => true,
        CURLOPT_POSTFIELDS => $body,
        CURLOPT_RETURNTRANSFER => true,
        CURLOPT_HEADER => false,
        CURLOPT_FOLLOWLOCATION => false,
        CURLOPT_SSL_VERIFYPEER => true,
        CURLOPT_SSL_VERIFYHOST => 2,
        CURLOPT_PROTOCOLS => CURLPROTO_HTTPS,
        CURLOPT_CONNECTTIMEOUT => KX_CONNECT_SECONDS,
        CURLOPT_TIMEOUT => KX_TOTAL_SECONDS,
        CURLOPT_HTTPHEADER => $headers,
    ]);
    $reply = curl_exec($ch);
    $code = (int)curl_getinfo($ch, CURLINFO_RESPONSE_CODE);
    // The request's bytes that went out: none when the connection or its TLS handshake failed.
    $sent = (int)curl_getinfo($ch, CURLINFO_REQUEST_SIZE) > 0;
    $error = curl_error($ch);
    curl_close($ch);
    if (!is_string($reply) || $code < 200 || $code > 299) {
        kx_log("payment service call failed: $error (HTTP $code)" . ($sent ? ' after the request went out' : ''));
        return ['reply' => null, 'sent' => $sent];
    }
    return ['reply' => $reply, 'sent' => true];
}

// The same call through the curl program at $curl (no shell; the body goes to its standard input), with the same
// limits. Its exit codes tell a connection never made (no host, refused, TLS) from a failure after the request.
function kx_curl_program_call(string $curl, string $url, string $body): array
{
    if (!preg_match('~^https://~i', $url) || !is_file($curl) || !is_executable($curl)) {
        kx_log('payment service address refused or the curl program is missing');
        return ['reply' => null, 'sent' => false];
    }
    $command = [$curl, '-sS', '--fail', '--proto', '=https', '--max-redirs', '0',
        '--connect-timeout', (string)KX_CONNECT_SECONDS, '--max-time', (string)KX_TOTAL_SECONDS,
        '--data-binary', '@-', $url];
    $process = @proc_open($command, [0 => ['pipe', 'r'], 1 => ['pipe', 'w'], 2 => ['file', '/dev/null', 'w']], $pipes);
    if (!is_resource($process)) {
        return ['reply' => null, 'sent' => false];
    }
    fwrite($pipes[0], $body);
    fclose($pipes[0]);
    $reply = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    $code = proc_close($process);
    if ($code !== 0 || !is_string($reply)) {
        // 1 to 7: no such protocol, a malformed address, no host, no connection; 35 to 91: the TLS handshake or the
        // certificate failed.
        $unsent = in_array($code, [1, 2, 3, 5, 6, 7, 35, 51, 53, 54, 58, 59, 60, 64, 66, 77, 80, 83, 90, 91], true);
        kx_log("payment service call through the curl program failed (exit $code)");
        return ['reply' => null, 'sent' => !$unsent];
    }
    return ['reply' => $reply, 'sent' => true];
}

// The lines of a reply, without their line ends (an empty list for no reply).
function kx_reply_lines(?string $reply): array
{
    return $reply === null || $reply === '' ? [] : preg_split('/\r\n|\r|\n/', rtrim($reply, "\r\n"));
}

// The fields of a reply line that a service was asked to write with each field between $encapsulation characters and
// $delimiter between them: a field may then hold the delimiter (a description with a comma) without shifting the
// fields after it. null when the line is not written so.
function kx_encapsulated_fields(string $line, string $delimiter, string $encapsulation): ?array
{
    $line = trim($line, "\r\n");
    if (strlen($line) < 2 || $line[0] !== $encapsulation || substr($line, -1) !== $encapsulation) {
        return null;
    }
    return explode($encapsulation . $delimiter . $encapsulation, substr($line, 1, -1));
}

// The invoice number sent with the attempt's current charge to the services that file a payment under one: nine
// digits made from its request id, the same for the same charge, so the merchant finds the charge by the number the
// mail names, even when the service gave no answer.
function kx_invoice_number(array $attempt): string
{
    return sprintf('%09d', hexdec(substr(kx_request_id($attempt), 0, 12)) % 1000000000);
}

// Name-value pairs in the form of the Payflow service: NAME=value joined by "&"; a name may carry the value's
// length in brackets (NAME[5]=a&b=c), so that a value can hold "&" and "=".
function kx_nvp_build(array $fields): string
{
    $pairs = [];
    foreach ($fields as $name => $value) {
        $value = (string)$value;
        $pairs[] = (strpbrk($value, '&="') === false ? $name : $name . '[' . strlen($value) . ']') . '=' . $value;
    }
    return implode('&', $pairs);
}

function kx_nvp_parse(string $reply): array
{
    $fields = [];
    $at = 0;
    $length = strlen($reply);
    while ($at < $length) {
        $equals = strpos($reply, '=', $at);
        if ($equals === false) {
            break;
        }
        $name = substr($reply, $at, $equals - $at);
        if (preg_match('/^(.*)\[(\d+)\]$/', $name, $m)) {
            $name = $m[1];
            $value = substr($reply, $equals + 1, (int)$m[2]);
            $at = $equals + 1 + (int)$m[2] + 1;
        } else {
            $end = strpos($reply, '&', $equals + 1);
            $end = $end === false ? $length : $end;
            $value = substr($reply, $equals + 1, $end - $equals - 1);
            $at = $end + 1;
        }
        $fields[trim($name)] = rtrim($value, "\r\n");
    }
    return $fields;
}

// A request or reply for the error log: passwords and card numbers masked.
function kx_masked_fields(array $fields): string
{
    $shown = [];
    foreach ($fields as $name => $value) {
        $value = (string)$value;
        if (preg_match('/^(PWD|PIN|MERCHANT_PIN|X_TRAN_KEY|CVV2|CCPASS|CSC)$/i', (string)$name)) {
            $value = 'XXXX';
        } elseif (preg_match('/^(ACCT|CARDNUM|CC_NUMBER|X_CARD_NUM)$/i', (string)$name)) {
            $value = kx_last_four($value);
        }
        $shown[] = $name . '=' . $value;
    }
    return implode(' ', $shown);
}

// The service's address: a bare host (and port) becomes an https address.
function kx_service_url(string $address): string
{
    $address = trim($address);
    return preg_match('~^[a-z][a-z0-9+.-]*://~i', $address) ? $address : 'https://' . $address . '/';
}

// ---- The order database

// Where a database host setting points: "host", "host:port", "host:/path/of/socket" or a socket path.
function kx_db_address(string $host): array
{
    $host = trim($host);
    if ($host !== '' && $host[0] === '/') {
        return ['localhost', null, $host];
    }
    $port = null;
    $socket = null;
    $colon = strpos($host, ':');
    if ($colon !== false) {
        $rest = substr($host, $colon + 1);
        $host = substr($host, 0, $colon);
        if (preg_match('/^\d+$/', $rest)) {
            $port = (int)$rest;
        } elseif ($rest !== '') {
            $socket = $rest;
        }
    }
    return [$host === '' ? 'localhost' : $host, $port, $socket];
}

// Stores the order: its customer row and the order row. Each order's row names a customer with exactly the order's
// addresses and e-mail: a customer row is shared only by orders that agree in every one of them, and any other order
// adds its own (a customer found again by name and street alone would lose the new ship-to address and e-mail).
// The order row carries the order number that the shopper and the merchant see ($number) and the payment service's
// reference ($reference): the table's own row number is no order number. Every value is a bound parameter. false
// when anything failed; the reason goes to the error log only.
function kx_db_store(array $connection, array $customer, string $sdesc, string $cost, string $ship, string $number = '', string $reference = ''): bool
{
    if (!class_exists('mysqli')) {
        kx_log('the order database needs the mysqli extension');
        return false;
    }
    mysqli_report(MYSQLI_REPORT_ERROR | MYSQLI_REPORT_STRICT);
    try {
        [$host, $port, $socket] = kx_db_address($connection['host']);
        $db = new mysqli($host, $connection['user'], $connection['password'], $connection['database'], $port, $socket);
        $db->set_charset('utf8mb4');
        $columns = ['bname', 'baddress', 'bcity', 'bstate', 'bzip', 'bcountry', 'bphone', 'bfax', 'bemail',
            'sname', 'saddress', 'scity', 'sstate', 'szip', 'scountry', 'sphone', 'sfax'];
        $values = [];
        foreach ($columns as $column) {
            $values[] = (string)($customer[$column] ?? '');
        }
        // Text compares by its bytes, so that a customer differing only in letter case or accents gets a row of its own.
        $find = $db->prepare('SELECT `id` FROM `customers` WHERE ' . implode(' AND ', array_map(function ($column) {
            return 'BINARY `' . $column . '` = ?';
        }, $columns)) . ' LIMIT 1');
        $find->bind_param(str_repeat('s', count($columns)), ...$values);
        $find->execute();
        $row = $find->get_result()->fetch_assoc();
        $find->close();
        if ($row) {
            $id = (int)$row['id'];
        } else {
            $add = $db->prepare('INSERT INTO `customers` (`' . implode('`, `', $columns) . '`) VALUES ('
                . implode(', ', array_fill(0, count($columns), '?')) . ')');
            $add->bind_param(str_repeat('s', count($columns)), ...$values);
            $add->execute();
            $id = (int)$db->insert_id;
            $add->close();
        }
        $date = date('F j, Y, g:i a');
        $names = ['customer', 'sdesc', 'cost', 'ship', 'date'];
        $row = [$id, $sdesc, $cost, $ship, $date];
        $extra = kx_db_order_columns($db);
        foreach (['order_number' => $number, 'payment_reference' => substr($reference, 0, 255)] as $column => $value) {
            if (in_array($column, $extra, true)) {
                $names[] = $column;
                $row[] = $value;
            }
        }
        $store = $db->prepare('INSERT INTO `orders` (`' . implode('`, `', $names) . '`) VALUES ('
            . implode(', ', array_fill(0, count($names), '?')) . ')');
        $store->bind_param('i' . str_repeat('s', count($names) - 1), ...$row);
        $store->execute();
        $store->close();
        $db->close();
        return true;
    } catch (Throwable $e) {
        kx_log('the order could not be stored in the database: ' . $e->getMessage());
        return false;
    }
}

// The columns for the order number and the service's reference that the orders table has. A table made by an older
// statement lacks them: they are added once; where the database user may not change the table, the order row is
// written without them and the log says what the merchant is to run.
function kx_db_order_columns(mysqli $db): array
{
    $wanted = ['order_number' => "VARCHAR(32) NOT NULL DEFAULT ''", 'payment_reference' => "VARCHAR(255) NOT NULL DEFAULT ''"];
    $have = function () use ($db, $wanted): array {
        $found = [];
        $result = $db->query('SHOW COLUMNS FROM `orders`');
        while ($column = $result->fetch_assoc()) {
            if (isset($wanted[strtolower((string)$column['Field'])])) {
                $found[] = strtolower((string)$column['Field']);
            }
        }
        $result->free();
        return $found;
    };
    $found = $have();
    $missing = array_diff(array_keys($wanted), $found);
    if ($missing === []) {
        return $found;
    }
    $alter = 'ALTER TABLE `orders` ' . implode(', ', array_map(function ($column) use ($wanted) {
        return 'ADD COLUMN `' . $column . '` ' . $wanted[$column];
    }, $missing));
    try {
        $db->query($alter);
        kx_log('the orders table was given the columns ' . implode(' and ', $missing) . ' for the order number and the payment reference');
    } catch (Throwable $e) {
        // Another order may have added them at the same moment.
        $found = $have();
        if (array_diff(array_keys($wanted), $found) !== []) {
            kx_log('the orders table has no column for the order number and the payment reference, and it cannot be given them ('
                . $e->getMessage() . '): the order is stored without them; run on the database: ' . $alter . ';');
        }
        return $found;
    }
    return $have();
}

// ---- The order's check against the store's price rules

// A plain decimal text as an exact fraction: [numerator, denominator], the denominator a power of ten; null when the
// text is no such number (at most nine whole digits). Decimals past the sixth are rounded away (half up): the pages
// read such a number to twelve digits and come to the same cents.
function kx_decimal(string $text): ?array
{
    if (!preg_match('/^\s*([+-]?)(\d{0,9})(?:\.(\d*))?\s*$/', $text, $m) || ($m[2] === '' && ($m[3] ?? '') === '')) {
        return null;
    }
    $fraction = $m[3] ?? '';
    $up = strlen($fraction) > 6 && (int)$fraction[6] >= 5 ? 1 : 0;
    $fraction = substr($fraction, 0, 6);
    $places = strlen($fraction);
    $numerator = (int)($m[2] === '' ? '0' : $m[2]) * 10 ** $places + (int)($fraction === '' ? '0' : $fraction) + $up;
    return [$m[1] === '-' ? -$numerator : $numerator, 10 ** $places];
}

// a / b rounded half up (b > 0), as the pages' scripts round amounts to cents.
function kx_round_div(int $a, int $b): int
{
    $n = 2 * $a + $b;
    $q = intdiv($n, 2 * $b);
    return ($n % (2 * $b) !== 0 && $n < 0) ? $q - 1 : $q;
}

// Whole cents of a decimal (half a cent up); 0 for null.
function kx_decimal_cents(?array $d): int
{
    return $d === null ? 0 : kx_round_div($d[0] * 100, $d[1]);
}

// $percent per cent of $cents, in whole cents.
function kx_percent_of(int $cents, ?array $percent): int
{
    return $percent === null ? 0 : kx_round_div($cents * $percent[0], 100 * $percent[1]);
}

// True when $cents (an amount) lies above the decimal $bound.
function kx_cents_above(int $cents, array $bound): bool
{
    return $cents * $bound[1] > $bound[0] * 100;
}

// The posted value of field $name in whole cents, or null when it was not posted; false when it is no amount.
function kx_posted_cents(string $name)
{
    if (!isset($_POST[$name])) {
        return null;
    }
    $cents = kx_cents(kx_posted($name));
    return $cents === null ? false : $cents;
}

// The coupon list as the store's coupon lookup ("coupon.php" beside the order scripts) holds it or names it:
// kx_coupon_list and kx_coupon_line, shared with the lookup.
/*@code:COUPON_LIST@*/

// The coupon that code $code redeems, as the store's coupon lookup answers the cart page: the lookup's list is read
// as text from its script (never by including it, so that an opcode cache cannot keep an old list), so the order and
// the cart page go by one list, the merchant's changes to it included. ['expired' => its date] when its date has come;
// null when the list does not hold the code (unknown or withdrawn), or cannot be read: $unread then says why ("" when
// it was read), and the order must wait until it can, since a good coupon cannot be told from a bad one. The lookup's
// limit on codes tried does not apply: an order names one code and is no lookup.
function kx_coupon_of(array $rules, string $code, string &$unread = ''): ?array
{
    $unread = '';
    $lookup = __DIR__ . '/' . basename((string)($rules['coupons']['lookup'] ?? 'coupon.php'));
    if (is_file($lookup)) {
        $list = kx_coupon_list($lookup, $unread);
    } else {
        $list = null;
        $unread = "the coupon lookup $lookup is missing";
    }
    if ($list === null) {
        kx_coupon_list_unread($unread);
        return null;
    }
    $line = kx_coupon_line($list, $code);
    if (strncmp($line, 'expired,', 8) === 0) {
        return ['expired' => substr($line, 8)];
    }
    $fields = explode(',', $line);
    if ($line === 'invalid' || count($fields) < 4 || $fields[0] !== trim($code)) {
        return null;
    }
    return ['code' => $fields[0], 'type' => $fields[1], 'value' => $fields[2], 'expiry' => $fields[3]];
}

// An order with a coupon waits because the coupon list cannot be read ($why): the cause and the fix in the error
// log, and a notice to the merchant at most once an hour.
function kx_coupon_list_unread(string $why): void
{
    $fix = 'Until it can, the cart pages tell shoppers that coupons cannot be checked at the moment and keep their '
        . 'coupons, and orders that carry a coupon are refused before anything is charged. Upload coupon.php again '
        . 'whole (with the coupon window\'s list), and make it and the list it names readable by the web server\'s '
        . 'user ' . kx_php_user() . '.';
    kx_log("the coupon list cannot be read: $why. $fix");
    kx_notify_store('coupons', 'THE STORE CANNOT CHECK COUPONS: its coupon list cannot be read',
        "The store's order scripts cannot read the coupon list: $why.\n\n$fix\n\n");
}

/**
 * Works the posted order out again from the store's price rules, in whole cents, as the cart and checkout pages
 * do: the items by their numbers (a price the shopper may type is taken when it is a positive amount), the fee, the
 * discount or coupon, the sales tax of the region, the shipping of the chosen method. Fills $out with the server's
 * figures ('total' and the others, in cents; 'typed': the slots whose price the shopper typed) and returns why the
 * order is refused, as the shopper reads it, or "" when the posted amounts agree with it to the cent.
 */
function kx_check_order(array $items, array $rules, array $priced, array &$out): string
{
    $wrong = KX_WRONG_AMOUNTS;
    $goods = 0;
    $count = 0;
    $itemShipping = 0;
    $typed = [];
    $lines = [];
    $adhoc = $rules['adhoc'] ?? [];
    foreach ($items as $slot => $item) {
        $rule = $priced[$item['n']] ?? ($adhoc[$item['n']] ?? null);
        if ($rule === null) {
            return 'This order names an item that the store does not sell. Please return to the cart page.';
        }
        if (!preg_match('/^\s*\d{1,5}\s*$/', $item['q']) || (int)$item['q'] <= 0) {
            return $wrong;
        }
        $quantity = (int)$item['q'];
        $posted = kx_cents($item['c']);
        if (!empty($rule['typed'])) {
            if ($posted === null || $posted <= 0) {
                return $wrong;
            }
            $cost = $posted;
            $typed[$slot] = true;
        } else {
            $cost = kx_decimal_cents(kx_decimal((string)$rule['cost']));
            if ($posted === null || abs($posted - $cost) > 1) {
                return $wrong;
            }
        }
        $ship = kx_decimal_cents(kx_decimal((string)($rule['ship'] ?? '0')));
        if ($item['s'] !== '' && !empty($rules['indship']) && (kx_cents($item['s']) === null || abs(kx_cents($item['s']) - $ship) > 1)) {
            return $wrong;
        }
        $lines[$slot] = ['number' => $item['n'], 'name' => (string)($rule['name'] ?? ''), 'cost' => $cost,
            'quantity' => $quantity, 'typed' => isset($typed[$slot]), 'comment' => $item['f'], 'posted' => $item['d']];
        $goods += $quantity * $cost;
        $itemShipping += $quantity * max(0, $ship);
        $count += $quantity;
    }

    // The fee is charged on a cart that holds something; the discount is taken off goods and fee.
    $fee = $goods > 0 ? max(0, kx_decimal_cents(kx_decimal((string)($rules['fee'] ?? '')))) : 0;
    $total = $goods > 0 ? $goods + $fee : $goods;
    $discount = 0;
    $discounts = $rules['discount'] ?? [];
    if (!empty($discounts['on'])) {
        foreach ($discounts['levels'] ?? [] as $level) {
            $start = kx_decimal((string)$level['start']);
            if ($start === null) {
                continue;
            }
            $passed = empty($discounts['count']) ? kx_cents_above($total, $start) : $count * $start[1] > $start[0];
            if ($passed) {
                $amount = kx_decimal((string)$level['level']);
                $discount = !empty($level['percent']) ? kx_percent_of($total, $amount) : kx_decimal_cents($amount);
            }
        }
    }
    $couponNote = '';
    $couponCode = '';
    if (!empty($rules['coupons']['on'])) {
        $line = explode(',', kx_posted('X4'));
        if (count($line) >= 4 && trim($line[0]) !== '' && kx_cents($line[2]) !== null && kx_cents($line[2]) > 0) {
            $unread = '';
            $coupon = kx_coupon_of($rules, $line[0], $unread);
            if ($unread !== '') {
                return 'The store cannot check coupons at the moment, so your order was not taken. Nothing was '
                    . 'charged, and your cart is kept with its coupon. Please try again later.';
            }
            if ($coupon === null) {
                $couponNote = 'The store no longer accepts the coupon ' . kx_one_line($line[0]) . '.';
            } elseif (isset($coupon['expired'])) {
                $couponNote = 'The coupon ' . kx_one_line($line[0]) . ' expired on ' . kx_one_line($coupon['expired']) . '.';
            } else {
                // Type 2 takes a percentage off, type 1 an amount; the pages take nothing off for any other. Where
                // the store's discount applies too, the shopper gets the larger of the two, never both.
                $type = trim((string)$coupon['type']);
                $type = is_numeric($type) ? (float)$type : 0.0;
                $value = kx_decimal((string)$coupon['value']);
                $off = $type == 2 ? kx_percent_of($total, $value) : ($type == 1 ? kx_decimal_cents($value) : 0);
                if ($off > $discount) {
                    $discount = $off;
                    $couponCode = $line[0];
                }
            }
        }
    }
    $discount = min(max(0, $discount), max(0, $total));
    $total -= $discount;

    // Sales tax: the rate on the discounted total, for a taxed region (or everywhere when there are no regions).
    $tax = 0;
    $taxes = $rules['tax'] ?? [];
    if (!empty($taxes['on'])) {
        $regions = $taxes['regions'] ?? null;
        $region = (string)($taxes['default'] ?? '');
        foreach ($taxes['fields'] ?? ['X1'] as $field) {
            if (kx_posted($field) !== '') {
                $region = kx_posted($field);
                break;
            }
        }
        if ($regions === null || in_array($region, $regions, true)) {
            $tax = max(0, kx_percent_of($total, kx_decimal((string)$taxes['rate'])));
        }
    }

    // Shipping: the chosen method's price for the item count or the subtotal, or each item's own shipping.
    $shipping = 0;
    $methodName = '';
    $ships = !empty($rules['indship']);
    $ways = $rules['shipping'] ?? ['mode' => 'none'];
    if (($ways['mode'] ?? 'none') !== 'none' && count($ways['methods'] ?? []) > 0) {
        // The cart's method: the checkout posts it as X3, and names it in ship_type_name when it costs something.
        $named = isset($_POST['X3']) ? kx_posted('X3') : kx_posted('ship_type_name');
        $chosen = 0;
        foreach ($ways['methods'] as $m => $method) {
            if ($method['value'] === $named) {
                $chosen = $m;
                break;
            }
        }
        $range = 0;
        if ($ways['mode'] !== 'flat') {
            foreach ($ways['uppers'] ?? [] as $r => $upper) {
                $bound = kx_decimal((string)$upper);
                $within = $bound !== null && ($ways['mode'] === 'count' ? $count * $bound[1] <= $bound[0] : !kx_cents_above($total, $bound));
                if ($within) {
                    break;
                }
                $range = $r + 1;
            }
        }
        $method = $ways['methods'][$chosen];
        $shipping = empty($method['noship']) ? kx_decimal_cents(kx_decimal((string)($method['prices'][$range] ?? '0'))) : 0;
        $methodName = (string)($method['name'] ?? $method['value']);
        $ships = empty($method['noship']);
    } elseif (!empty($rules['indship'])) {
        $shipping = $itemShipping;
    }
    $shipping = max(0, $shipping);
    if ($total > 0) {
        $total += $shipping + $tax;
    } else {
        $shipping = 0;
    }

    $out = ['total' => $total, 'shipping' => $total > 0 ? $shipping : 0, 'tax' => $tax, 'fee' => $fee,
        'discount' => $discount, 'goods' => $goods, 'typed' => $typed, 'lines' => $lines, 'method' => $methodName,
        'coupon' => $discount > 0 ? $couponCode : '', 'ships' => $ships, 'asked' => $rules['asked'] ?? null,
        'couponNote' => $couponNote];
    // Each amount the page posted, a missing one as nothing, must be the server's to the cent.
    // The checkout page calls the shipping total "shiptotal", the cart page "stotal".
    $shipField = isset($_POST['shiptotal']) || !isset($_POST['stotal']) ? 'shiptotal' : 'stotal';
    $posted = ['total' => $total, $shipField => $out['shipping'], 'saletotal' => $tax, 'pftotal' => $fee,
        'pdiscount' => $discount];
    foreach ($posted as $field => $cents) {
        $sent = kx_posted_cents($field);
        if ($sent === false || ($field === 'total' && $sent === null) || abs((int)$sent - $cents) > 1) {
            return $couponNote !== '' ? $couponNote . ' Please return to the cart page.' : $wrong;
        }
    }
    $minimum = kx_decimal((string)($rules['minimum'] ?? ''));
    if ($minimum !== null && !kx_cents_above($total, $minimum)) {
        return 'This order is below the store\'s minimum order. Please return to the cart page.';
    }
    return '';
}

// What the checked order ($check of kx_check_order) lacks that no order can go without, among the fields the checkout
// asks for: a name, a valid e-mail address and, where goods ship, a street; "" when it has them. The checkout's own
// required-field settings may ask for less: this holds all the same. (Rules of an older build name no fields: every
// one of them is asked for.)
function kx_missing_details(array $check): string
{
    $asked = $check['asked'] ?? ['name' => ['BName', 'Name'], 'email' => ['BEmail'], 'address' => ['BStreet', 'Street']];
    $ships = $check['ships'];
    $filled = function (array $fields): bool {
        foreach ($fields as $field) {
            if (kx_one_line(kx_posted($field)) !== '') {
                return true;
            }
        }
        return count($fields) === 0;
    };
    if (!$filled($asked['name'] ?? [])) {
        return 'Please enter your name on the checkout page.';
    }
    foreach ($asked['email'] ?? [] as $field) {
        if (kx_mail_address(kx_posted($field)) === '') {
            return 'Please enter a valid e-mail address on the checkout page.';
        }
    }
    if ($ships && !$filled($asked['address'] ?? [])) {
        return 'Please enter the address the order is to be sent to on the checkout page.';
    }
    return '';
}

// The data of the file $name beside the order scripts, which the build (or a window of the program) wrote as JSON
// after its exit line: read as text at every call and never included as code, so that an opcode cache that never
// looks at a file again still gives what was uploaded last. null when the file is missing or cannot be read or
// decoded; $problem then says why. $json: the data as the file holds it (null where it holds none).
function kx_read_data(string $name, string &$problem, ?string &$json = null): ?array
{
    $path = __DIR__ . '/' . $name;
    $text = is_file($path) ? @file_get_contents($path) : false;
    $at = is_string($text) ? strpos($text, KX_EXIT_LINE) : false;
    $json = $at === false ? null : substr($text, $at + strlen(KX_EXIT_LINE));
    $data = $json === null ? null : json_decode($json, true);
    $problem = is_array($data) ? '' : (!is_file($path) ? "the file $path is missing"
        : (!is_string($text) ? "the file $path cannot be read" : "the file $path is cut off, damaged or of an older version"));
    return is_array($data) ? $data : null;
}

// The ad hoc items the store sells besides its pages' items, by cart number: 'cost' and 'ship' (decimal text), 'typed'
// (the shopper types the price) and 'name'. The build and the ad hoc cart maker write them into orderadhoc.php as
// JSON after its exit line; they are read as data at every call, never included as code, so that a server whose
// opcode cache never looks at a file twice sells a new item at once. [] when the file is missing; a damaged file is
// logged and sells nothing.
function kx_adhoc_items(): array
{
    if (!is_file(__DIR__ . '/orderadhoc.php')) {
        return [];
    }
    $problem = '';
    $items = kx_read_data('orderadhoc.php', $problem);
    if ($items === null) {
        kx_log("the ad hoc items cannot be read ($problem: create the site again): no ad hoc item is sold");
        return [];
    }
    $list = [];
    foreach ($items as $number => $item) {
        $plain = is_array($item) && is_string($item['cost'] ?? null) && is_string($item['ship'] ?? '')
            && is_string($item['name'] ?? '');
        if (!$plain) {
            kx_log('the ad hoc item ' . (string)$number . ' in orderadhoc.php is damaged: it is not sold');
            continue;
        }
        $list[(string)$number] = ['cost' => $item['cost'], 'ship' => (string)($item['ship'] ?? '0'),
            'typed' => !empty($item['typed']), 'name' => (string)($item['name'] ?? '')];
    }
    return $list;
}

// The layout of the price rules' data that these routines read; the build writes it into the rules.
const KX_RULES_FORMAT = 1;
// The stamp of the build that wrote these routines: its order script and its price rules carry the same, so that
// copies an opcode cache kept from an earlier upload are told from the files uploaded (kx_scripts_state). The rules
// name the stamps of the rest of the upload too: a digest of its items (orderitems.php) and the stamp of its checkout
// page, which the page's order form posts.
const KX_BUILD = '@php:BUILD@';
// What an order is refused with whose amounts are not the store's (kx_check_order).
const KX_WRONG_AMOUNTS = 'The amounts of this order do not match the store\'s prices. Nothing was charged. Please '
    . 'return to the cart page and check out again: the checkout page brings your cart to the store\'s current prices.';
// The hourly count of such refusals, in the data folder: repeated ones tell the merchant. It counts at most
// KX_MISMATCH_MOST of them within the hour, so that what posts leave there stays small.
const KX_MISMATCH_COUNTS = 'ordermismatches.php';
const KX_MISMATCH_MOST = 1000;
// The mark that the checkout page "checkout1.php" leaves where it finds that the opcode cache runs a copy of it of an
// earlier upload, which it cannot have dropped (beside these routines): its stamp and the time. The page rewrites it
// at most once a minute while it runs so; a mark older than KX_PAGE_COPY_SECONDS tells nothing.
const KX_PAGE_COPY_MARK = '@php:PAGE_COPY_MARK@';
const KX_PAGE_COPY_SECONDS = 3600;

/**
 * The store's price rules and the items its pages sell, as the build uploaded last wrote them beside the order
 * scripts: orderrules.php and orderitems.php, data read at every call (kx_read_data), so that the pages, the current
 * prices and the order's check go by the prices of one upload whatever the opcode cache keeps. ['rules' => the rules,
 * 'items' => each item by its number: 'cost', 'ship', 'name', 'digest' => the digest of the items' data as the rules
 * name it]; null when they cannot be read ($problem says why).
 */
function kx_price_rules(string &$problem): ?array
{
    $json = null;
    $rules = kx_read_data('orderrules.php', $problem);
    $items = $rules === null ? null : kx_read_data('orderitems.php', $problem, $json);
    if ($items === null) {
        return null;
    }
    foreach (['orderrules.php' => $rules, 'orderitems.php' => $items] as $name => $data) {
        if (($data['format'] ?? null) !== KX_RULES_FORMAT) {
            $problem = "the file $name was written by another version of the program than these order scripts";
            return null;
        }
    }
    if (!is_array($items['items'] ?? null)) {
        $problem = 'the file orderitems.php is damaged';
        return null;
    }
    return ['rules' => $rules, 'items' => $items['items'], 'digest' => md5(trim((string)$json))];
}

// No order can be checked, since the price rules cannot be read ($problem): the cause and the fix in the error log,
// and a notice to the merchant at most once an hour.
function kx_price_rules_unread(string $problem): void
{
    $fix = 'Create the site again with this version of the program and upload the whole site, every file of it, '
        . 'and let the web server\'s user ' . kx_php_user() . ' read its files. Until then the store refuses every '
        . 'order, and nothing is charged.';
    kx_log("an order was refused because the store's price rules cannot be read: $problem. $fix");
    kx_notify_store('rules', 'THE STORE CANNOT TAKE ORDERS: its price rules cannot be read',
        "The store's order scripts refused an order because they cannot read the store's price rules: $problem.\n\n"
        . "$fix\n\n");
}

/**
 * Whether the order scripts that run are those uploaded with the price rules of $priced (kx_price_rules): "current"
 * where these routines and the order script ($build, the stamp it was written with) carry the rules' stamp; "cached"
 * where they do not but the files on the server do, so that an opcode cache runs copies it kept from an earlier
 * upload; "mixed" where the files on the server are not all of one build (an upload that is not whole, or not
 * finished), the items among them. For a page that is no order script ($build null) the items alone count: the order
 * script checks the order again.
 */
function kx_scripts_state(array $priced, ?string $build): string
{
    $rules = $priced['rules'];
    // (Rules of an earlier version name no digest of their items.)
    if (isset($rules['items']) && !hash_equals((string)$rules['items'], $priced['digest'])) {
        return 'mixed';
    }
    $stamp = (string)($rules['build'] ?? '');
    if ($build === null || ($stamp !== '' && hash_equals($stamp, KX_BUILD) && hash_equals($stamp, $build))) {
        return 'current';
    }
    foreach (['orderkit.php', 'process.php'] as $name) {
        $text = $stamp === '' ? false : @file_get_contents(__DIR__ . '/' . $name);
        if (!is_string($text) || strpos($text, "'" . $stamp . "'") === false) {
            return 'mixed';
        }
    }
    return 'cached';
}

// Has PHP's opcode cache compile the store's scripts of this folder anew at their next request; true when it took
// each script named in $needed (false where no opcode cache runs, or it lets no script ask).
function kx_forget_compiled(array $needed = ['orderkit.php', 'process.php']): bool
{
    if (!function_exists('opcache_invalidate')) {
        return false;
    }
    $taken = true;
    foreach (array_merge(glob(__DIR__ . '/*.php') ?: [], glob(__DIR__ . '/*.class') ?: []) as $script) {
        $forgotten = @opcache_invalidate($script, true);
        if (in_array(basename($script), $needed, true)) {
            $taken = $taken && $forgotten;
        }
    }
    return $taken;
}

// Why the order is not checked by the scripts that run ($build: the stamp the order script was written with, null for
// a page that is no order script, see kx_scripts_state), as the shopper reads it; "" when they are those uploaded with the price rules of
// $priced. Copies an opcode cache kept from an earlier upload are dropped from it, and the shopper sends the order
// again to the uploaded scripts; where the cache keeps them all the same, or the files on the server are not all of
// one build, every order is refused and the merchant is told what to do.
function kx_scripts_refusal(array $priced, ?string $build): string
{
    $state = kx_scripts_state($priced, $build);
    if ($state === 'current') {
        return '';
    }
    if ($state === 'cached' && kx_forget_compiled()) {
        kx_log('an order was refused because the opcode cache ran order scripts of an earlier upload; it compiles the '
            . 'uploaded ones from now on, and the shopper was asked to send the order again');
        return 'The store was updated a moment ago. Nothing was charged, and your cart is kept. Please send your order '
            . 'again.';
    }
    return kx_upload_refusal($state === 'cached');
}

// Every order is refused while the web server runs copies of the store's files of an earlier upload that it does not
// let the scripts drop ($cached), or holds files of two builds; where the copy is that of the checkout page $page, as
// the page found of itself, the orders sent from it whose amounts are not the store's are. The merchant is told what
// to reset or upload, in the error log and at most hourly by mail; the shopper's message is returned.
function kx_upload_refusal(bool $cached, string $page = ''): string
{
    $why = $page !== ''
        ? "the opcode cache of the web server runs a copy of the checkout page $page of an earlier upload of the "
            . 'store in place of the one uploaded, as that page found when it ran, and does not let it have the cache '
            . 'read the uploaded one (the cache does not look at changed files, and opcache_invalidate is not allowed '
            . 'to it)'
        : ($cached
            ? 'the opcode cache of the web server runs copies of the store\'s scripts of an earlier upload of the '
                . 'store, and does not let the scripts have it read the uploaded ones (it does not look at changed '
                . 'files, and opcache_invalidate is not allowed to them)'
            : 'the files on the server that take the store\'s orders (orderkit.php, process.php, the price rules '
                . 'orderrules.php and the items orderitems.php beside them, and the checkout page) are not all of one '
                . 'build of the store');
    $fix = $cached
        ? 'Reset the opcode cache: restart the web server (or php-fpm, where it runs the scripts), or ask the host '
            . 'to reset it, after this and every later upload (or have the host let the cache look at changed files: '
            . 'opcache.validate_timestamps=1).'
        : 'Upload the whole site again, every file of it; where an upload is under way, this ends once it is whole.';
    $fix .= $page !== ''
        ? ' Until then the store refuses the orders sent from that copy whose amounts are not its prices now, and '
            . 'nothing is charged for them.'
        : ' Until then the store refuses every order, and nothing is charged.';
    kx_log("an order was refused because $why. $fix");
    $subject = $page !== '' ? 'its checkout page is not the one uploaded' : 'its order scripts are not those uploaded';
    kx_notify_store('scripts', "THE STORE CANNOT TAKE ORDERS: $subject",
        "The store's order scripts refused an order because $why.\n\n$fix\n\n");
    return 'The store cannot take orders at the moment. Nothing was charged, and your cart is kept. Please try again '
        . 'later.';
}

// The stamp of the copy of the checkout page that the opcode cache runs in place of the one the price rules $priced
// name, as the page itself found within the hour (its mark, KX_PAGE_COPY_MARK); "" where no page found so.
function kx_page_copy_running(array $priced): string
{
    $problem = '';
    $mark = is_file(__DIR__ . '/' . KX_PAGE_COPY_MARK) ? kx_read_data(KX_PAGE_COPY_MARK, $problem) : null;
    $stamp = is_array($mark) ? (string)($mark['page'] ?? '') : '';
    $page = (string)($priced['rules']['checkout']['stamp'] ?? '');
    $recent = is_array($mark) && is_int($mark['at'] ?? null) && $mark['at'] > time() - KX_PAGE_COPY_SECONDS;
    return $recent && preg_match('/^[0-9a-f]{32}$/', $stamp) && !hash_equals($page, $stamp) ? $stamp : '';
}

// The amounts the order was sent with and the store's, for the error log ($check: the figures of kx_check_order, where
// it got as far as the total).
function kx_mismatch_amounts(array $check): string
{
    $amounts = [];
    foreach (['total' => 'total', 'shiptotal' => 'shipping', 'stotal' => 'shipping', 'saletotal' => 'tax',
        'pftotal' => 'fee', 'pdiscount' => 'discount'] as $field => $figure) {
        if (isset($_POST[$field]) && isset($check[$figure])) {
            $amounts[] = "$figure " . kx_one_line(substr(kx_posted($field), 0, 32)) . ' against the store\'s '
                . kx_money((int)$check[$figure]);
        }
    }
    return $amounts === [] ? 'an item\'s price or shipping is not the store\'s' : implode(', ', $amounts);
}

/**
 * The order's amounts are not the store's ($check: what kx_check_order worked out; $build: the order script's stamp,
 * null for the express checkout's start). What the post says of itself is taken as its claim alone: an order that
 * names a checkout page of another upload than the price rules (its stamp, posted as kx_page) may come from a copy
 * that a browser or a proxy kept, and its shopper is asked to load the checkout page again and send the order from
 * it; nothing is dropped from the opcode cache for it (the checkout page drops its own copy when it runs). Only what
 * the server finds of itself refuses every order (kx_upload_refusal): the checkout page on the server is of another
 * upload than the rules, or the page found that the cache runs a copy of it that it cannot drop. Each refusal
 * leaves a line in the error log and is counted (kx_mismatch_count). Returns the shopper's message.
 */
function kx_mismatch_refusal(array $priced, ?string $build, array $check): string
{
    $page = $priced['rules']['checkout'] ?? null;
    $sent = kx_posted('kx_page');
    $amounts = kx_mismatch_amounts($check);
    $refusal = KX_WRONG_AMOUNTS;
    $claim = '';
    if ($build !== null && is_array($page) && preg_match('/^[0-9a-f]{32}$/', $sent)
        && !hash_equals((string)($page['stamp'] ?? ''), $sent)) {
        $file = basename((string)($page['file'] ?? ''));
        $text = $file === '' ? false : @file_get_contents(__DIR__ . '/' . $file);
        if (!is_string($text) || strpos($text, (string)$page['stamp']) === false) {
            return kx_upload_refusal(false);
        }
        if (kx_page_copy_running($priced) !== '') {
            return kx_upload_refusal(true, $file);
        }
        $claim = "; it says it was sent from a checkout page of another upload (kx_page $sent), as a copy of the page "
            . "$file that a browser or a proxy kept would, and the shopper was asked to load the checkout page again "
            . 'and send the order from it';
        $refusal = 'The store was updated a moment ago. Nothing was charged, and your cart is kept. Please return to '
            . 'the checkout page, reload it and send your order again.';
    }
    kx_log("an order was refused because its amounts do not match the store's prices ($amounts)$claim");
    kx_mismatch_count($amounts);
    return $refusal;
}

// Counts a refusal of an order for its amounts ($amounts: the last one's) within the hour. Where it is not the first,
// the merchant is told, at most hourly, how many there were and what they may mean: the scripts know of these orders
// only what their posts said, and say no more.
function kx_mismatch_count(string $amounts): void
{
    $seen = [];
    kx_within_hour(kx_data_path(KX_MISMATCH_COUNTS), ['refused' => KX_MISMATCH_MOST], true, $seen);
    $count = (int)($seen['refused'] ?? 0);
    if ($count < 2) {
        return;
    }
    $many = $count >= KX_MISMATCH_MOST ? "At least $count" : (string)$count;
    kx_notify_store('mismatch', "$many orders were refused because their amounts did not match the store's prices",
        'In the last hour ' . lcfirst($many) . " orders were refused because their amounts did not match the "
        . "store's prices (the last: $amounts). Nothing was charged for them, and each shopper was asked to check out again.\n\n"
        . 'The scripts know of these orders only what their posts said. A checkout page sends the prices of the '
        . 'upload it came from, so such orders come from copies of the checkout page of an earlier upload that a '
        . 'browser, a proxy or the opcode cache of the web server kept, or from pages or programs that are not the '
        . "store's own. Orders whose amounts are the store's prices are not refused for this.\n\nIf your shoppers "
        . 'report this, reset the cache: make sure that every file of the site was uploaded, reset the opcode cache '
        . 'of the web server (restart the web server, or php-fpm where it runs the scripts, or ask the host to reset '
        . 'it), and clear any cache in front of the site (a proxy or a content delivery network), so that shoppers '
        . "get the pages as uploaded.\n\n");
}

// The check of the posted order against the rules the build wrote beside the order scripts. $build: the stamp the
// order script was written with, which must be the rules' (null where the caller is no order script: the express
// checkout's start checks the amount it asks the service for, and the order script checks the order again).
function kx_check_posted_order(array $items, array &$out, ?string $build = null): string
{
    $problem = '';
    $priced = kx_price_rules($problem);
    if ($priced === null) {
        kx_price_rules_unread($problem);
        return 'The store cannot take orders at the moment. Nothing was charged, and your cart is kept. Please try '
            . 'again later.';
    }
    $refusal = kx_scripts_refusal($priced, $build);
    if ($refusal !== '') {
        return $refusal;
    }
    // The ad hoc items have a file of their own, which the ad hoc cart maker writes anew without a build.
    $rules = $priced['rules'];
    $rules['adhoc'] = kx_adhoc_items();
    $refusal = kx_check_order($items, $rules, $priced['items'], $out);
    if ($refusal === KX_WRONG_AMOUNTS) {
        return kx_mismatch_refusal($priced, $build, $out);
    }
    // An order whose amounts take off a coupon the store no longer accepts, or one that expired, is refused with what
    // became of the coupon; it leaves its line in the log as any other refusal for amounts does. The merchant who
    // withdrew the coupon has nothing to reset, so it is not counted among the refusals the merchant is told of.
    $note = (string)($out['couponNote'] ?? '');
    if ($note !== '' && strpos($refusal, $note) === 0) {
        kx_log("an order was refused because its amounts do not match the store's prices: $note ("
            . kx_mismatch_amounts($out) . ')');
    }
    return $refusal;
}

// ---- The store's current prices, for the cart and checkout pages

// The item numbers that a request for current prices names: its query field "n", the numbers each percent-encoded
// and joined by commas (so a number may hold a comma of its own); null when the field is missing, names too many
// numbers, or a number that no order could post.
function kx_price_query(string $query): ?array
{
    $raw = null;
    foreach (explode('&', $query) as $pair) {
        if (strncmp($pair, 'n=', 2) === 0) {
            $raw = substr($pair, 2);
        }
    }
    if ($raw === null || $raw === '') {
        return null;
    }
    $numbers = [];
    foreach (explode(',', $raw) as $part) {
        $number = rawurldecode($part);
        if ($number === '' || !kx_field_ok('n', $number)) {
            return null;
        }
        $numbers[$number] = true;
    }
    return count($numbers) > KX_MOST_ITEMS ? null : array_map('strval', array_keys($numbers));
}

/**
 * The store's current price of each item number of $numbers, as the order check (kx_check_order) takes it, so that
 * a cart brought to these prices passes it: in the order asked, for each ['n' => number, 'sold' => false] where the
 * store does not sell it, else ['n' => number, 'sold' => true, 'cost' => the price ("12.50"), 'ship' => the item's
 * own shipping ("1.00"; null where the store charges none of its items their own shipping), 'typed' => true where the
 * shopper types the price, which the check then takes as posted]. null when the price rules cannot be read: nothing
 * can be said then.
 */
function kx_price_list(array $numbers): ?array
{
    $problem = '';
    $priced = kx_price_rules($problem);
    if ($priced === null) {
        kx_log("the store's price rules cannot be read ($problem): the pages cannot be told the current prices");
        return null;
    }
    // Copies an opcode cache kept from an earlier upload are dropped from it here already, so that the order this page
    // leads to is checked by the uploaded scripts.
    if (kx_scripts_state($priced, KX_BUILD) === 'cached') {
        kx_forget_compiled();
    }
    $rules = $priced['rules'];
    $adhoc = kx_adhoc_items();
    $money = function ($text): string {
        return kx_money(kx_decimal_cents(kx_decimal((string)$text)));
    };
    $list = [];
    foreach ($numbers as $number) {
        $number = (string)$number;
        $rule = $priced['items'][$number] ?? ($adhoc[$number] ?? null);
        if (!is_array($rule)) {
            $list[] = ['n' => $number, 'sold' => false];
            continue;
        }
        $list[] = ['n' => $number, 'sold' => true, 'cost' => $money($rule['cost'] ?? ''),
            'ship' => empty($rules['indship']) ? null : $money($rule['ship'] ?? '0'), 'typed' => !empty($rule['typed'])];
    }
    return $list;
}

<?php /* written by coupons/CouponFiles.cpp */ ?>
<?php
// Answers the cart page's coupon check with the whole coupon line of a good code, "expired," and its date for a code
// whose date has come, "invalid" for a code the list does not hold, or "later" while this client may look up no more
// codes or the list cannot be read (the cart page then keeps what the cart holds and asks the shopper to try again
// later). A coupon line reads code,type,value,month/day/year; type 1 is an amount off, 2 a percentage off.

// Where the list is: null for the lines after "__halt_compiler();" at the end of this script (one coupon a line), or
// the path of a list file on the server. The lookup and the order scripts read this line and the list as text at
// every request, so that a change shows at once: keep the line as it stands.
$listFile = /*@code:LIST_FILE@*/null;

// The list and the line of a code: kx_coupon_list and kx_coupon_line, which the order scripts share.
if (!function_exists('kx_coupon_list')) {
/*@code:COUPON_LIST@*/
}

// The hourly counts: kx_within_hour (the order scripts have them already).
if (!function_exists('kx_within_hour')) {
/*@code:HOUR_COUNTS@*/
}

// The user PHP runs as and the hourly notices: kx_php_user and kx_notice_due (the order scripts have them already).
if (!function_exists('kx_notice_due')) {
/*@code:MERCHANT_NOTICE@*/
}

// The check by the name the order scripts of older builds call it, after they include this script.
if (!function_exists('check_value_in_database')) {
    function check_value_in_database($s)
    {
        // (those scripts know no answer but a coupon line and "invalid")
        $line = kx_coupon_line(kx_coupon_list(__FILE__), (string)$s);
        return strncmp($line, 'expired,', 8) === 0 ? 'invalid' : $line;
    }
}

// One client address may look up this many codes that are not good within the hour, so that codes cannot be found
// by trying many; after them every code is answered "later", never "invalid", since many honest shoppers may share
// one address. The counts are kept in the order scripts' data folder beside this script; where they cannot be kept,
// the lookup answers as it would without them.
const KX_MISSES_PER_HOUR = 20;

// The file of the counts, in the data folder, which is made (with the blank page that keeps a web server from
// listing it) where it is missing.
function kx_lookup_counts(): string
{
    $folder = __DIR__ . '/orderdata';
    if (!is_dir($folder)) {
        @mkdir($folder, 0755);
    }
    $index = $folder . '/index.html';
    if (is_dir($folder) && !file_exists($index)) {
        @file_put_contents($index, '@php:BLANK_PAGE@');
    }
    return $folder . '/couponlookups.php';
}

// The list cannot be read ($problem says why): the merchant learns why and what to do from the error log, and by mail
// at most once an hour ($to: the order mail's recipients, "" for none; $from: its sender). The shopper is asked to
// try again later, and keeps the coupon.
function kx_lookup_unread(string $problem, string $to, string $from): void
{
    $text = "The store's coupon lookup cannot read its coupon list: $problem. Until it can, the cart pages tell "
        . "shoppers that coupons cannot be checked at the moment and keep their coupons, and the order scripts take "
        . "no order that carries one. Upload coupon.php again whole (with the coupon window's list), and make it and "
        . 'the list it names readable by the web server\'s user ' . kx_php_user() . '.';
    error_log('coupon lookup: ' . $text);
    if ($to !== '' && kx_notice_due('coupons', 3600)) {
        $sent = mail($to, 'THE STORE CANNOT CHECK COUPONS: its coupon list cannot be read',
            $text . "\n\nThis notice is sent at most once an hour while the fault lasts.\n",
            $from === '' ? '' : 'From: ' . $from);
        if (!$sent) {
            error_log('coupon lookup: the merchant could not be mailed that the coupon list cannot be read');
        }
    }
}

if (get_included_files()[0] === __FILE__) {
    ini_set('display_errors', '0');
    header('Content-Type: text/plain; charset=utf-8');
    header('Cache-Control: no-store');
    $value = $_GET['value'] ?? null;
    $counts = kx_lookup_counts();
    $client = ['from ' . (string)($_SERVER['REMOTE_ADDR'] ?? '') => KX_MISSES_PER_HOUR];
    if (kx_within_hour($counts, $client, false) === false) {
        echo 'later';
    } else {
        $problem = '';
        $list = kx_coupon_list(__FILE__, $problem);
        if ($list === null) {
            kx_lookup_unread($problem, '@php:NOTICE_TO@', '@php:NOTICE_FROM@');
            $answer = 'later';
        } else {
            $answer = is_string($value) ? kx_coupon_line($list, $value) : 'invalid';
            if ($answer === 'invalid' || strncmp($answer, 'expired,', 8) === 0) {
                kx_within_hour($counts, $client);
            }
        }
        echo $answer;
    }
}
// The list a build keeps in the script follows this line.
__halt_compiler();

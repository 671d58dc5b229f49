<?php
// Answers the cart page's coupon check with the whole coupon line of a good code, "invalid" for a code the list does
// not hold as good, or "later" while this client may look up no more codes (the cart page then keeps what the cart
// holds and asks the shopper to try again later). A coupon line reads code,type,value,month/day/year; type 1 is an
// amount off, 2 a percentage off.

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

// The check by the name the order scripts of older builds call it, after they include this script.
if (!function_exists('check_value_in_database')) {
    function check_value_in_database($s)
    {
        return kx_coupon_line(kx_coupon_list(__FILE__), (string)$s);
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
        $answer = is_string($value) ? kx_coupon_line(kx_coupon_list(__FILE__), $value) : 'invalid';
        if ($answer === 'invalid') {
            kx_within_hour($counts, $client);
        }
        echo $answer;
    }
}
// The list a build keeps in the script follows this line.
__halt_compiler();

<?php
// Answers the cart page's coupon check with the whole coupon line of a good code, or "invalid".
// A coupon line reads code,type,value,month/day/year; type 1 is an amount off, 2 a percentage off.
// A coupon is good until the day before its expiry date, as the cart page's own check reads it; a date that cannot
// be read is no date to be good until.
function check_value_in_database($s)
{
    // The list on the server that the store names, or null for the list kept in this script.
    $filename = @LIST_FILE@;
    if ($filename === null) {
        // The list kept at the end of this script, after __halt_compiler(): one coupon a line.
        $text = file_get_contents(__FILE__, false, null, __COMPILER_HALT_OFFSET__);
    } elseif (is_file($filename) && is_readable($filename)) {
        $text = file_get_contents($filename);
    } else {
        $text = false;
    }
    if (!is_string($text)) {
        return 'invalid';
    }

    $today = date('Ymd');
    foreach (preg_split('/\r\n|\r|\n/', $text) as $line) {
        $line = trim($line, " \t");
        $fields = explode(',', $line);
        if ($line === '' || $fields[0] !== $s || count($fields) < 4) {
            continue;
        }
        // Dates compare as yyyymmdd text: the coupon is good while its expiry lies after today.
        if (preg_match('#^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$#', $fields[3], $date) === 1
            && checkdate((int) $date[1], (int) $date[2], (int) $date[3])
            && strcmp(sprintf('%04d%02d%02d', $date[3], $date[1], $date[2]), $today) > 0) {
            return $line;
        }
    }
    return 'invalid';
}

// The hourly counts: kx_within_hour (the order scripts, which read coupons through this script, have them already).
if (!function_exists('kx_within_hour')) {
@HOUR_COUNTS@
}

// One client may look up this many codes that are not good within the hour; after them every code is "invalid", so
// that codes cannot be found by trying many. The counts are kept beside this script; where they cannot be, the lookup
// answers as it would without them.
const KX_MISSES_PER_HOUR = 20;

// Asked by the cart page, the script answers; the order scripts include it to read the same list with
// check_value_in_database, so that an order's coupon is good exactly when the cart page's lookup says so.
if (get_included_files()[0] === __FILE__) {
    ini_set('display_errors', '0');
    header('Content-Type: text/plain; charset=utf-8');
    $value = $_GET['value'] ?? null;
    $counts = __DIR__ . '/couponlookups.php';
    $client = ['from ' . (string)($_SERVER['REMOTE_ADDR'] ?? '') => KX_MISSES_PER_HOUR];
    $answer = 'invalid';
    if (is_string($value) && kx_within_hour($counts, $client, false) !== false) {
        $answer = check_value_in_database($value);
    }
    if ($answer === 'invalid') {
        kx_within_hour($counts, $client);
    }
    echo $answer;
}
// The list a build keeps in the script follows this line.
__halt_compiler();

<?php /* written by orderscripts/ProcessPage.cpp, coupons/CouponFiles.cpp */ ?>
<?php
// The coupon list of the lookup script at $script, read from the script's text at every call and never by including
// it, so that an opcode cache that keeps a compiled script for ever still reads the list as the merchant left it.
// The script says where its list is in a line of its own before its line "__halt_compiler();": "$listFile = null;"
// for the lines after that line, or "$listFile = '<path>';" for a list file on the server (a list several sites
// share). null when the list cannot be read: $problem then says why (the script or the list file cannot be read, or
// the script is cut off before its list, as while an upload replaces it).
function kx_coupon_list(string $script, string &$problem = ''): ?string
{
    $problem = '';
    $text = @file_get_contents($script);
    if (!is_string($text)) {
        $problem = "the coupon lookup $script cannot be read";
        return null;
    }
    if (preg_match('/^__halt_compiler\(\);[^\n]*\n?/m', $text, $halt, PREG_OFFSET_CAPTURE) !== 1) {
        $problem = "the coupon lookup $script is cut off before its list";
        return null;
    }
    $code = substr($text, 0, $halt[0][1]);
    if (preg_match('/^\$listFile = \'((?:[^\'\\\\]|\\\\.)*)\';\r?$/m', $code, $named) === 1) {
        $file = preg_replace('/\\\\([\'\\\\])/', '$1', $named[1]);
        $list = is_file($file) && is_readable($file) ? @file_get_contents($file) : false;
        if (!is_string($list)) {
            $problem = is_file($file) ? "the coupon list $file cannot be read" : "the coupon list $file is missing";
            return null;
        }
        return $list;
    }
    return (string)substr($text, $halt[0][1] + strlen($halt[0][0]));
}

// The whole line of the list whose code is $code, when its expiry date is still ahead (its code without the blanks
// around it); "expired," and the line's date when the list holds the code only with a date that has come; "invalid"
// otherwise (also for a list that cannot be read). A coupon line reads code,type,value,month/day/year; codes compare
// as text, letter case included, without the blanks around them, whether typed, pasted or saved so by an older
// coupon window. A coupon is good until the day before its expiry date, as the cart page's
// own check reads it; a date that cannot be read is no date to be good until.
function kx_coupon_line(?string $list, string $code): string
{
    if ($list === null) {
        return 'invalid';
    }
    $code = trim($code);
    $today = date('Ymd');
    $answer = 'invalid';
    foreach (preg_split('/\r\n|\r|\n/', $list) as $line) {
        $line = trim($line, " \t");
        $fields = explode(',', $line);
        $fields[0] = trim($fields[0]);
        if ($line === '' || $fields[0] !== $code || count($fields) < 4) {
            continue;
        }
        // Dates compare as yyyymmdd text: the coupon is good while its expiry lies after today.
        if (preg_match('#^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$#', $fields[3], $date) === 1
            && checkdate((int)$date[1], (int)$date[2], (int)$date[3])) {
            if (strcmp(sprintf('%04d%02d%02d', $date[3], $date[1], $date[2]), $today) > 0) {
                return implode(',', $fields);
            }
            $answer = 'expired,' . trim($fields[3]);
        }
    }
    return $answer;
}

<?php /* written by orderscripts/ProcessPage.cpp, coupons/CouponFiles.cpp */ ?>
<?php
// Counts requests by key within the hour, in the file at $path, which the web server never shows (its first line
// exits) and which is locked from its read to its write. $limits: key => how many the hour allows. True when every key
// had fewer than its limit within the hour; the request is then counted for each key (with $count). null when the
// counts cannot be kept: the caller decides. $seen: how many each key of $limits counts within the hour, this request
// included where it was counted.
function kx_within_hour(string $path, array $limits, bool $count = true, ?array &$seen = null): ?bool
{
    $exit = "<?php exit; __halt_compiler();\n";
    $fp = @fopen($path, 'c+');
    if ($fp === false || !flock($fp, LOCK_EX)) {
        $error = error_get_last();
        error_log("the hourly counts in $path cannot be kept" . ($fp === false && $error ? ': ' . $error['message'] : ''));
        if ($fp !== false) {
            fclose($fp);
        }
        return null;
    }
    $text = (string)stream_get_contents($fp);
    $counts = json_decode(strpos($text, $exit) === 0 ? substr($text, strlen($exit)) : '', true);
    $now = time();
    $kept = [];
    foreach (is_array($counts) ? $counts : [] as $key => $times) {
        $recent = array_values(array_filter(is_array($times) ? $times : [], function ($t) use ($now) {
            return is_int($t) && $t > $now - 3600;
        }));
        if ($recent) {
            $kept[(string)$key] = $recent;
        }
    }
    $allowed = true;
    foreach ($limits as $key => $most) {
        $allowed = $allowed && count($kept[(string)$key] ?? []) < $most;
    }
    if ($allowed && $count) {
        foreach ($limits as $key => $most) {
            $kept[(string)$key][] = $now;
        }
    }
    $seen = [];
    foreach ($limits as $key => $most) {
        $seen[(string)$key] = count($kept[(string)$key] ?? []);
    }
    $record = $exit . json_encode($kept);
    if (!(rewind($fp) && ftruncate($fp, 0) && fwrite($fp, $record) === strlen($record) && fflush($fp))) {
        error_log("the hourly counts in $path cannot be written");
        $allowed = null;
    }
    flock($fp, LOCK_UN);
    fclose($fp);
    return $allowed;
}

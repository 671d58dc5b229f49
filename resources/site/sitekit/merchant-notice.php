<?php /* written by orderscripts/ProcessPage.cpp, coupons/CouponFiles.cpp */ ?>
<?php
// The name of the user PHP runs as, as the merchant must name it to the host.
function kx_php_user(): string
{
    if (function_exists('posix_geteuid') && function_exists('posix_getpwuid')) {
        $user = posix_getpwuid(posix_geteuid());
        if (is_array($user) && ($user['name'] ?? '') !== '') {
            return (string)$user['name'];
        }
    }
    $name = get_current_user();
    return $name !== '' ? $name : 'the user PHP runs as';
}

// Whether the merchant is to be told now of the fault $fault of the store's scripts in this folder ("orderdata",
// "coupons", ...): true at most once within $seconds per fault, the time of the last notice then kept. The mark is
// kept in the system's temporary folder, since the store's own folders may be what is broken; where no mark can be
// kept, or another request is keeping it at this moment, no notice is due, so that a broken host never sends one a
// request.
function kx_notice_due(string $fault, int $seconds): bool
{
    $mark = rtrim(sys_get_temp_dir(), '/') . '/kestrix-' . $fault . '-' . substr(hash('sha256', __DIR__), 0, 24);
    $fp = @fopen($mark, 'c+');
    if ($fp === false) {
        return false;
    }
    $due = false;
    if (flock($fp, LOCK_EX | LOCK_NB)) {
        $last = (int)stream_get_contents($fp);
        $now = (string)time();
        $due = $last <= time() - $seconds && rewind($fp) && ftruncate($fp, 0) && fwrite($fp, $now) === strlen($now)
            && fflush($fp);
        flock($fp, LOCK_UN);
    }
    fclose($fp);
    return $due;
}

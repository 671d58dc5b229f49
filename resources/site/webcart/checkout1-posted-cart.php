<?php /* written by webcart/CheckoutPage.cpp */ ?>
<?php
// A copy of this page that PHP's opcode cache kept from an earlier upload works the order out by that upload's prices
// and rules. Where the page uploaded since is another one (it holds another stamp), the cache is asked to drop the
// copy, and the browser sends its request again, post and all, to the page as uploaded; once. Where the cache keeps
// the copy all the same, the page is served as it is, and leaves the order scripts a mark in their data folder (its
// stamp and the time, rewritten at most once a minute) that it found itself a copy of an earlier upload: the order
// script cannot see what the cache runs, and tells the shopper and the merchant what this page found. The page as
// uploaded removes the mark.
if (function_exists('opcache_invalidate')) {
    $kxc_file = @file_get_contents(__FILE__);
    $kxc_mark = __DIR__ . '/' . '@php:COPY_MARK@';
    if (is_string($kxc_file) && strpos($kxc_file, '@php:PAGE_STAMP@') === false) {
        if (!isset($_GET['kx_fresh']) && @opcache_invalidate(__FILE__, true)) {
            $kxc_query = isset($_SERVER['QUERY_STRING']) ? (string) $_SERVER['QUERY_STRING'] : '';
            header('Cache-Control: no-store');
            header('Location: ' . (isset($_SERVER['SCRIPT_NAME']) ? (string) $_SERVER['SCRIPT_NAME'] : basename(__FILE__))
                . '?' . ($kxc_query !== '' ? $kxc_query . '&' : '') . 'kx_fresh=1', true, 307);
            exit;
        }
        $kxc_at = @filemtime($kxc_mark);
        if (is_dir(dirname($kxc_mark)) && ($kxc_at === false || $kxc_at < time() - 60)) {
            @file_put_contents($kxc_mark, "<?php exit; __halt_compiler();\n"
                . json_encode(array('page' => '@php:PAGE_STAMP@', 'at' => time())), LOCK_EX);
        }
    } elseif (is_string($kxc_file) && is_file($kxc_mark)) {
        @unlink($kxc_mark);
    }
    unset($kxc_file, $kxc_mark);
}

// The cart that the store's cart page posts, rebuilt into $my_body (its fields escaped as the cart cookie keeps them,
// as getallCookie gives a record) and kept in the cart cookie. Only a POST from the store's own pages counts (this
// server's, or the shop's own host where the checkout runs on another one); a GET, a reload without the post, a post
// from elsewhere or one naming too many entries leaves the cart as it is. The page's script reads $my_body, and its
// order form $kxc_cart: the key of the cart on the shop's host, which the receipt sends on to the clear-cart address
// there after an order that went through.
$my_body = '';
$kxc_cart = '';

// A posted field as text.
function kxc_text($v)
{
    return is_string($v) ? $v : '';
}

// Field $name of cart entry $i, posted as $name[$i].
function kxc_item($name, $i)
{
    return (isset($_POST[$name]) && is_array($_POST[$name]) && isset($_POST[$name][$i]))
        ? kxc_text($_POST[$name][$i]) : '';
}

// A field as the cart script's escape() writes it: "%XX" below 256, "%uXXXX" above.
function kxc_escape($s)
{
    $out = '';
    $units = mb_convert_encoding($s, 'UTF-16BE', 'UTF-8');
    for ($k = 0; $k + 1 < strlen($units); $k += 2) {
        $u = (ord($units[$k]) << 8) | ord($units[$k + 1]);
        if ($u < 128 && (ctype_alnum(chr($u)) || strpos('@*_+-./', chr($u)) !== false)) {
            $out .= chr($u);
        } elseif ($u < 256) {
            $out .= sprintf('%%%02X', $u);
        } else {
            $out .= sprintf('%%u%04X', $u);
        }
    }
    return $out;
}

// An item's description as the cart script keeps it: every "%" encoded, so that the page's reading of the
// description (cartDescriptionText) gives the posted text again.
function kxc_kept_description($s)
{
    return str_replace('%', '%25', $s);
}

// The cart record the request's cookies hold, its chunks joined as they stand: "" for none.
function kxc_kept_record($name)
{
    $jar = array();
    foreach (explode(';', isset($_SERVER['HTTP_COOKIE']) ? (string) $_SERVER['HTTP_COOKIE'] : '') as $pair) {
        $at = strpos($pair, '=');
        $key = $at === false ? '' : trim(substr($pair, 0, $at));
        if ($key !== '' && !isset($jar[$key])) {
            $jar[$key] = trim(substr($pair, $at + 1));
        }
    }
    $record = isset($jar[$name]) ? $jar[$name] : '';
    $mark = strrpos($record, '!');
    $count = 0;
    if ($mark !== false) {
        $count = (int) substr($record, $mark + 1);
        $record = substr($record, 0, $mark);
    }
    for ($k = 1; $k <= $count && $k < /*@num:MOST_CHUNKS@*/0 && isset($jar[$name . $k]); $k++) {
        $record .= $jar[$name . $k];
    }
    return $record;
}

// What a cart record (its fields escaped as they are kept) holds for an order, as the cart script's cartHolds() tells
// it: the tax region, the shipping method and the coupon, and each item listed with its number, name, price, own
// shipping, quantity and comment; not what the pages work out afresh (the fee, the shipping total).
function kxc_holds($record)
{
    $f = explode('^~^', $record);
    $plain = function ($k) use ($f) {
        return (!isset($f[$k]) || $f[$k] === '0') ? '' : $f[$k];
    };
    $held = array($plain(1), $plain(3), $plain(4));
    for ($i = 5; $i + /*@num:ITEM_COUNT@*/0 <= count($f); $i += /*@num:ITEM_COUNT@*/0) {
        if ($f[$i] === '' || $f[$i] === '0' || !((float) $f[$i + 4] > 0)) {
            continue;
        }
        array_push($held, $f[$i], $f[$i + 1], $f[$i + 2], $f[$i + 3], $f[$i + 4], /*@num:ITEM_COUNT@*/0 > 5 ? $f[$i + 5] : '');
    }
    return json_encode($held);
}

// The post's origin (Origin, else Referer) and this server's, as the browser reached it: scheme, host and port.
function kxc_origin($address)
{
    $parts = parse_url((string) $address);
    if (!is_array($parts) || !isset($parts['scheme'], $parts['host'])) {
        return '';
    }
    $scheme = strtolower($parts['scheme']);
    $port = isset($parts['port']) ? $parts['port'] : ($scheme === 'https' ? 443 : 80);
    return $scheme . '://' . strtolower(trim($parts['host'], '[]')) . ':' . $port;
}
// Over https as the web server tells PHP (a TLS front must have it say so; a client's own header is not taken).
$kxc_https = !empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off';
$kxc_from = kxc_origin(isset($_SERVER['HTTP_ORIGIN']) ? $_SERVER['HTTP_ORIGIN']
    : (isset($_SERVER['HTTP_REFERER']) ? $_SERVER['HTTP_REFERER'] : ''));
$kxc_own = kxc_origin(($kxc_https ? 'https://' : 'http://') . (isset($_SERVER['HTTP_HOST']) ? $_SERVER['HTTP_HOST'] : ''));
// The shop's own host, where its cart pages stand when the checkout runs on another one.
$kxc_shops = /*@code:SHOP_ORIGINS@*/[];
// The number of cart entries the post names, -1 for none.
$kxc_count = (isset($_POST['orderedtotal']) && is_string($_POST['orderedtotal'])
    && preg_match('/^\d{1,9}$/', $_POST['orderedtotal'])) ? (int) $_POST['orderedtotal'] : -1;
$kxc_name = '@php:COOKIE_NAME@';
$kxc_path = '@php:COOKIE_PATH@';

if ((isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : '') === 'POST'
    && $kxc_from !== '' && ($kxc_from === $kxc_own || in_array($kxc_from, $kxc_shops, true))
    && $kxc_count >= 0 && $kxc_count <= /*@num:MOST_ENTRIES@*/0) {
    // The cart's own fields: shipping total, tax region, fee, shipping method, coupon.
    $kxc_value = '';
    foreach (array('stotal', 'X1', 'X2', 'X3', 'X4') as $kxc_key) {
        $kxc_value .= kxc_escape(kxc_text(isset($_POST[$kxc_key]) ? $_POST[$kxc_key] : '')) . '^~^';
    }
    $my_body = $kxc_value;

    // The cookie in chunks as the cart script writes them: cut between items so that no chunk's text passes the
    // browsers' limit, chunk 0 ending with "!" and the number of chunks after it, and the shopper's further chunks
    // erased. A cart that does not fit stays as the browser keeps it.
    $kxc_end = strlen('; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=' . $kxc_path . ';');
    $kxc_chunks = array();
    $kxc_full = false;
    for ($i = 0; $i < $kxc_count; $i++) {
        if (kxc_item('n', $i) === '') {
            continue;
        }
        $kxc_item = '';
        // (the description is the item's second field)
        foreach (/*@code:ITEM_FIELDS@*/[] as $kxc_at => $kxc_field) {
            $kxc_item .= kxc_escape($kxc_at === 1 ? kxc_kept_description($kxc_field) : $kxc_field) . '^~^';
        }
        $my_body .= $kxc_item;
        if ($kxc_full) {
            continue;
        }
        if (strlen($kxc_name . (count($kxc_chunks) > 0 ? count($kxc_chunks) : '') . '=' . $kxc_value . $kxc_item
                . '@php:LAST_CHUNK_MARK@') + $kxc_end > /*@num:COOKIE_LIMIT@*/0) {
            $kxc_chunks[] = $kxc_value;
            $kxc_value = '';
            if (count($kxc_chunks) >= /*@num:MOST_CHUNKS@*/0
                || strlen($kxc_name . count($kxc_chunks) . '=' . $kxc_item) + $kxc_end > /*@num:COOKIE_LIMIT@*/0) {
                $kxc_full = true;
                continue;
            }
        }
        $kxc_value .= $kxc_item;
    }
    if (!$kxc_full) {
        $kxc_chunks[] = $kxc_value;
        // A cart that holds another order than the one kept here loses this host's checkout key, as the cart script
        // drops it when it stores such a cart: the checkout page then makes a new one.
        if ((isset($_COOKIE[$kxc_name . '_attempt']) || isset($_COOKIE['__Host-' . $kxc_name . '_attempt']))
            && kxc_holds(kxc_kept_record($kxc_name)) !== kxc_holds(implode('', $kxc_chunks))) {
            setrawcookie($kxc_name . '_attempt', '', 1, $kxc_path);
            setrawcookie('__Host-' . $kxc_name . '_attempt', '', array('expires' => 1, 'path' => '/', 'secure' => true));
        }
        for ($k = 0; $k < /*@num:MOST_CHUNKS@*/0; $k++) {
            if ($k === 0) {
                setrawcookie($kxc_name, $kxc_chunks[0] . '!' . (count($kxc_chunks) - 1), time() + 5000, $kxc_path);
            } elseif ($k < count($kxc_chunks)) {
                setrawcookie($kxc_name . $k, $kxc_chunks[$k], time() + 5000, $kxc_path);
            } elseif (isset($_COOKIE[$kxc_name . $k])) {
                setrawcookie($kxc_name . $k, '', 1, $kxc_path);
            }
        }
    }
    // The shop's key of this cart, kept on this host too, for a showing of the page that posts nothing (a reload).
    $kxc_given = isset($_POST['kx_cart']) && is_string($_POST['kx_cart']) ? $_POST['kx_cart'] : '';
    if (preg_match('/^[A-Za-z0-9_-]{16,64}$/', $kxc_given)) {
        $kxc_cart = $kxc_given;
        setcookie($kxc_name . '_shop', $kxc_given,
            array('expires' => time() + 5000, 'path' => $kxc_path, 'httponly' => true, 'samesite' => 'Lax'));
    } elseif (isset($_COOKIE[$kxc_name . '_shop'])) {
        setcookie($kxc_name . '_shop', '', array('expires' => 1, 'path' => $kxc_path));
    }
} elseif (isset($_COOKIE[$kxc_name . '_shop']) && is_string($_COOKIE[$kxc_name . '_shop'])
    && preg_match('/^[A-Za-z0-9_-]{16,64}$/', $_COOKIE[$kxc_name . '_shop'])) {
    $kxc_cart = $_COOKIE[$kxc_name . '_shop'];
}
// PHP drops the line end after the closing tag: nothing of the page may come before the cookie.
?>
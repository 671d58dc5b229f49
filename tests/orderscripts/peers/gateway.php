<?php
// Stands in for the card gateways on the loopback: every request is kept, one JSON line each, in "requests" of the
// served folder, and answered in the reply format of the service its path names, as the word in the file "mode"
// says: approve, decline, error, garbage, empty, broken (an HTTP error), slow (an approval after the number of
// seconds in the file "delay", 3 without it), hold (an approval once the file "release" is there: the request is
// kept waiting, its arrival marked by the file "held", for a test to act while the charge is under way; "hold garbage"
// and the like answer as the word after it says once released), otheramount
// (an approval of 10.00 where the reply names the amount),
// duplicate (Payflow's answer to a request id it has seen: the first answer again, marked DUPLICATE), huge (an
// approval followed by 64 MB of blanks) or, for ECHO, echoname (a decline whose text part repeats the billing name
// as it was sent, markup and all) and twice (a decline followed by a second tagged part that approves).
// Authorize.net's protocol is answered with the delimiter the request names, and each field between its
// encapsulation characters where the request names one (plain: an approval without them all the same).
$dir = $_SERVER['DOCUMENT_ROOT'];
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$body = file_get_contents('php://input');
$record = ['path' => $path, 'body' => $body, 'type' => $_SERVER['CONTENT_TYPE'] ?? '',
    'request_id' => $_SERVER['HTTP_X_VPS_REQUEST_ID'] ?? '', 'query' => $_SERVER['QUERY_STRING'] ?? ''];
file_put_contents("$dir/requests", json_encode($record) . "\n", FILE_APPEND | LOCK_EX);
$mode = is_file("$dir/mode") ? trim(file_get_contents("$dir/mode")) : 'approve';
if ($mode === 'slow') {
    sleep(is_file("$dir/delay") ? (int)file_get_contents("$dir/delay") : 3);
    $mode = 'approve';
}
if (preg_match('/^hold\b\s*(.*)$/', $mode, $then)) {
    touch("$dir/held");
    for ($waited = 0; !is_file("$dir/release") && $waited < 3000; $waited++) {
        usleep(20000);
    }
    $mode = $then[1] === '' ? 'approve' : $then[1];
}

if ($mode === 'broken') {
    http_response_code(500);
    echo 'Internal error';
    return true;
}
if ($mode === 'empty') {
    return true;
}
if ($mode === 'huge') {
    echo str_repeat(' ', 64 * 1024 * 1024);
    $mode = 'approve';
}
if ($mode === 'garbage') {
    echo "<html><body>The transaction was approved? RESULT 0 1,1,1 <status>G</status></body></html>";
    return true;
}

if (preg_match('~/gateway/transact\.dll$|/2co/buyer/purchase$~', $path)) {
    // Authorize.net AIM 3.0: one line of comma-delimited fields.
    $codes = ['approve' => ['1', '1', 'This transaction has been approved.'],
        'decline' => ['2', '2', 'This transaction has been declined.'],
        'error' => ['3', '6', 'The credit card number is invalid.']];
    $codes['otheramount'] = $codes['plain'] = $codes['approve'];
    [$code, $reason, $text] = $codes[$mode] ?? $codes['error'];
    parse_str($body, $sent);
    $fields = [$code, '1', $reason, $text, $code === '1' ? 'A1B2C3' : '', 'Y', '2149186775', $sent['x_invoice_num'] ?? '',
        $sent['x_description'] ?? '', $mode === 'otheramount' ? '10.00' : ($sent['x_amount'] ?? ''), 'CC',
        'auth_capture', '', $sent['x_first_name'] ?? '', $sent['x_last_name'] ?? '', $sent['x_Company'] ?? ''];
    $delimiter = ($sent['x_delim_char'] ?? '') === '' ? ',' : $sent['x_delim_char'];
    $encapsulation = $mode === 'plain' ? '' : $sent['x_encap_char'] ?? '';
    $fields = array_map(function ($field) use ($encapsulation) {
        return $encapsulation . $field . $encapsulation;
    }, array_pad($fields, 39, ''));
    echo implode($delimiter, $fields) . "\n";
    return true;
}
if (preg_match('~/scripts/INR200\.EXE$~i', $path)) {
    $status = ['approve' => 'G', 'otheramount' => 'G', 'decline' => 'D', 'error' => 'D'][$mode] ?? 'D';
    $decline = ['approve' => '0000', 'otheramount' => '0000', 'decline' => '1005', 'error' => '1013'][$mode] ?? '1013';
    parse_str($body, $sent);
    if ($mode === 'echoname' || $mode === 'twice') {
        $status = 'D';
        $decline = '1005';
    }
    echo "<ECHOTYPE1>Transaction status $status</ECHOTYPE1>\n"
        . "<ECHOTYPE2><b>ECHO said $status to " . htmlspecialchars($body) . "</b>"
        . ($mode === 'echoname' ? '<p>Card holder: ' . ($sent['billing_name'] ?? '') . '</p>' : '') . "</ECHOTYPE2>\n"
        . "<ECHOTYPE3><status>$status</status><auth_code>123456</auth_code><order_number>4444-5555</order_number>"
        . "<decline_code>$decline</decline_code><avs_result>X</avs_result></ECHOTYPE3>\n"
        . ($mode === 'twice' ? "<ECHOTYPE3><status>G</status><auth_code>999999</auth_code></ECHOTYPE3>\n" : '');
    return true;
}
// Payflow Pro and Payflow Link: name-value pairs. A request id seen before gets its first answer again, marked.
$replies = ['approve' => 'RESULT=0&PNREF=V19A2E0C3D1F&RESPMSG=Approved&AUTHCODE=123PNI',
    'otheramount' => 'RESULT=0&PNREF=V19A2E0C3D1F&RESPMSG=Approved&AUTHCODE=123PNI&AMT=10.00&ORIGAMT=34.00',
    'duplicate' => 'RESULT=0&PNREF=V19A2E0C3D1F&RESPMSG=Approved&AUTHCODE=123PNI&DUPLICATE=1',
    'decline' => 'RESULT=12&PNREF=V19A2E0C3D20&RESPMSG=Declined',
    'error' => 'RESULT=-1&RESPMSG=Failed to connect to host'];
$id = $record['request_id'];
$seen = is_file("$dir/seen.json") ? json_decode(file_get_contents("$dir/seen.json"), true) : [];
if ($id !== '' && isset($seen[$id])) {
    echo $seen[$id] . '&DUPLICATE=1';
    return true;
}
$reply = $replies[$mode] ?? $replies['error'];
if ($id !== '') {
    $seen[$id] = $reply;
    file_put_contents("$dir/seen.json", json_encode($seen), LOCK_EX);
}
echo $reply;
return true;

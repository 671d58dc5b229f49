<?php
// A local stand-in of the payment service for tests, run as the router script of `php -S` on 127.0.0.1 with a
// folder of its own as document root. It answers the name-value API (a POST) in the service's reply format and
// plays the service's approval page (a GET of the express checkout address), which sends the shopper straight back
// to the return address of the checkout with a payer id, as after an approval.
//
// In the document root: "requests.log" gets one JSON line per API call ({"method":..., "fields":{...}}, fields
// URL-decoded); "modes.json" (optional) maps a method to the answer to give: "Success" (the default), "SUCCESS",
// "SuccessWithWarning", "Failure", "garbage", "empty" (no body), "broken" (an HTTP error), "slow" (Success after the
// seconds in "delay", 3 without it), "hold" (Success once the file "release" is there, the call's arrival marked by
// the file "held"; "hold garbage" and the like answer as the word after it says), "otheramount" (Success naming
// 10.00 as the amount paid) or "duplicate" (the refusal of a payment already made for the token); "details.json"
// (optional) holds extra fields for the answer of GetExpressCheckoutDetails.
$root = $_SERVER['DOCUMENT_ROOT'];

function standin_read_json($file)
{
    if (!is_file($file)) {
        return array();
    }
    $data = json_decode((string) file_get_contents($file), true);
    return is_array($data) ? $data : array();
}

function standin_answer($fields)
{
    $pairs = array();
    foreach ($fields as $name => $value) {
        $pairs[] = urlencode($name).'='.urlencode($value);
    }
    return implode('&', $pairs);
}

function standin_calls($root)
{
    $calls = array();
    if (is_file($root.'/requests.log')) {
        foreach (file($root.'/requests.log', FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
            $calls[] = json_decode($line, true);
        }
    }
    return $calls;
}

if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    $fields = array();
    foreach (explode('&', (string) file_get_contents('php://input')) as $pair) {
        if ($pair === '') {
            continue;
        }
        $parts = explode('=', $pair, 2);
        $fields[urldecode($parts[0])] = urldecode(isset($parts[1]) ? $parts[1] : '');
    }
    $method = isset($fields['METHOD']) ? $fields['METHOD'] : '';
    $number = count(standin_calls($root)) + 1;
    file_put_contents($root.'/requests.log', json_encode(array('method' => $method, 'fields' => $fields))."\n",
        FILE_APPEND | LOCK_EX);

    $modes = standin_read_json($root.'/modes.json');
    $mode = isset($modes[$method]) ? $modes[$method] : 'Success';
    header('Content-Type: text/plain');
    if ($mode === 'slow') {
        sleep(is_file($root.'/delay') ? (int) file_get_contents($root.'/delay') : 3);
        $mode = 'Success';
    }
    if (preg_match('/^hold\b\s*(.*)$/', $mode, $then)) {
        touch($root.'/held');
        for ($waited = 0; !is_file($root.'/release') && $waited < 3000; $waited++) {
            usleep(20000);
        }
        $mode = $then[1] === '' ? 'Success' : $then[1];
    }
    if ($mode === 'garbage') {
        echo "<html><body>Service <b>unavailable</b></body></html>";
        exit;
    }
    if ($mode === 'empty') {
        exit;
    }
    if ($mode === 'broken') {
        http_response_code(500);
        echo 'Internal error';
        exit;
    }
    $paid = isset($fields['AMT']) ? $fields['AMT'] : '';
    if ($mode === 'otheramount') {
        $paid = '10.00';
        $mode = 'Success';
    }
    $answer = array('TIMESTAMP' => '2026-12-17T12:00:00Z', 'CORRELATIONID' => 'corr'.$number, 'ACK' => $mode,
        'VERSION' => isset($fields['VERSION']) ? $fields['VERSION'] : '', 'BUILD' => '1');
    if ($mode === 'duplicate') {
        $answer['ACK'] = 'Failure';
        $answer['L_ERRORCODE0'] = '10415';
        $answer['L_SHORTMESSAGE0'] = 'Transaction refused because of an invalid argument.';
        $answer['L_LONGMESSAGE0'] = 'A successful transaction has already been completed for this token.';
        $mode = 'Failure';
    } elseif ($mode === 'Failure' || $mode === 'SuccessWithWarning') {
        $answer['L_ERRORCODE0'] = '10001';
        $answer['L_SHORTMESSAGE0'] = '<script>alert("short")</script>';
        $answer['L_LONGMESSAGE0'] = 'Internal <b>error</b> & more';
        $answer['L_SEVERITYCODE0'] = 'Error';
        $answer['L_ERRORCODE1'] = '10002';
        $answer['L_SHORTMESSAGE1'] = 'Second message';
        $answer['L_LONGMESSAGE1'] = 'Second long message';
    }
    if ($mode !== 'Failure') {
        if ($method === 'SetExpressCheckout') {
            $answer['TOKEN'] = 'EC-'.$number.'X';
        } elseif ($method === 'GetExpressCheckoutDetails') {
            $answer = array_merge($answer, array('TOKEN' => isset($fields['TOKEN']) ? $fields['TOKEN'] : '',
                'PAYERID' => 'PAYER42', 'EMAIL' => 'payer@example.org', 'FIRSTNAME' => 'Pat', 'LASTNAME' => 'Payer',
                'SHIPTONAME' => 'Pat Payer', 'SHIPTOSTREET' => '1 <b>Main</b> St', 'SHIPTOCITY' => 'San Jose',
                'SHIPTOSTATE' => 'CA', 'SHIPTOZIP' => '95131', 'SHIPTOCOUNTRYCODE' => 'US',
                'SHIPTOCOUNTRYNAME' => 'United States'),
                standin_read_json($root.'/details.json'));
        } else {
            $answer['TRANSACTIONID'] = 'TX'.$number.'<i>';
            $answer['AMT'] = $paid;
            $answer['CURRENCYCODE'] = isset($fields['CURRENCYCODE']) ? $fields['CURRENCYCODE'] : '';
            $answer['AVSCODE'] = 'X';
            $answer['CVV2MATCH'] = 'M';
        }
    }
    echo standin_answer($answer);
    exit;
}

// The approval page: the token ends the address; the return address is the one its checkout was started with.
if (preg_match('/token=([^&]*)$/', $_SERVER['REQUEST_URI'], $found)) {
    $token = urldecode($found[1]);
    foreach (standin_calls($root) as $number => $call) {
        if ($call['method'] === 'SetExpressCheckout' && 'EC-'.($number + 1).'X' === $token) {
            $return = $call['fields']['ReturnUrl'];
            header('Location: '.$return.(strpos($return, '?') === false ? '?' : '&').'token='.urlencode($token)
                .'&PayerID=PAYER42');
            exit;
        }
    }
}
http_response_code(404);
echo 'unknown';

<?php /* written by orderscripts/PayPalProSet.cpp */ ?>
<?php
/* Shows why a payment did not go through: the transfer's error, or the service's answer with its numbered errors. */
require_once __DIR__ . '/orderkit.php';
kx_session();
$resArray = isset($_SESSION['reshash']) && is_array($_SESSION['reshash']) ? $_SESSION['reshash'] : array();

/* Values from the service are text, never markup. */
function api_error_text($array, $key)
{
    return isset($array[$key]) ? htmlspecialchars((string) $array[$key], ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8') : '';
}
?>
<html>
<head>
<title>PayPal PHP API Response</title>
</head>
<body alink="#0000FF" vlink="#0000FF">
<center>
<table width="700">
<tr>
<td colspan="2" class="header">The PayPal API has returned an error!</td>
</tr>
<?php
if (isset($_SESSION['curl_error_no'])) {
    $curlError = array('number' => $_SESSION['curl_error_no'],
        'message' => isset($_SESSION['curl_error_msg']) ? $_SESSION['curl_error_msg'] : '');
    session_unset();
?>
<tr>
<td>Error Number:</td>
<td><?php echo api_error_text($curlError, 'number'); ?></td>
</tr>
<tr>
<td>Error Message:</td>
<td><?php echo api_error_text($curlError, 'message'); ?></td>
</tr>
<?php
} else {
?>
<tr>
<td>Ack:</td>
<td><?php echo api_error_text($resArray, 'ACK'); ?></td>
</tr>
<tr>
<td>Correlation ID:</td>
<td><?php echo api_error_text($resArray, 'CORRELATIONID'); ?></td>
</tr>
<tr>
<td>Version:</td>
<td><?php echo api_error_text($resArray, 'VERSION'); ?></td>
</tr>
<?php
    for ($count = 0; isset($resArray['L_SHORTMESSAGE'.$count]); $count++) {
?>
<tr>
<td>Error Number:</td>
<td><?php echo api_error_text($resArray, 'L_ERRORCODE'.$count); ?></td>
</tr>
<tr>
<td>Short Message:</td>
<td><?php echo api_error_text($resArray, 'L_SHORTMESSAGE'.$count); ?></td>
</tr>
<tr>
<td>Long Message:</td>
<td><?php echo api_error_text($resArray, 'L_LONGMESSAGE'.$count); ?></td>
</tr>
<?php
    }
}
?>
</table>
</center>
<br>
<a class="home" id="CallsLink" href="@addr:HOME@"><font color="blue"><b>Home</b></font></a>
</body>
</html>

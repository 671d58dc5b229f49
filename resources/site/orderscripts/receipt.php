<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<p align="center"><?php
// The receipt: the reason a refused order was not taken; or the order (its numbers, the payment service's reference)
// and its total, what failed after it went through, the gateway's note and the thanks; or, for a payment that could
// not be confirmed, the order and the request not to pay again; or why the payment was not made. Every posted value
// is escaped; the merchant's texts are markup of their own.
if ($kx_refusal !== '') {
    echo "<b>" . kx_h($kx_refusal) . "</b>";
} elseif ($kx_ok || $kx_outcome === 'unknown') {
    $my_body1 = "";
    /*@code:NUMBERS@*/
    if ($kx_reference !== '') {
        $my_body1 .= "Payment Reference = " . kx_h($kx_reference) . "<br>\n";
    }
    $my_body1 .= "Ordered on " . date("F j, Y, g:i a") . "\n" . "<br>" . "<br>";
    $my_body31 = "";
    foreach (kx_order_lines($kx_items, $kx_check) as $kx_line) {
        /*@code:ITEM_LINE@*/
    }
    print $my_body1 . $my_body31;
    echo "<br>" . '@php:TOTAL@' . " " . kx_money($kx_check['total']) . "\n<br>";
    if (!$kx_ok) {
        echo "<br><b>Your payment could not be confirmed: the payment service gave no clear answer. Please do not pay again. The store will check the payment and contact you.</b>\n";
    }
    foreach ($kx_problems as $kx_problem) {
        echo "<br><b>" . kx_h($kx_problem) . "</b>\n";
    }
    if ($kx_ok) {
        echo $kx_note;
        echo /*@code:THANKS@*/'' . "\n";
    }
} else {
    echo kx_h($card_status);
    echo("\n<br>");
    echo $kx_note;
    /*@code:DECLINED@*/
}
?><br><br> 

<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
// The merchant's copy, scrambled with the numbers of the pass phrase (each character's code less 64, repeated over
// the text): every byte plus its number, written as a sign digit ("1" below zero) and three digits. The merchant's
// decoding program reverses it.
$s1 = /*@code:NUMBERS@*/[];
$j = 0;
$s = $my_body;
$s2 = "";
for ($i = 0; $i < strlen($s); $i++) {
    if ($j >= count($s1)) $j = 0;
    $s4 = ord($s[$i]) + ($s1[$j] ?? 0);
    if ($s4 < 0) {
        $s5 = "1";
    } else {
        $s5 = "0";
    }
    $s4 = (string)abs($s4);
    if (strlen($s4) < 2) $s4 = "0" . $s4;
    if (strlen($s4) < 3) $s4 = "0" . $s4;
    $s2 .= $s5;
    $s2 .= $s4;
    $j++;
}
$kx_merchant_body = $s2;

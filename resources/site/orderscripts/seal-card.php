<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
// The card number is kept only as text encrypted to the merchant's key. The card lines are encrypted on their own
// before anything is charged, numbered or kept, so that an order whose card could not be kept is refused while the
// shopper still has the cart; should the whole merchant's copy fail to encrypt later, this text still holds the card.
// GnuPG reads them through a pipe: no file holds them in the clear.
if ($kx_refusal === '') {
    $kx_card_sealed = kx_gpg_encrypt('@php:PROGRAM@', '@php:HOME@', '@php:RECIPIENT@', "@phpdq:NUMBER@= " . kx_card_digits(kx_posted('CCnumber')) . "\n" . "@phpdq:EXPIRY@= " . kx_posted('CCdate') . "\n");
    if ($kx_card_sealed === null) {
        $kx_refusal = 'The store cannot take this order at the moment: its order mail could not be encrypted. Nothing was charged. Please try again later.';
    }
}

<?php /* written by sitekit/EmailAFriend.cpp */ ?>
<?php
$MailFrom .= 'bcc:' . '@php:BCC@' . "\n";

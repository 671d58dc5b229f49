<?php
$MailFrom .= 'bcc:' . '@php:BCC@' . "\n";

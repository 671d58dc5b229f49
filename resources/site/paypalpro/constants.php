<?php /* written by orderscripts/PayPalProSet.cpp */ ?>
<?php
define('API_USERNAME', '@php:USER@');
define('API_PASSWORD', '@php:PASSWORD@');
define('API_SIGNATURE', '@php:SIGNATURE@');
define('API_ENDPOINT', '@php:ENDPOINT@');
define('USE_PROXY',FALSE);
define('PROXY_HOST', '127.0.0.1');
define('PROXY_PORT', '808');
define('PAYPAL_URL', '@php:PAYPALURL@');
define('VERSION', '2.3');
?>

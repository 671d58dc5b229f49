<?php
define('API_USERNAME', @USER@);
define('API_PASSWORD', @PASSWORD@);
define('API_SIGNATURE', @SIGNATURE@);
define('API_ENDPOINT', @ENDPOINT@);
define('USE_PROXY',FALSE);
define('PROXY_HOST', '127.0.0.1');
define('PROXY_PORT', '808');
define('PAYPAL_URL', @PAYPALURL@);
define('VERSION', '2.3');
?>

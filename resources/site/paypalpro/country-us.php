<?php /* written by orderscripts/PayPalProDirect.cpp */ ?>
<?php
// The checkout does not ask for the country: the service is told "US".
$countryCode = 'US';

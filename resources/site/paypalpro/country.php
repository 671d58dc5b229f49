<?php /* written by orderscripts/PayPalProDirect.cpp */ ?>
<?php
// The shopper's shipping country as a code for the service: a two-letter code as it stands, a country's English
// name as its code, anything else as typed (for the service to refuse); "US" when the field was left empty.
$countryNames = /*@code:COUNTRY_NAMES@*/[];
$country = strtoupper(trim(preg_replace('/\s+/', ' ', nvp_posted('Country'))));
if ($country === '') {
    $country = 'US';
} elseif (isset($countryNames[strtolower($country)])) {
    $country = $countryNames[strtolower($country)];
}
$countryCode = urlencode($country);

<?php /* written by orderscripts/AuthorizeNetCharge.cpp */ ?>
<?php
$data .= "@phpdq:NAME@=" . urlencode('@php:VALUE@') . "&";

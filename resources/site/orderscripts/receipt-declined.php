<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
echo '@php:TEXT@' . "\n";

<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php if ($kx_ok) { echo /*@code:META@*/''; } ?>

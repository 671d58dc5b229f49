<?php /* written by orderscripts/OrderRules.cpp */ ?>
<?php exit; __halt_compiler();
@data:ITEMS@

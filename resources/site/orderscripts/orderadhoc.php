<?php exit; __halt_compiler();
@ITEMS@

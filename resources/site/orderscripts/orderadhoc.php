<?php exit; __halt_compiler();
@data:ITEMS@

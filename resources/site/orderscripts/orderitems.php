<?php exit; __halt_compiler();
@code:ITEMS@

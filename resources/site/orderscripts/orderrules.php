<?php exit; __halt_compiler();
@data:RULES@

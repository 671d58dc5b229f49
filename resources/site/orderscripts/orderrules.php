<?php exit; __halt_compiler();
@code:RULES@

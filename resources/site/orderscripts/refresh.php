<?php if ($kx_ok) { echo @META@; } ?>

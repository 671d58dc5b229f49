<?php if ($kx_ok) { echo /*@code:META@*/''; } ?>

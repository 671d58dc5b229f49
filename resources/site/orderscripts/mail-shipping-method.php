<?php
$my_body .= "@LABEL@= " . kx_posted('ship_type_name') . "\n";

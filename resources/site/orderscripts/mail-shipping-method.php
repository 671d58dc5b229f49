<?php
$my_body .= "@LABEL@= " . kx_one_line($kx_check['method']) . "\n";

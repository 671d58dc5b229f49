<?php
$my_body31 .= "Product " . kx_h($xn[$i]) . " " . kx_h(strip_tags($xd[$i])) . " @ cost " . kx_h($xc[$i]) . " with " . kx_h($xq[$i]) . " ordered" . "\n<br>";

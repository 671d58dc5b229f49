<?php
$my_body .= "@phpdq:TEXT@\n";

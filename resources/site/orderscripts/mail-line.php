<?php
$my_body .= "@TEXT@\n";

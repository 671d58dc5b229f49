<?php
$my_body .= "****************************************************************\n";
$my_body .= "@LABEL@" . kx_posted('theComments') . "\n";

<?php
$my_body .= "****************************************************************\n";
$my_body .= kx_quoted("@LABEL@", kx_posted('theComments'));

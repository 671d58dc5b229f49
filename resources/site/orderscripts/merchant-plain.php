<?php
$kx_merchant_body = $my_body;

<?php
$data .= "@phpdq:NAME@=" . urlencode('@php:VALUE@') . "&";

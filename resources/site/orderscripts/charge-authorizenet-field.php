<?php
$data .= "@NAME@=" . urlencode(@VALUE@) . "&";

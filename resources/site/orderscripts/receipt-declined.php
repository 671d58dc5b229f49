<?php
echo '@php:TEXT@' . "\n";

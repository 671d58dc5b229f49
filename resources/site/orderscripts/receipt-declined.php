<?php
echo @TEXT@ . "\n";

<?php
// Only an order that went through is numbered and stored.
if ($kx_ok) {
    @STEPS@
}

<?php
@CHARGE@

if ($kx_approved) {
    @ORDER@
}

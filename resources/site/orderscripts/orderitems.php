<?php
// The items the store's pages sell, by item number, written by the site build for the order scripts' check of every
// order: each item's price, its own shipping and its name. Requested on its own, the file prints nothing.
return /*@code:ITEMS@*/[];

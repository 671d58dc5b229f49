<?php
// The ad hoc items the store sells besides its pages' items, by cart number, for the order scripts' check of every
// order: each item's price, its own shipping, whether the shopper types the price, and its name. The site build
// writes the file, and so does the ad hoc cart maker each time it makes a button, so that a new item sells at once.
// Requested on its own, the file prints nothing.
return @ITEMS@;

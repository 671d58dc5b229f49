<?php /* written by orderscripts/OrderDatabase.cpp */ ?>
<?php
// The order is stored once it went through: a customer row with the order's own addresses and e-mail (shared only
// with orders that agree in all of them) and the order row, with the order number and the payment's reference, every
// value a bound parameter (kx_db_store in "orderkit.php"); its items as the receipt lists them. A failure shows the
// shopper no detail of the server, and the order is kept in the spool.
$kx_sdesc = "";
foreach (kx_order_lines($kx_items, $kx_check) as $kx_line) {
    $kx_sdesc .= kx_item_line($kx_line) . "\n";
}
$kx_database = array('host' => '@php:HOST@', 'database' => '@php:DATABASE@', 'user' => '@php:USER@', 'password' => '@php:PASSWORD@');
$kx_customer = array(
    'bname' => kx_posted('BName'),
    'baddress' => kx_posted('BStreet'),
    'bcity' => kx_posted('BCity'),
    'bstate' => kx_posted('BState'),
    'bzip' => kx_posted('BZip'),
    'bcountry' => kx_posted('BCountry'),
    'bphone' => kx_posted('BPhone'),
    'bfax' => kx_posted('BFax'),
    'bemail' => kx_posted('BEmail'),
    'sname' => kx_posted('Name'),
    'saddress' => kx_posted('Street'),
    'scity' => kx_posted('City'),
    'sstate' => kx_posted('State'),
    'szip' => kx_posted('Zip'),
    'scountry' => kx_posted('Country'),
    'sphone' => kx_posted('Phone'),
    'sfax' => kx_posted('Fax')
);
if (!kx_db_store($kx_database, $kx_customer, $kx_sdesc, $kx_amount, kx_money($kx_check['shipping']), (string)$order, $kx_reference)) {
    $kx_problems[] = "The order could not be stored in the store's records.";
    $kx_keep = true;
}

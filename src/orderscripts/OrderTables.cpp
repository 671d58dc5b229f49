#include "orderscripts/OrderTables.h"

namespace OrderTables {

// Both statements are laid out alike, one column a line, and both give the storage type and the character set:
// utf8mb4, the one the order script speaks to the database in; the storage type as ENGINE, the form every current
// server reads. The orders table's own row number (`OrderNum`) is no order number: the order number the shopper and
// the merchant see, and the payment service's reference, have columns of their own, which the order script adds to a
// table made without them.
QString customersTable()
{
    return QStringLiteral("CREATE TABLE `customers` (\r"
                          "  `id` INT NOT NULL AUTO_INCREMENT,\r"
                          "  `bname` TEXT NOT NULL,\r"
                          "  `baddress` TEXT NOT NULL,\r"
                          "  `bcity` TEXT NOT NULL,\r"
                          "  `bstate` TEXT NOT NULL,\r"
                          "  `bzip` TEXT NOT NULL,\r"
                          "  `bcountry` TEXT NOT NULL,\r"
                          "  `bphone` TEXT NOT NULL,\r"
                          "  `bfax` TEXT NOT NULL,\r"
                          "  `bemail` TEXT NOT NULL,\r"
                          "  `sname` TEXT NOT NULL,\r"
                          "  `saddress` TEXT NOT NULL,\r"
                          "  `scity` TEXT NOT NULL,\r"
                          "  `sstate` TEXT NOT NULL,\r"
                          "  `szip` TEXT NOT NULL,\r"
                          "  `scountry` TEXT NOT NULL,\r"
                          "  `sphone` TEXT NOT NULL,\r"
                          "  `sfax` TEXT NOT NULL,\r"
                          "  PRIMARY KEY  (`id`)\r"
                          ") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;");
}

QString ordersTable()
{
    return QStringLiteral("CREATE TABLE `orders` (\r"
                          "  `OrderNum` int(11) NOT NULL auto_increment,\r"
                          "  `customer` int(11) NOT NULL default '0',\r"
                          "  `sdesc` text NOT NULL,\r"
                          "  `cost` text NOT NULL,\r"
                          "  `ship` text NOT NULL,\r"
                          "  `date` text NOT NULL,\r"
                          "  `order_number` varchar(32) NOT NULL default '',\r"
                          "  `payment_reference` varchar(255) NOT NULL default '',\r"
                          "  PRIMARY KEY  (`OrderNum`)\r"
                          ") ENGINE=MyISAM AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4;");
}

} // namespace OrderTables

#include "orderscripts/OrderTables.h"

namespace OrderTables {

// Both tables keep their text in utf8mb4, the character set the order script speaks to the database in; the storage
// type is given as ENGINE, the form every current server reads.
QString customersTable()
{
    return QStringLiteral(
        "\tCREATE TABLE `customers` (`id` INT NOT NULL AUTO_INCREMENT, `bname` TEXT NOT NULL, `baddress` TEXT NOT "
        "NULL, `bcity` TEXT NOT NULL, `bstate` TEXT NOT NULL,\r"
        "`bzip` TEXT NOT NULL, `bcountry` TEXT NOT NULL, `bphone` TEXT NOT NULL, `bfax` TEXT NOT NULL, `bemail` TEXT "
        "NOT NULL, `sname` TEXT NOT NULL,\r"
        "`saddress` TEXT NOT NULL, `scity` TEXT NOT NULL, `sstate` TEXT NOT NULL, `szip` TEXT NOT NULL, `scountry` "
        "TEXT NOT NULL, `sphone` TEXT NOT NULL, `sfax` TEXT NOT NULL,\r"
        "PRIMARY KEY (`id`)) DEFAULT CHARSET=utf8mb4;");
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
                          "  PRIMARY KEY  (`OrderNum`)\r"
                          ") ENGINE=MyISAM AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4;");
}

} // namespace OrderTables

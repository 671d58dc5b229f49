#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

using OrderText::php;

// Stores the order once it went through: the customer (found again by billing name and street, added when new) and
// the order row, every value a bound parameter (kx_db_store in "orderkit.php"). A failure shows the shopper no
// detail of the server and the order is kept in the spool.
QString CreateMySQLInsert()
{
    const QStringList customer = {
        QStringLiteral("'bname' => kx_posted('BName')"),
        QStringLiteral("'baddress' => kx_posted('BStreet')"),
        QStringLiteral("'bcity' => kx_posted('BCity')"),
        QStringLiteral("'bstate' => kx_posted('BState')"),
        QStringLiteral("'bzip' => kx_posted('BZip')"),
        QStringLiteral("'bcountry' => kx_posted('BCountry')"),
        QStringLiteral("'bphone' => kx_posted('BPhone')"),
        QStringLiteral("'bfax' => kx_posted('BFax')"),
        QStringLiteral("'bemail' => kx_posted('BEmail')"),
        QStringLiteral("'sname' => kx_posted('Name')"),
        QStringLiteral("'saddress' => kx_posted('Street')"),
        QStringLiteral("'scity' => kx_posted('City')"),
        QStringLiteral("'sstate' => kx_posted('State')"),
        QStringLiteral("'szip' => kx_posted('Zip')"),
        QStringLiteral("'scountry' => kx_posted('Country')"),
        QStringLiteral("'sphone' => kx_posted('Phone')"),
        QStringLiteral("'sfax' => kx_posted('Fax')"),
    };
    return OrderText::lines({
        QStringLiteral("$hostname_local = ") + php(shoppingcart.MYSQLhost) + QLatin1Char(';'),
        QStringLiteral("$database_local = ") + php(shoppingcart.MYSQLdb) + QLatin1Char(';'),
        QStringLiteral("$username_local = ") + php(shoppingcart.MYSQLuser) + QLatin1Char(';'),
        QStringLiteral("$password_local = ") + php(shoppingcart.MYSQLpass) + QLatin1Char(';'),
        QStringLiteral("$kx_sdesc = \"\";"),
        QStringLiteral("foreach ($xn as $i => $kx_name) { $kx_sdesc .= \"Product \".$xn[$i] .\" \".$xd[$i].\" @ cost "
                       "\" .$xc[$i]. \" with \".$xq[$i] . \" ordered\\n\"; }"),
        QStringLiteral("//insert into the order database"),
        QStringLiteral("if (!kx_db_store(array('host' => $hostname_local, 'database' => $database_local, 'user' => "
                       "$username_local, 'password' => $password_local),"),
        QStringLiteral("    array(") + customer.join(QStringLiteral(", ")) + QStringLiteral("),"),
        QStringLiteral("    $kx_sdesc, $kx_amount, kx_money($kx_check['shipping']))) {"),
        QStringLiteral("  $kx_problems[] = \"The order could not be stored in the store's records.\";"),
        QStringLiteral("  $kx_keep = true;"),
        QStringLiteral("}"),
    });
}

} // namespace ShoppingcartProcessing

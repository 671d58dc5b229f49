#pragma once

#include <QString>

/**
 * The two tables that the order script's database section fills, as statements for the merchant to run once on
 * their database (the site settings show them; the program never runs them). Lines end with carriage returns.
 */
namespace OrderTables {

// `customers`: the customer number given by the database, then the billing and the shipping details.
QString customersTable();
// `orders`: the row number given by the database, the customer's number, the items, the total, the shipping, the
// date, the order number that the shopper and the merchant see and the payment service's reference.
QString ordersTable();

} // namespace OrderTables

#pragma once

#include <QDate>
#include <QString>

#include <array>

/**
 * The order-mail preview of the order page texts window: the merchant's mail that "process.php" writes, for a sample
 * order charged as the store charges it (its shipping by the store's shipping rules, none where the store does not
 * ship), made with the seven order-mail labels the window shows (saved or not) and the other settings as stored.
 * Making it writes no file and seeds no counter. Read by the order page texts window.
 */
namespace OrderMailPreview {

// The labels of shoppingcart.PHPProcess1Text to PHPProcess7Text, in that order.
using Labels = std::array<QString, 7>;

// The mail of the sample order placed on `today`, with these labels in place of the stored ones; the stored labels are
// untouched.
QString preview(const Labels& labels, const QDate& today);

} // namespace OrderMailPreview

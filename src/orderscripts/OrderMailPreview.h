#pragma once

#include <QDate>
#include <QString>

#include <array>

/**
 * The order-mail preview of the order page texts window: the order code that a build writes into "process.php",
 * made with the seven order-mail labels the window shows (saved or not), and turned into readable text by
 * replacing the code around the mail lines and the shopper's values with samples. Making it writes no file and
 * seeds no counter: the order code generator only returns text. Read by the order page texts window.
 */
namespace OrderMailPreview {

// The labels of shoppingcart.PHPProcess1Text to PHPProcess7Text, in that order.
using Labels = std::array<QString, 7>;

// The order code a build writes with these labels in place of the stored ones; the stored labels are untouched.
QString orderCode(const Labels& labels);

// The preview's replacements applied to order code (every occurrence, letter case ignored, in the preview's
// order), with `today` for the order date, then trimmed.
QString mailText(const QString& code, const QDate& today);

// mailText(orderCode(labels), today).
QString preview(const Labels& labels, const QDate& today);

} // namespace OrderMailPreview

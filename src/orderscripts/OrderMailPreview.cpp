#include "orderscripts/OrderMailPreview.h"

#include "model/ShoppingCart.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "platform/FrameworkText.h"

#include <QLocale>

namespace OrderMailPreview {

namespace {

std::array<QString*, 7> storedLabels()
{
    return { &shoppingcart.PHPProcess1Text, &shoppingcart.PHPProcess2Text, &shoppingcart.PHPProcess3Text,
             &shoppingcart.PHPProcess4Text, &shoppingcart.PHPProcess5Text, &shoppingcart.PHPProcess6Text,
             &shoppingcart.PHPProcess7Text };
}

// Puts the labels in place of the stored ones while it lives.
class LabelsInPlace
{
public:
    explicit LabelsInPlace(const Labels& labels)
    {
        const auto stored = storedLabels();
        for (size_t i = 0; i < stored.size(); ++i) {
            m_saved[i] = *stored[i];
            *stored[i] = labels[i];
        }
    }
    ~LabelsInPlace()
    {
        const auto stored = storedLabels();
        for (size_t i = 0; i < stored.size(); ++i)
            *stored[i] = m_saved[i];
    }
    LabelsInPlace(const LabelsInPlace&) = delete;
    LabelsInPlace& operator=(const LabelsInPlace&) = delete;

private:
    Labels m_saved;
};

} // namespace

QString orderCode(const Labels& labels)
{
    const LabelsInPlace inPlace(labels);
    return ShoppingcartProcessing::CreatePHPemailCode();
}

QString mailText(const QString& code, const QDate& today)
{
    const QString date = QLocale::system().toString(today, QLocale::ShortFormat);
    const std::pair<const char*, QString> steps[] = {
        { ";", QString() },
        { "$my_body .= \"", QString() },
        { "\\n\"", QString() },
        { "?>", QString() },
        { "<?php", QString() },
        { "\". \"", QString() },
        { "\" . \"", QString() },
        { "\" .  \"", QString() },
        { "\".  \"", QString() },
        { "}", QString() },
        { "$MailFrom = \"From: ", QString() },
        { "for ($i =0 $i<$orderedtotal$i++){ if ($n[$i] != \"\" )", QString() },
        { "\".\"$n[$i]\".\" \".\"$d[$i]\".\"", QStringLiteral("product1 desc1") },
        { "$c[$i]", QStringLiteral("15") },
        { "$q[$i]", QStringLiteral("5") },
        { "\".date(\"F j, Y, g:i a\") .\"", date },
        { "mail(\"\",\"\",\"$my_body\", \"$MailFrom\" )", QString() },
        { "if($SameAsBill){", QString() },
        { "$saletotal", QStringLiteral("12") },
        { "$total", QStringLiteral("1023") },
        { "$Name", QStringLiteral("Customer Name") },
        { "$Street", QStringLiteral("Customer Shipping Street") },
        { "$City", QStringLiteral("Customer Shipping City") },
        { "$State", QStringLiteral("Customer Shipping State") },
        { "$Zip", QStringLiteral("Customer Shipping Zip") },
        { "$Country", QStringLiteral("Customer Shipping Country") },
        { "$Phone", QStringLiteral("Customer Shipping Phone") },
        { "$Fax", QStringLiteral("Customer Shipping Fax") },
        { "$BName", QStringLiteral("Customer Billing Name") },
        { "$BStreet", QStringLiteral("Customer Billing Street") },
        { "$BCity", QStringLiteral("Customer Billing City") },
        { "$BState", QStringLiteral("Customer Billing State") },
        { "$BZip", QStringLiteral("Customer Billing Zip") },
        { "$BCountry", QStringLiteral("Customer Billing Country") },
        { "$BPhone", QStringLiteral("Customer Billing Phone") },
        { "$BFax", QStringLiteral("Customer Billing Fax") },
        { "$BEmail", QStringLiteral("Customer Billing Email") },
        { "$Bill_Type", QStringLiteral("Visa") },
        { "$CCnumber", QStringLiteral("123123123123") },
        { "$CCdate", QStringLiteral("02/2003") },
        { "$theComments", QStringLiteral("Very nice site!!") },
    };
    QString text = code;
    for (const auto& [fragment, replacement] : steps)
        text = fw::replaceAll(text, QString::fromUtf8(fragment), replacement);
    return text.trimmed();
}

QString preview(const Labels& labels, const QDate& today)
{
    return mailText(orderCode(labels), today);
}

} // namespace OrderMailPreview

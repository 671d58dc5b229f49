/*
 * Holds the coupons as rows of a Qt table model and converts them to and from the comma-separated
 * list text. A coupon saved or appended must pass refusal() and is then normalised by stored().
 * Rows from loadText() skip the refusal, so they may hold a date that readableExpiry() cannot
 * read, which is what unwritable() looks for. Changes to the rows are announced through the
 * model's signals, so that attached views stay in step.
 */
#include "coupons/CouponList.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The characters that would cut a coupon line into other fields or other lines.
bool breaksTheLine(const QString& text)
{
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The coupon as it goes into the list: the code without the blanks a paste brings around it (the store's lookup
// compares the typed code without them), the expiry as the store reads it.
Coupon stored(Coupon coupon)
{
    coupon.code = fw::trim(coupon.code);
    // Callers run refusal() first, so the date is known to be readable; without that check an
    // unreadable one would be replaced by an empty text here.
    coupon.expiry = CouponList::readableExpiry(coupon.expiry);
    return coupon;
}

const QString& expiryAdvice()
{
    // Static because a reference to it is returned, which must stay valid after the call.
    static const QString advice
        = QStringLiteral("that the store can read in \"Expiration\": month/day/year, for example 12/31/2026");
    return advice;
}

} // namespace

QString Coupon::typeText(CouponType type)
{
    return type == CouponType::AmountOff ? QStringLiteral("Amount Off") : QStringLiteral("Percent Off");
}

QString CouponList::refusal(const Coupon& coupon)
{
    const struct {
        const QString& text;
        const char* message;
    } fields[] = {
        { coupon.code, "A coupon name cannot hold a comma or a line end" },
        { coupon.value, "A coupon value cannot hold a comma or a line end" },
        { coupon.expiry, "A coupon expiration cannot hold a comma or a line end" },
    };
    // The first offending field decides the message, in the order name, value, expiration.
    for (const auto& field : fields) {
        if (breaksTheLine(field.text))
            return QString::fromLatin1(field.message);
    }
    // A coupon that takes nothing off would still be "on the order" of every shopper who redeems it.
    static const QRegularExpression amount(QStringLiteral("^\\s*(\\d{0,9})(?:\\.(\\d*))?\\s*$"));
    // Up to nine digits, then optionally a point and decimals. A sign, a percent sign or a tenth
    // digit before the point makes the match fail, and the value is refused.
    const QRegularExpressionMatch number = amount.match(coupon.value);
    // Joining both digit groups lets one test find a zero: "0.50" gives "050" and passes, "0.00"
    // gives "000" and is refused. An empty value or a lone "." gives no digits at all, for which
    // all_of is true, so it is refused too.
    const QString digits = number.captured(1) + number.captured(2);
    if (!number.hasMatch() || std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; }))
        return QStringLiteral("A coupon needs a value above 0 in \"Value\": the amount or the percentage it takes off");
    // The store would refuse a coupon without a date it can read from the moment it is made.
    if (readableExpiry(coupon.expiry).isEmpty())
        return QStringLiteral("A coupon needs a date ") + expiryAdvice();
    // The empty text means accepted; callers test it with isEmpty().
    return {};
}

QString CouponList::readableExpiry(const QString& expiry)
{
    // The store's lookup and the cart page read month/day/year, one or two digits for the month and the day.
    static const QRegularExpression monthFirst(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    static const QRegularExpression yearFirst(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    QRegularExpressionMatch found = monthFirst.match(expiry);
    if (found.hasMatch()) {
        // QDate takes year, month, day, hence the order 3, 1, 2. It also rejects days that do not
        // exist: "2/30/2026" has the right form but gives "". A valid date keeps its digits, so "
        // 1/5/2027 " becomes "1/5/2027" without added zeros.
        return QDate(found.captured(3).toInt(), found.captured(1).toInt(), found.captured(2).toInt()).isValid()
            ? expiry.trimmed()
            : QString();
    }
    found = yearFirst.match(expiry);
    const QDate date = found.hasMatch()
        ? QDate(found.captured(1).toInt(), found.captured(2).toInt(), found.captured(3).toInt())
        : QDate();
    // Text of neither form leaves the default QDate, which is invalid, and gives "". A year-first
    // date is rewritten with two-digit parts: "2026-1-5" becomes "01/05/2026".
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString CouponList::unwritable() const
{
    // Stops at the first coupon with an unreadable date, so several bad lines are reported one at
    // a time as each is corrected.
    for (const Coupon& coupon : m_coupons) {
        // (a coupon without a code is not written)
        if (!fw::trim(coupon.code).isEmpty() && readableExpiry(coupon.expiry).isEmpty())
            return QStringLiteral("The coupon \"") + coupon.code + QStringLiteral("\" needs a date ") + expiryAdvice()
                + QStringLiteral(": select it, correct its date and save it.");
    }
    return {};
}

bool CouponList::expiredAlready(const Coupon& coupon, const QDate& today)
{
    // The expiry as the store's lookup reads it: month/day/year, one or two digits for the month and the day.
    static const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    // Only the slash form is read here, so "2026-12-31" counts as not expired until
    // readableExpiry() has rewritten it.
    const QRegularExpressionMatch found = date.match(coupon.expiry);
    if (!found.hasMatch())
        return false;
    const QDate expiry(found.captured(3).toInt(), found.captured(1).toInt(), found.captured(2).toInt());
    // The expiry day itself counts as past: for 12/31/2026 this is false on 12/30/2026 and true on
    // 12/31/2026.
    return expiry.isValid() && expiry <= today;
}

QString CouponList::today()
{
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

int CouponList::saveCoupon(int selectedRow, const Coupon& coupon)
{
    // A row past the end is treated like no selection. appendCoupon() runs the refusal itself, so
    // the check below serves replacement only.
    if (selectedRow < 0 || selectedRow >= m_coupons.size())
        return appendCoupon(coupon);
    const QString refused = refusal(coupon);
    if (!refused.isEmpty()) {
        notifier().message(refused);
        return -1;
    }
    m_coupons[selectedRow] = stored(coupon);
    // The whole row is announced, since stored() may have changed the code and the expiry as well
    // as what was typed.
    emit dataChanged(index(selectedRow, Name), index(selectedRow, Expiration));
    return selectedRow;
}

int CouponList::appendCoupon(const Coupon& coupon)
{
    const QString refused = refusal(coupon);
    if (!refused.isEmpty()) {
        notifier().message(refused);
        return -1;
    }
    // The size before the insertion is the new row's number: with three coupons it is 3. Qt wants
    // beginInsertRows() called with it before the list grows.
    const int row = int(m_coupons.size());
    beginInsertRows({}, row, row);
    m_coupons.append(stored(coupon));
    endInsertRows();
    return row;
}

bool CouponList::deleteCoupon(int selectedRow)
{
    if (selectedRow < 0 || selectedRow >= m_coupons.size()) {
        notifier().message(QStringLiteral("No coupon selected, please select a coupon"));
        return false;
    }
    beginRemoveRows({}, selectedRow, selectedRow);
    m_coupons.removeAt(selectedRow);
    endRemoveRows();
    return true;
}

void CouponList::loadText(const QString& text)
{
    // Filled aside, so the model keeps its old rows until the reset below swaps them in one step.
    QList<Coupon> loaded;
    for (const QString& rawLine : fw::splitLines(text)) {
        const QString line = fw::trim(rawLine);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        Coupon coupon;
        coupon.code = fields.value(0);
        // Fields are not trimmed one by one, so " 1" is not "1" and gives a percentage. A line
        // holding just "SAVE10" also becomes a percentage, with empty value and expiry, because
        // value() gives an empty string past the last field.
        coupon.type = fields.value(1) == QLatin1String("1") ? CouponType::AmountOff : CouponType::PercentOff;
        coupon.value = fields.value(2);
        const QString readable = readableExpiry(fields.value(3));
        // An unreadable expiry is kept rather than dropped, so that it can still be seen and
        // corrected in its row.
        coupon.expiry = readable.isEmpty() ? fields.value(3) : readable;
        loaded.append(coupon);
    }
    beginResetModel();
    m_coupons = loaded;
    endResetModel();
}

QString CouponList::listText() const
{
    QString text;
    for (const Coupon& coupon : m_coupons) {
        if (fw::trim(coupon.code).isEmpty())
            continue;
        // The enum's numbers are the file's type field, so they must not change: 10 percent off
        // gives "SAVE10,2,10,12/31/2026". Fields go in without escaping, which relies on refusal()
        // and the cutting in loadText() to keep commas and line ends out.
        text += coupon.code + QLatin1Char(',') + QString::number(int(coupon.type)) + QLatin1Char(',') + coupon.value
            + QLatin1Char(',') + coupon.expiry + QStringLiteral("\r\n");
    }
    return text;
}

int CouponList::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_coupons.size());
}

int CouponList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CouponList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_coupons.size() || role != Qt::DisplayRole)
        return {};
    const Coupon& coupon = m_coupons.at(index.row());
    switch (index.column()) {
    case Name:
        return coupon.code;
    case Type:
        return Coupon::typeText(coupon.type);
    case Value:
        return coupon.value;
    case Expiration:
        return coupon.expiry;
    default:
        return {};
    }
}

QVariant CouponList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must follow the Column enum, and the bound below and columnCount() its size; a new
    // column needs all of them changed, and data() too.
    static const char* const headings[] = { "Name", "Type", "Value", "Expiration" };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return {};
    return QString::fromLatin1(headings[section]);
}

#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

/**
 * The merchant's coupons, as the coupon window shows them and as "coupon.txt" holds them: one coupon a line,
 * "code,type,value,expiry", every line ended by CR LF, type 1 an amount off and 2 a percentage off, the expiry
 * month/day/year. The list is shared by every project; the coupon window edits it here, in memory, and the coupon
 * files writer (CouponFiles.h) stores it. Nothing in it may hold a comma or a line end, since the file format has no
 * quoting: such a coupon is refused when it is saved into the list.
 */
enum class CouponType { AmountOff = 1, PercentOff = 2 };

struct Coupon {
    QString code; // what the shopper types; compared as text, letter case included
    CouponType type = CouponType::AmountOff;
    QString value; // the amount or the percentage, as typed
    QString expiry; // "MM/DD/YYYY" (or "M/D/YYYY")

    // "Amount Off" or "Percent Off", as the list shows the type.
    static QString typeText(CouponType type);
    bool operator==(const Coupon&) const = default;
};

class CouponList : public QAbstractTableModel {
public:
    enum Column { Name, Type, Value, Expiration };

    using QAbstractTableModel::QAbstractTableModel;

    const QList<Coupon>& coupons() const { return m_coupons; }

    // Save: the coupon goes into the selected row, or into a new last row when none is selected (-1), its code
    // without the blanks around it and its expiry as the store reads it. Gives the row that now holds it, which the
    // window selects; -1 when the coupon was refused (the message is shown).
    int saveCoupon(int selectedRow, const Coupon& coupon);
    // New: the coupon goes into a new last row, whatever is selected. Gives that row, or -1 when refused.
    int appendCoupon(const Coupon& coupon);
    // Delete: removes the selected row; with none selected shows "No coupon selected, please select a coupon" and
    // gives false.
    bool deleteCoupon(int selectedRow);

    // Replaces every row with the coupons of a coupon list text: lines cut at CR, LF or CR LF, trimmed of blanks,
    // tabs and line ends; a blank line is passed over; fields cut at ","; a missing field is empty, further fields
    // are ignored; a type field "1" is an amount off, anything else a percentage off; an expiry the store reads is
    // written as it reads it (readableExpiry), any other is kept as it stands.
    void loadText(const QString& text);
    // The coupon list text: one line per coupon whose code is not blank, each ended by CR LF.
    QString listText() const;

    // The message that refuses a coupon, or "" when it can go into the list: a field that would break its line, a
    // value that is no amount above 0, or an expiry date the store cannot read.
    static QString refusal(const Coupon& coupon);
    // The expiry date as the store reads it, month/day/year ("12/31/2026", "1/5/2027"), without blanks around it: a
    // date of that form as it stands, a year-month-day date ("2026-12-31") in that form; "" for text that is no date.
    static QString readableExpiry(const QString& expiry);
    // The message that keeps the list from being written, or "": a coupon whose expiry date the store cannot read (a
    // line loaded from a file), which the store would refuse from the start.
    QString unwritable() const;
    // Whether the store no longer accepts the coupon on `today`: a shopper may redeem it until the day before its
    // expiry date. A date that cannot be read is not said to be past.
    static bool expiredAlready(const Coupon& coupon, const QDate& today);
    // What the coupon window says of a coupon that is expired already.
    static constexpr char kExpiredNote[]
        = "this coupon is expired already: the store accepts it until the day before its date";
    // Today's date as the expiry field takes it: month/day/year, whatever the machine's locale.
    static QString today();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Coupon> m_coupons;
};

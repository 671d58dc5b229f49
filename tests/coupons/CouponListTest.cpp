#include "coupons/CouponList.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

Coupon coupon(const char* code, CouponType type = CouponType::AmountOff, const char* value = "5",
    const char* expiry = "12/31/2099")
{
    return { QString::fromUtf8(code), type, QString::fromUtf8(value), QString::fromUtf8(expiry) };
}

QStringList codes(const CouponList& list)
{
    QStringList out;
    for (const Coupon& c : list.coupons())
        out << c.code;
    return out;
}

// The list with coupons A, B and C.
void fill(CouponList& list)
{
    list.loadText(QStringLiteral("A,1,5,01/01/2099\r\nB,2,10,01/01/2099\r\nC,1,1,01/01/2099\r\n"));
}

} // namespace

// Save, New and Delete with and without a selected row, as the window's buttons use them: which row they change,
// which row is then selected, and what the list holds.
TEST(CouponListTest, SaveNewAndDeleteFollowTheSelection)
{
    enum Op { Save, New, Delete };
    struct Case {
        const char* name;
        Op op;
        int selected;
        int result; // the row that is then selected (Save, New), or 1/0 for Delete done or refused
        QStringList after;
        const char* message;
    };
    const Case cases[] = {
        { "save with nothing selected appends", Save, -1, 3, { "A", "B", "C", "X" }, nullptr },
        { "save overwrites the selected row", Save, 1, 1, { "A", "X", "C" }, nullptr },
        { "save on the first row", Save, 0, 0, { "X", "B", "C" }, nullptr },
        { "new appends whatever is selected", New, 1, 3, { "A", "B", "C", "X" }, nullptr },
        { "new with nothing selected appends", New, -1, 3, { "A", "B", "C", "X" }, nullptr },
        { "delete removes the selected row", Delete, 2, 1, { "A", "B" }, nullptr },
        { "delete with nothing selected is refused", Delete, -1, 0, { "A", "B", "C" },
            "No coupon selected, please select a coupon" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        CouponList list;
        fill(list);
        int result = 0;
        switch (c.op) {
        case Save:
            result = list.saveCoupon(c.selected, coupon("X"));
            break;
        case New:
            result = list.appendCoupon(coupon("X"));
            break;
        case Delete:
            result = list.deleteCoupon(c.selected) ? 1 : 0;
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(codes(list), c.after);
        EXPECT_EQ(testNotifier().messages, c.message ? QStringList { QString::fromLatin1(c.message) } : QStringList());
    }
}

// A second Save after one with nothing selected overwrites the row the first one made; New twice gives two rows;
// an empty code and a duplicate code are both taken into the list (a value that is no amount is not: see below).
TEST(CouponListTest, SavedRowIsTheOneTheNextSaveOverwrites)
{
    CouponList list;
    const int row = list.saveCoupon(-1, coupon("FIRST"));
    EXPECT_EQ(list.saveCoupon(row, coupon("SECOND", CouponType::PercentOff)), row);
    ASSERT_EQ(list.coupons().size(), 1);
    EXPECT_EQ(list.coupons().first(), coupon("SECOND", CouponType::PercentOff));

    list.appendCoupon(coupon("SECOND", CouponType::PercentOff));
    list.appendCoupon(coupon("", CouponType::AmountOff, "12"));
    EXPECT_EQ(codes(list), (QStringList { "SECOND", "SECOND", "" }));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// A comma or a line end in a field would cut the coupon's line in the file, and an expiry date the store cannot read
// would have it refused from the start: such a coupon is refused, by Save and by New, naming the field, and the list
// stays as it was.
TEST(CouponListTest, TextThatWouldBreakTheLineOrADateTheStoreCannotReadIsRefused)
{
    const char* const unreadable = "A coupon needs a date that the store can read in \"Expiration\": month/day/year, "
                                   "for example 12/31/2026";
    struct Case {
        Coupon coupon;
        const char* message;
    };
    const Case cases[] = {
        { coupon("TEN,OFF"), "A coupon name cannot hold a comma or a line end" },
        { coupon("TEN\nOFF"), "A coupon name cannot hold a comma or a line end" },
        { coupon("TEN\r"), "A coupon name cannot hold a comma or a line end" },
        { coupon("TEN", CouponType::AmountOff, "5,00"), "A coupon value cannot hold a comma or a line end" },
        { coupon("TEN", CouponType::AmountOff, "5", "12/31\n/2099"),
            "A coupon expiration cannot hold a comma or a line end" },
        // (as the window's date field holds them: a month or a day out of range, a short year, nothing typed)
        { coupon("TEN", CouponType::AmountOff, "5", "13/45/2026"), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", "02/30/2026"), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", "12/31/26"), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", "//"), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", ""), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", "31.12.2026"), unreadable },
        { coupon("TEN", CouponType::AmountOff, "5", "2026-02-30"), unreadable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coupon.code.toStdString() + "|" + c.coupon.value.toStdString());
        CouponList list;
        fill(list);
        for (int selected : { -1, 0 }) {
            testNotifier().clear();
            EXPECT_EQ(list.saveCoupon(selected, c.coupon), -1);
            EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        }
        testNotifier().clear();
        EXPECT_EQ(list.appendCoupon(c.coupon), -1);
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_EQ(codes(list), (QStringList { "A", "B", "C" }));
    }
}

// A coupon must take something off: a value that is no number above 0 is refused by Save and by New, naming the
// field, and the list stays as it was; an amount or percentage in any of the forms the store reads goes in.
TEST(CouponListTest, ACouponWithoutAValueIsRefused)
{
    const QString message
        = QStringLiteral("A coupon needs a value above 0 in \"Value\": the amount or the percentage it "
                         "takes off");
    struct Case {
        const char* value;
        bool taken;
    };
    const Case cases[] = { { "", false }, { "   ", false }, { "0", false }, { "0.00", false }, { ".", false },
        { "abc", false }, { "-5", false }, { "5%", false }, { "$5", false }, { "5", true }, { "0.5", true },
        { " 10 ", true }, { ".5", true }, { "2.4999999999", true }, { "100", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        for (const CouponType type : { CouponType::AmountOff, CouponType::PercentOff }) {
            CouponList list;
            fill(list);
            testNotifier().clear();
            const Coupon candidate = coupon("NEW", type, c.value);
            EXPECT_EQ(list.saveCoupon(1, candidate) == 1, c.taken);
            EXPECT_EQ(list.appendCoupon(candidate) == 3, c.taken);
            EXPECT_EQ(testNotifier().messages, c.taken ? QStringList() : (QStringList { message, message }));
            EXPECT_EQ(
                codes(list), c.taken ? (QStringList { "A", "NEW", "C", "NEW" }) : (QStringList { "A", "B", "C" }));
        }
    }
}

// A coupon goes into the list as the store reads it: its code without the blanks a paste brings around it, its date
// month/day/year as typed, or written so where it was typed year first.
TEST(CouponListTest, SavedAsTheStoreReadsIt)
{
    struct Case {
        Coupon typed;
        Coupon kept;
    };
    const Case cases[] = {
        { coupon(" FIVE \t"), coupon("FIVE") },
        { coupon("TWO WORDS "), coupon("TWO WORDS") },
        { coupon("FIVE", CouponType::AmountOff, "5", " 1/5/2027 "),
            coupon("FIVE", CouponType::AmountOff, "5", "1/5/2027") },
        { coupon("FIVE", CouponType::AmountOff, "5", "2026-12-31"),
            coupon("FIVE", CouponType::AmountOff, "5", "12/31/2026") },
        { coupon("FIVE", CouponType::AmountOff, "5", "2027-1-5"),
            coupon("FIVE", CouponType::AmountOff, "5", "01/05/2027") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.code.toStdString() + "|" + c.typed.expiry.toStdString());
        CouponList list;
        fill(list);
        ASSERT_EQ(list.saveCoupon(1, c.typed), 1);
        ASSERT_EQ(list.appendCoupon(c.typed), 3);
        EXPECT_EQ(list.coupons().at(1), c.kept);
        EXPECT_EQ(list.coupons().at(3), c.kept);
        EXPECT_EQ(list.unwritable(), QString());
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// A list loaded from a file may hold a date the store cannot read: the list names the first such coupon instead of
// being written, and a date written year first is read as the store reads it.
TEST(CouponListTest, ALoadedDateTheStoreCannotReadKeepsTheListFromBeingWritten)
{
    CouponList list;
    list.loadText(QStringLiteral("A,1,5,2026-12-31\r\n,1,5,bad\r\nB,1,5,12/31/26\r\nC,1,5,13/45/2026\r\n"));
    EXPECT_EQ(list.coupons().at(0).expiry, QStringLiteral("12/31/2026"));
    EXPECT_EQ(list.coupons().at(2).expiry, QStringLiteral("12/31/26"));
    EXPECT_EQ(list.unwritable(),
        QStringLiteral("The coupon \"B\" needs a date that the store can read in \"Expiration\": month/day/year, for "
                       "example 12/31/2026: select it, correct its date and save it."));
    ASSERT_EQ(list.saveCoupon(2, coupon("B", CouponType::AmountOff, "5", "12/31/2026")), 2);
    EXPECT_TRUE(list.unwritable().contains(QStringLiteral("\"C\""))) << list.unwritable().toStdString();
    ASSERT_EQ(list.saveCoupon(3, coupon("C", CouponType::AmountOff, "5", "12/31/2026")), 3);
    EXPECT_EQ(list.unwritable(), QString());
}

// A coupon is redeemed until the day before its expiry date: on that date and after it the store refuses it. A date
// the store cannot read is not called past.
TEST(CouponListTest, ExpiredAlreadyFromItsDateOn)
{
    const QDate today(2024, 3, 5);
    struct Case {
        const char* expiry;
        bool expired;
    };
    const Case cases[] = { { "03/05/2024", true }, { "3/5/2024", true }, { "03/04/2024", true }, { "01/01/2001", true },
        { "03/06/2024", false }, { "12/31/2099", false }, { "13/45/2099", false }, { "02/30/2020", false },
        { "", false }, { "  /  /    ", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expiry);
        EXPECT_EQ(CouponList::expiredAlready(coupon("TEN", CouponType::AmountOff, "5", c.expiry), today), c.expired);
    }
}

TEST(CouponListTest, LoadingReadsEveryLineForm)
{
    struct Case {
        const char* name;
        const char* text;
        QList<Coupon> rows;
    };
    const Case cases[] = {
        { "empty text", "", {} },
        { "blank lines between coupons", "A,1,5,01/02/2030\r\n\r\n  \r\nB,2,7,03/04/2031\r\n",
            { coupon("A", CouponType::AmountOff, "5", "01/02/2030"),
                coupon("B", CouponType::PercentOff, "7", "03/04/2031") } },
        { "lines ended by CR only, the last without", "A,1,5,01/02/2030\rB,1,6,01/02/2030",
            { coupon("A", CouponType::AmountOff, "5", "01/02/2030"),
                coupon("B", CouponType::AmountOff, "6", "01/02/2030") } },
        { "lines ended by LF only", "A,1,5,01/02/2030\nB,1,6,01/02/2030\n",
            { coupon("A", CouponType::AmountOff, "5", "01/02/2030"),
                coupon("B", CouponType::AmountOff, "6", "01/02/2030") } },
        { "type 2, any other text and a missing type are a percentage", "A,2\r\nB,x,1\r\nC\r\n",
            { coupon("A", CouponType::PercentOff, "", ""), coupon("B", CouponType::PercentOff, "1", ""),
                coupon("C", CouponType::PercentOff, "", "") } },
        { "six fields fill four", "A,1,5,01/02/2030,more,again\r\n",
            { coupon("A", CouponType::AmountOff, "5", "01/02/2030") } },
        { "blanks and tabs around a line go", " \tA,1,5,01/02/2030 \t\r\n",
            { coupon("A", CouponType::AmountOff, "5", "01/02/2030") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CouponList list;
        fill(list);
        list.loadText(QString::fromUtf8(c.text));
        EXPECT_EQ(list.coupons(), c.rows);
    }
}

// What the window lists comes back from the file as it was: awkward codes and values, both types, in order. A row
// with a blank code is not written.
TEST(CouponListTest, WrittenListLoadsBackTheSame)
{
    const QList<Coupon> rows = {
        coupon("1000"),
        coupon("1e3", CouponType::PercentOff, "12.5"),
        coupon("Été 20 %", CouponType::AmountOff, "2.50"),
        coupon("it's \"ok\" & <b>", CouponType::PercentOff, "0.75", "02/29/2032"),
        coupon("tab\there", CouponType::AmountOff, " 3 ", "2/29/2032"),
        coupon("SAME"),
        coupon("SAME", CouponType::PercentOff),
        coupon("  lead", CouponType::AmountOff, "1", "01/01/2030  "),
    };
    CouponList list;
    for (const Coupon& c : rows)
        ASSERT_GE(list.appendCoupon(c), 0);
    list.appendCoupon(coupon("   "));
    list.appendCoupon(coupon(""));

    const QString text = list.listText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), rows.size());
    EXPECT_TRUE(text.startsWith(QStringLiteral("1000,1,5,12/31/2099\r\n1e3,2,12.5,12/31/2099\r\n")));

    CouponList loaded;
    loaded.loadText(text);
    EXPECT_EQ(loaded.coupons(), list.coupons().first(rows.size()));
    EXPECT_EQ(loaded.listText(), text);
}

TEST(CouponListTest, EmptyListIsAnEmptyFile)
{
    EXPECT_EQ(CouponList().listText(), QString());
}

// The list shows the type as the window's labels say it, under the four headings.
TEST(CouponListTest, ModelShowsFourColumns)
{
    CouponList list;
    list.loadText(QStringLiteral("A,1,5,01/02/2030\r\nB,2,7,03/04/2031\r\n"));
    ASSERT_EQ(list.columnCount(), 4);
    ASSERT_EQ(list.rowCount(), 2);
    const QStringList headings = { "Name", "Type", "Value", "Expiration" };
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list.headerData(column, Qt::Horizontal).toString(), headings[column]);
    EXPECT_EQ(list.data(list.index(0, CouponList::Type)).toString(), QStringLiteral("Amount Off"));
    EXPECT_EQ(list.data(list.index(1, CouponList::Type)).toString(), QStringLiteral("Percent Off"));
    EXPECT_EQ(list.data(list.index(1, CouponList::Expiration)).toString(), QStringLiteral("03/04/2031"));
}

// Today's date for the expiry field is month/day/year under any locale.
TEST(CouponListTest, TodayIsMonthDayYearWhateverTheLocale)
{
    const QLocale was;
    for (const char* name : { "de_DE", "en_GB", "ja_JP", "en_US" }) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QDate now = QDate::currentDate();
        EXPECT_EQ(CouponList::today(),
            QStringLiteral("%1/%2/%3")
                .arg(now.month(), 2, 10, QLatin1Char('0'))
                .arg(now.day(), 2, 10, QLatin1Char('0'))
                .arg(now.year(), 4, 10, QLatin1Char('0')));
    }
    QLocale::setDefault(was);
}

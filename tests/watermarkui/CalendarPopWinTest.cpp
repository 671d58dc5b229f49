// The date picker: the month grids, stepping through months and years, and what a click picks.

#include "watermarkui/CalendarPopWin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/QtPrinters.h"
#include "support/WindowLayout.h"

namespace {

// The day numbers of the grid as text, one line per row after the weekday row, "." for an empty cell.
QStringList weeks(const CalendarPopWin& picker)
{
    QStringList lines;
    // Row 0 holds the weekday names, so reading starts at row 1. A cell without an item and a cell
    // whose item has empty text both come out as ".", so the expected rows do not depend on how
    // the picker leaves a cell blank.
    for (int r = 1; r < picker.ListBox1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c) {
            const QTableWidgetItem* item = picker.ListBox1->item(r, c);
            cells << (item && !item->text().isEmpty() ? item->text() : QStringLiteral("."));
        }
        lines << cells.join(QLatin1Char(' '));
    }
    return lines;
}

// Runs a test body under a time zone with daylight saving time, and puts the zone back afterwards.
class TimeZone {
public:
    // Whether TZ was set is kept apart from its value, because qgetenv gives an empty array both
    // for an unset variable and for one set to nothing. Both members are read in the initialiser
    // list, before the body overwrites TZ. tzset then makes the C library take up the new zone.
    explicit TimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(CalendarPopWin, MonthGridsInAnyTimeZone)
{
    struct Case {
        const char* label;
        QDate date;
        const char* month;
        QStringList rows;
    };
    // The whole list is compared, so the number of rows is pinned as well: six for March 2008 and
    // January 2010, five for the others. 1 March 2008 falls in column 6, hence six dots before the
    // 1 and the 2 at the start of the next row.
    const Case cases[] = {
        { "March 2008 begins on a Saturday and spans six weeks", QDate(2008, 3, 15), "March",
            { ". . . . . . 1", "2 3 4 5 6 7 8", "9 10 11 12 13 14 15", "16 17 18 19 20 21 22", "23 24 25 26 27 28 29",
                "30 31 . . . . ." } },
        { "February 2008 has 29 days", QDate(2008, 2, 1), "February",
            { ". . . . . 1 2", "3 4 5 6 7 8 9", "10 11 12 13 14 15 16", "17 18 19 20 21 22 23",
                "24 25 26 27 28 29 ." } },
        { "February 2009 fills four rows and keeps an empty fifth", QDate(2009, 2, 10), "February",
            { "1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28",
                ". . . . . . ." } },
        { "January 2010 ends with the 31st alone", QDate(2010, 1, 5), "January",
            { ". . . . . 1 2", "3 4 5 6 7 8 9", "10 11 12 13 14 15 16", "17 18 19 20 21 22 23", "24 25 26 27 28 29 30",
                "31 . . . . . ." } },
        { "October 2006 has 31 days across the change of the clocks", QDate(2006, 10, 1), "October",
            { "1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21", "22 23 24 25 26 27 28",
                "29 30 31 . . . ." } },
    };
    // In October 2006 the clocks go back in London and New York and forward in Sydney, while UTC
    // has no change. A grid that stepped by 24 hours would repeat or lose a day there; the dates
    // have to come out the same in all four zones.
    for (const char* zone : { "UTC", "Europe/London", "America/New_York", "Australia/Sydney" }) {
        const TimeZone tz(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.label);
            const CalendarPopWin picker(c.date);
            EXPECT_EQ(picker.MonthText->text(), QString::fromLatin1(c.month));
            EXPECT_EQ(picker.YearText->text(), QString::number(c.date.year()));
            EXPECT_EQ(weeks(picker), c.rows);
            for (int col = 0; col < 7; ++col) {
                EXPECT_TRUE(picker.ListBox1->item(0, col)->font().bold());
                EXPECT_EQ(picker.ListBox1->item(0, col)->text(),
                    QStringList({ "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" }).at(col));
            }
            // The day the picker holds is underlined, and only that one.
            int underlined = 0;
            for (int r = 1; r < picker.ListBox1->rowCount(); ++r)
                for (int col = 0; col < 7; ++col)
                    if (const QTableWidgetItem* item = picker.ListBox1->item(r, col);
                        item && item->font().underline()) {
                        ++underlined;
                        EXPECT_EQ(item->text(), QString::number(c.date.day()));
                    }
            // The check inside the loop passes when nothing is underlined, so the count is needed
            // to catch a picker that marks no day.
            EXPECT_EQ(underlined, 1);
        }
    }
}

TEST(CalendarPopWin, MonthNamesKeepTheirSpelling)
{
    const QStringList names = { "January", "February", "March", "April", "May", "June", "July", "August", "September",
        "October", "November", "December" };
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(CalendarPopWin::GetMonth(QDate(2020, m, 1)), names.at(m - 1));
}

TEST(CalendarPopWin, SteppingAcrossYearsAndIntoShorterMonths)
{
    struct Case {
        const char* label;
        QDate start;
        int steps; // negative: "<<"
        QDate held;
        const char* month;
    };
    // The day is kept where the target month has it and otherwise cut to that month's last day: 31
    // January 2008 plus one gives 29 February. Two steps back from 12 March 2009 pass through
    // February and end on 12 January.
    const Case cases[] = {
        { "back from January", QDate(2009, 1, 20), -1, QDate(2008, 12, 20), "December" },
        { "on from December", QDate(2008, 12, 20), 1, QDate(2009, 1, 20), "January" },
        { "the 12th, two back", QDate(2009, 3, 12), -2, QDate(2009, 1, 12), "January" },
        { "the 31st into a month of 30 days becomes its last day", QDate(2009, 3, 31), 1, QDate(2009, 4, 30), "April" },
        { "the 31st into February of a leap year", QDate(2008, 1, 31), 1, QDate(2008, 2, 29), "February" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CalendarPopWin picker(c.start);
        // The sign of steps chooses the button and its size the number of clicks, so -2 presses
        // PreviousButton twice.
        for (int i = 0; i < std::abs(c.steps); ++i)
            (c.steps < 0 ? picker.PreviousButton : picker.NextButton)->click();
        EXPECT_EQ(picker.Start_date, c.held);
        EXPECT_EQ(picker.MonthText->text(), QString::fromLatin1(c.month));
        EXPECT_EQ(picker.YearText->text(), QString::number(c.held.year()));
    }
}

TEST(CalendarPopWin, ClicksPickADayAndPassOverTheRest)
{
    CalendarPopWin picker(QDate(2008, 3, 15));
    // The picker has to be on screen first; otherwise isVisible would be false before a day is
    // picked and could not tell an open picker from a closed one.
    picker.show();
    // The weekday row and an empty cell pick nothing and leave the picker open.
    picker.ListBox1_CellClick(0, 3);
    // 1 March 2008 is a Saturday, so column 0 of the first week is blank.
    picker.ListBox1_CellClick(1, 0);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.Start_date, QDate(2008, 3, 15));
    // A day picks it and closes the picker.
    picker.ListBox1_CellClick(4, 4); // the 20th
    EXPECT_FALSE(picker.isVisible());
    // Row 4 is the week from the 16th to the 22nd, and column 4 is its Thursday, the 20th.
    EXPECT_EQ(picker.Start_date, QDate(2008, 3, 20));
}

TEST(CalendarPopWin, PickReturnsTheDateItHoldsWhenClosed)
{
    // "close" after one step on: the same day a month later.
    QTimer::singleShot(0, [] {
        // This runs inside the event loop that pick starts, when the picker is the active modal
        // window. The timer has to be set before pick is called, because pick does not return
        // until the picker closes.
        auto* picker = qobject_cast<CalendarPopWin*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->windowFlags() & Qt::FramelessWindowHint);
        picker->NextButton->click();
        picker->PushButton3->click();
    });
    EXPECT_EQ(CalendarPopWin::pick(QDate(2010, 5, 12)), QDate(2010, 6, 12));
}

// The weekday names show whole in their cells at this platform's font, and nothing else is cut off.
TEST(CalendarPopWin, WeekdayNamesShowWhole)
{
    CalendarPopWin picker(QDate(2008, 2, 1));
    expectTextsFit(picker);
}

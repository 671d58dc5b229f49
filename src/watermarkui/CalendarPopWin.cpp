#include "watermarkui/CalendarPopWin.h"

#include "widgets/ControlTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {

using ctl::Font;
using ctl::Kind;

constexpr int kColumns = 7;
constexpr int kRowHeight = 20;
// The weekday row and up to six weeks.
constexpr int kRows = 7;

// The grid has room for the weekday row and six weeks, so that a month that spans six weeks shows whole.
const ctl::Row kControls[] = {
    { Kind::Label, "MonthText", -1, "", 20, 14, 190, 28, "kMonth", Font::Points, 22, ctl::Bold | ctl::Centred,
        ctl::TopLeft, nullptr },
    { Kind::PushButton, "PreviousButton", -1, "", 11, 49, 34, 22, "<<", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "NextButton", -1, "", 185, 49, 34, 22, ">>", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "YearText", -1, "", 52, 51, 126, 18, "kYear", Font::Points, 11, ctl::Centred, ctl::TopLeft,
        nullptr },
    { Kind::Custom, "ListBox1", -1, "", 7, 79, 216, 2 + kRows* kRowHeight, "", Font::Points, 11, 0, ctl::TopLeft,
        nullptr },
    { Kind::PushButton, "PushButton3", -1, "", 166, 229, 53, 22, "close", Font::Points, 12, 0, ctl::TopLeft, nullptr },
};

const char* const kWeekdays[kColumns] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

} // namespace

CalendarPopWin::CalendarPopWin(const QDate& date, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CalendarPopWin"));
    setModal(true);
    setFixedSize(230, 257);
    const ctl::Controls controls = ctl::buildControls(
        this, kControls, int(std::size(kControls)), [](const ctl::Row& row, QWidget* parent) -> QWidget* {
            auto* grid = new QTableWidget(0, kColumns, parent);
            grid->setObjectName(QString::fromLatin1(row.name));
            grid->horizontalHeader()->hide();
            grid->verticalHeader()->hide();
            grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
            grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
            for (int c = 0; c < kColumns; ++c)
                grid->setColumnWidth(c, (row.width - 2) / kColumns);
            grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            grid->setShowGrid(true);
            grid->setSelectionMode(QAbstractItemView::NoSelection);
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grid->setFocusPolicy(Qt::NoFocus);
            return grid;
        });
    MonthText = controls.get<QLabel>(QStringLiteral("MonthText"));
    PreviousButton = controls.get<QPushButton>(QStringLiteral("PreviousButton"));
    NextButton = controls.get<QPushButton>(QStringLiteral("NextButton"));
    YearText = controls.get<QLabel>(QStringLiteral("YearText"));
    PushButton3 = controls.get<QPushButton>(QStringLiteral("PushButton3"));
    ListBox1 = controls.get<QTableWidget>(QStringLiteral("ListBox1"));
    fitColumnsToWeekdays();
    // Return presses none of the buttons; only a click does.
    for (QPushButton* button : { PreviousButton, NextButton, PushButton3 })
        button->setAutoDefault(false);
    connect(PreviousButton, &QPushButton::clicked, this, &CalendarPopWin::PreviousButton_Action);
    connect(NextButton, &QPushButton::clicked, this, &CalendarPopWin::NextButton_Action);
    connect(PushButton3, &QPushButton::clicked, this, &CalendarPopWin::PushButton3_Action);
    connect(ListBox1, &QTableWidget::cellClicked, this, &CalendarPopWin::ListBox1_CellClick);

    Start_date = date.isValid() ? date : QDate::currentDate();
    Load_month();
}

void CalendarPopWin::fitColumnsToWeekdays()
{
    // The columns hold the bold weekday names whole at this platform's font: where they need more room than the
    // layout gives, the grid and the window widen, and the buttons on the right move along.
    QFont bold = ListBox1->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int widest = 0;
    for (const char* name : kWeekdays)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromLatin1(name)));
    const int cellMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox1) + 1);
    const int column = std::max(ListBox1->columnWidth(0), widest + cellMargins + 2);
    const int extra = column * kColumns + 2 - ListBox1->width();
    if (extra <= 0)
        return;
    for (int c = 0; c < kColumns; ++c)
        ListBox1->setColumnWidth(c, column);
    ListBox1->resize(ListBox1->width() + extra, ListBox1->height());
    for (QWidget* right : std::initializer_list<QWidget*> { NextButton, PushButton3 })
        right->move(right->x() + extra, right->y());
    for (QWidget* centred : std::initializer_list<QWidget*> { MonthText, YearText })
        centred->resize(centred->width() + extra, centred->height());
    setFixedSize(width() + extra, height());
}

QDate CalendarPopWin::pick(const QDate& date, QWidget* parent)
{
    CalendarPopWin picker(date, parent);
    picker.exec();
    return picker.Start_date;
}

QString CalendarPopWin::GetMonth(const QDate& date)
{
    static const char* const names[] = { "January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December" };
    const int month = date.month();
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

void CalendarPopWin::Load_month()
{
    MonthText->setText(GetMonth(Start_date));
    YearText->setText(QString::number(Start_date.year()));
    const QDate first(Start_date.year(), Start_date.month(), 1);
    // The month's length and weekdays come from the calendar itself, never from counting seconds between two
    // local times, which a change to or from daylight saving time would cut short.
    const int length = first.daysInMonth();
    const int firstColumn = first.dayOfWeek() % 7; // Sunday first
    const int weeks = (firstColumn + length + kColumns - 1) / kColumns;
    // The weekday row, five week rows always, and a sixth when the month needs it.
    const int rows = 1 + std::max(5, weeks);

    ListBox1->clearContents();
    ListBox1->setRowCount(rows);
    QFont bold = ListBox1->font();
    bold.setBold(true);
    for (int c = 0; c < kColumns; ++c) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(kWeekdays[c]));
        item->setFont(bold);
        item->setTextAlignment(Qt::AlignCenter);
        ListBox1->setItem(0, c, item);
    }
    for (int day = 1; day <= length; ++day) {
        const int cell = firstColumn + day - 1;
        auto* item = new QTableWidgetItem(QString::number(day));
        item->setTextAlignment(Qt::AlignCenter);
        if (day == Start_date.day()) {
            QFont underlined = ListBox1->font();
            underlined.setUnderline(true);
            item->setFont(underlined);
        }
        ListBox1->setItem(1 + cell / kColumns, cell % kColumns, item);
    }
    for (int r = 0; r < rows; ++r)
        ListBox1->setRowHeight(r, kRowHeight);
}

void CalendarPopWin::PreviousButton_Action()
{
    // A day that the month reached lacks (the 31st in a month of 30 days) becomes its last day.
    Start_date = Start_date.addMonths(-1);
    Load_month();
}

void CalendarPopWin::NextButton_Action()
{
    Start_date = Start_date.addMonths(1);
    Load_month();
}

void CalendarPopWin::PushButton3_Action()
{
    accept();
}

void CalendarPopWin::ListBox1_CellClick(int row, int column)
{
    const QTableWidgetItem* item = ListBox1->item(row, column);
    if (row < 1 || !item || item->text().isEmpty())
        return;
    const int day = item->text().toInt();
    Start_date = QDate(Start_date.year(), Start_date.month(), day);
    accept();
}

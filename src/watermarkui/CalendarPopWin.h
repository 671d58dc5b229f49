#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

/**
 * The date picker: a small modal box without a title bar that shows one month as a grid of day numbers under the
 * weekday names. "<<" and ">>" step a month back and forth; a click on a day picks it and closes the box; "close"
 * closes it keeping the date it holds. Each use makes a picker of its own with the caller's date and reads the date
 * back when the box has closed (pick()).
 */
class CalendarPopWin : public QDialog {
    Q_OBJECT

public:
    explicit CalendarPopWin(const QDate& date = QDate(), QWidget* parent = nullptr);

    // Shows a picker on `date` (today when none) modally and returns the date it holds when it closes: the day
    // clicked, or after "close" the date it was opened on, moved by the months stepped through.
    static QDate pick(const QDate& date, QWidget* parent = nullptr);

    // The date the picker holds: its month is the month on show, its day is underlined.
    QDate Start_date;

    void Load_month();
    // The month's name as the picker shows it.
    static QString GetMonth(const QDate& date);

    void PreviousButton_Action();
    void NextButton_Action();
    void PushButton3_Action();
    // A click on a cell that shows a day picks that day; the weekday row and empty cells are passed over.
    void ListBox1_CellClick(int row, int column);

    QLabel* MonthText = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* NextButton = nullptr;
    QLabel* YearText = nullptr;
    QPushButton* PushButton3 = nullptr;
    QTableWidget* ListBox1 = nullptr;

private:
    void fitColumnsToWeekdays();
};

#pragma once

#include <QString>
#include <QTableWidget>

#include <functional>

/**
 * The main window's product list: a heading row and the columns Name, Description, Cost, Shipping and Paths, one
 * row per product. Column widths are given as one text of percentages of the list's width ("15%,60%,10%,15%");
 * columns the text does not list are not seen. The Name column is wider where a name needs it, up to two fifths of
 * the list, taken from the Description column, so that names show whole. A click on a row first runs the window's
 * click handler, then the list selects the row and opens the cell editor on an editable cell.
 */
class QTimer;

class OrderListBox : public QTableWidget {
    Q_OBJECT

public:
    enum Column { Name = 0, Description = 1, Cost = 2, Shipping = 3, Paths = 4 };

    explicit OrderListBox(QWidget* parent = nullptr);

    // Sets the widths as percentages ("15%,70%,15%"); the columns after the listed ones are hidden.
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return m_widths; }

    // Run for a click on a cell before the list's own handling; true when the click was handled in full.
    std::function<bool(int row, int column)> cellClick;
    // Run after the selection changed other than through selectOneRow: the list's own keys (arrows, page keys,
    // type-ahead), so that the window can show the product the user highlighted.
    std::function<void()> selectionMoved;

    // The selected row, -1 when none.
    int selectedRow() const;
    // Selects one row (none for -1).
    void selectOneRow(int row);
    // The text of a cell, "" when there is no such cell.
    QString cellText(int row, int column) const;
    // Ends an open cell edit, keeping what was typed.
    void finishEditing();
    // Gives the columns their widths now, after the rows were filled (a change of a name does so by itself soon).
    void fitColumns() { applyColumnWidths(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void applyColumnWidths();
    // The width that shows the longest name whole.
    int nameWidthNeeded() const;
    // The widest name's width, measured over all rows only when rows came or went (or the widest one got shorter):
    // a changed name is measured alone.
    int widestName() const;
    void namesChanged(int firstRow, int lastRow);

    QString m_widths;
    bool m_selecting = false; // selectOneRow is at work
    QTimer* m_fit = nullptr; // fits the columns once after a burst of changes to the rows
    mutable int m_widest = -1; // the widest name's width, -1 when it is to be measured
    mutable int m_widestRow = -1;
    mutable QFont m_measuredWith;
};

#include "mainwindow/OrderListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>

OrderListBox::OrderListBox(QWidget* parent)
    : QTableWidget(0, 5, parent)
{
    setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Cost"),
        QStringLiteral("Shipping"), QStringLiteral("Paths") });
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSortingEnabled(false);
    setDragEnabled(false);
    setWordWrap(false);
    setColumnWidths(QStringLiteral("15%,60%,10%,15%"));
}

void OrderListBox::setColumnWidths(const QString& widths)
{
    m_widths = widths;
    applyColumnWidths();
}

void OrderListBox::applyColumnWidths()
{
    const QStringList parts = m_widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int total = viewport()->width();
    int used = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (c >= parts.size()) {
            setColumnHidden(c, true);
            continue;
        }
        setColumnHidden(c, false);
        QString p = parts.at(c).trimmed();
        p.remove(QLatin1Char('%'));
        int w = int(total * p.toDouble() / 100.0);
        if (c == parts.size() - 1)
            w = std::max(total - used, 0); // the last listed column takes what rounding left
        used += w;
        setColumnWidth(c, w);
    }
}

int OrderListBox::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return -1;
    return ranges.first().topRow();
}

void OrderListBox::selectOneRow(int row)
{
    const QScopedValueRollback selecting(m_selecting, true);
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item(row, 0));
}

QString OrderListBox::cellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void OrderListBox::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor) && editor != this && editor != viewport()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void OrderListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    const int row = index.row();
    const int column = index.column();
    if (cellClick && cellClick(row, column)) {
        event->accept();
        return;
    }
    // The list's own click: the row is selected, and an editable cell opens its editor.
    if (row < rowCount()) {
        selectOneRow(row);
        QTableWidgetItem* cell = item(row, column);
        if (cell && (cell->flags() & Qt::ItemIsEditable))
            editItem(cell);
    }
    event->accept();
}

void OrderListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableWidget::selectionChanged(selected, deselected);
    if (!m_selecting && selectionMoved)
        selectionMoved();
}

void OrderListBox::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    applyColumnWidths();
}

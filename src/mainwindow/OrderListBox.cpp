/*
 * Shows the products as table rows and keeps the columns fitted to the viewport. Model signals
 * update or drop the cached width of the widest name and start a zero-delay timer, whose timeout
 * fits the columns once for a whole burst of changes; a resize or a new width text fits them at
 * once. A left click on a cell goes to cellClick first, and a selection change reaches
 * selectionMoved unless selectOneRow caused it.
 */
#include "mainwindow/OrderListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <vector>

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
    // A list of rows, not a grid of cells: Tab goes on to the next control of the window rather than from cell to
    // cell, where it would never leave the list.
    setTabKeyNavigation(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSortingEnabled(false);
    setDragEnabled(false);
    setWordWrap(false);
    m_fit = new QTimer(this);
    m_fit->setSingleShot(true);
    m_fit->setInterval(0);
    connect(m_fit, &QTimer::timeout, this, &OrderListBox::applyColumnWidths);
    // Name is column 0, so this passes just those changes whose range starts at the name column;
    // an edited cost neither measures nor refits.
    connect(model(), &QAbstractItemModel::dataChanged, m_fit, [this](const QModelIndex& from, const QModelIndex& to) {
        if (from.column() <= Name) {
            namesChanged(from.row(), to.row());
            m_fit->start();
        }
    });
    // No fit is started here: new rows have no cells yet, and setting their name cells reports
    // dataChanged, which starts the timer.
    connect(model(), &QAbstractItemModel::rowsInserted, m_fit, [this] { m_widest = -1; });
    connect(model(), &QAbstractItemModel::rowsRemoved, m_fit, [this] {
        m_widest = -1;
        m_fit->start();
    });
    connect(model(), &QAbstractItemModel::modelReset, m_fit, [this] {
        m_widest = -1;
        m_fit->start();
    });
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
    // Columns still at -1 after the loop are hidden below; with the four-part default text that is
    // Paths.
    std::vector<int> widths(size_t(columnCount()), -1); // -1: not seen
    int used = 0;
    for (int c = 0; c < columnCount() && c < parts.size(); ++c) {
        QString p = parts.at(c).trimmed();
        p.remove(QLatin1Char('%'));
        int w = int(total * p.toDouble() / 100.0);
        // The last part's own percentage is overridden. With "15%,60%,10%,15%" and 333 pixels the
        // first three columns get 49, 199 and 33, and the fourth gets the remaining 52.
        if (c == parts.size() - 1)
            w = std::max(total - used, 0); // the last listed column takes what rounding left
        used += w;
        widths[size_t(c)] = w;
    }
    // A long name takes room from the description, which keeps at least a fifth of the list.
    if (widths[Name] >= 0 && widths[Description] >= 0) {
        const int wanted = std::min(nameWidthNeeded(), total * 2 / 5);
        // The inner max keeps the upper bound from falling below 0, which std::clamp requires. At
        // 400 pixels Name has 60 and Description 240; a name needing 130 gives extra = 70, within
        // the 160 that Description can spare, so they become 130 and 170. A short name gives 0, so
        // Name keeps its percentage.
        const int extra = std::clamp(wanted - widths[Name], 0, std::max(0, widths[Description] - total / 5));
        widths[Name] += extra;
        widths[Description] -= extra;
    }
    for (int c = 0; c < columnCount(); ++c) {
        setColumnHidden(c, widths[size_t(c)] < 0);
        if (widths[size_t(c)] >= 0)
            setColumnWidth(c, widths[size_t(c)]);
    }
}

int OrderListBox::nameWidthNeeded() const
{
    // The cell's text margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widestName() + 2 * margin + 1;
}

int OrderListBox::widestName() const
{
    // The cached width holds for one font, so a changed font forces a full measurement here.
    if (m_widest >= 0 && m_measuredWith == font())
        return m_widest;
    const QFontMetrics metrics(font());
    // An empty list caches 0, which counts as measured; -1 alone means unknown.
    m_widest = 0;
    m_widestRow = -1;
    m_measuredWith = font();
    for (int row = 0; row < rowCount(); ++row) {
        if (const QTableWidgetItem* cell = item(row, Name)) {
            const int width = metrics.horizontalAdvance(cell->text());
            if (width > m_widest) {
                m_widest = width;
                m_widestRow = row;
            }
        }
    }
    return m_widest;
}

void OrderListBox::namesChanged(int firstRow, int lastRow)
{
    // With nothing valid cached there is nothing to update: the next widestName() measures all
    // rows anyway.
    if (m_widest < 0 || m_measuredWith != font())
        return;
    const QFontMetrics metrics(font());
    for (int row = firstRow; row <= lastRow; ++row) {
        const QTableWidgetItem* cell = item(row, Name);
        // A missing cell counts as width 0, so clearing the widest name's cell also drops the
        // cache.
        const int width = cell ? metrics.horizontalAdvance(cell->text()) : 0;
        if (width > m_widest) {
            // Say row 3 is widest at 120: row 5 growing to 140 takes over without a full
            // measurement, while row 3 shrinking to 90 drops the cache, since the runner-up is not
            // recorded.
            m_widest = width;
            m_widestRow = row;
        } else if (row == m_widestRow && width < m_widest) {
            m_widest = -1; // the widest name got shorter: which is widest now is measured anew
            return;
        }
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
    // Stays set through both paths below, because selectionChanged runs inside these calls;
    // without it the window would take its own selection for a move by the user. The old value
    // comes back on return.
    const QScopedValueRollback selecting(m_selecting, true);
    if (row < 0 || row >= rowCount()) {
        // Clears the selection but not the current cell, so selectedRow() gives -1 while
        // currentRow() may still name a row.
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
        // The commit must come before the close: closing with NoHint does not itself write the
        // typed text to the model.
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
    // The handler may change the rows, so after it returns false the row is checked against
    // rowCount() again and the cell is fetched afresh. When it returns true, neither selection nor
    // editing follows.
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

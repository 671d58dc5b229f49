#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <gtest/gtest.h>

/**
 * The layout check of a window as it comes up: the texts of its visible controls are whole (a label wraps within
 * its height or stays on one line within its width, a button's caption fits its width, a check box its text, a
 * one-line field the caption or name it opens with, the rows of a list or table their cells), every such control lies
 * inside its parent (inside a group box: inside its frame and below its title), and no two of them that share a parent
 * overlap. Controls inside group boxes, tab pages and scroll areas are checked against their siblings there.
 */
namespace windowlayout {

inline bool holdsText(const QWidget* c)
{
    if (const auto* label = qobject_cast<const QLabel*>(c))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(c))
        return !button->text().isEmpty() || qobject_cast<const QRadioButton*>(c) || qobject_cast<const QCheckBox*>(c);
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)
        || qobject_cast<const QTextEdit*>(c) || qobject_cast<const QAbstractItemView*>(c);
}

// Where the children of a widget may lie: a group box's contents (inside its frame, not touching it, and below its
// title), else the whole widget.
inline QRect roomFor(const QWidget& parent)
{
    if (const auto* box = qobject_cast<const QGroupBox*>(&parent)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls
            = QStyle::SC_GroupBoxFrame | (box->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        QRect room = frame.adjusted(3, 3, -3, -3); // the frame's line and a little room inside it
        if (!box->title().isEmpty()) {
            const QRect title
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            room.setTop(std::max(room.top(), title.bottom() + 1));
        }
        return room;
    }
    return parent.rect();
}

// Every row of a list, tree or table that shows in its viewport holds its text whole: in its cell's width, or
// within its height where the view wraps words. Columns the user can widen by dragging, and then scroll to, are
// left alone.
inline void expectItemsFit(const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const QRect viewport = view.viewport()->rect();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const auto* table = qobject_cast<const QTableView*>(&view);
    const QHeaderView* header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
    const auto widenable = [header, &view](int column) {
        return header && header->isVisible() && header->sectionResizeMode(column) == QHeaderView::Interactive
            && view.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    };
    QList<QModelIndex> pending;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c)
            pending << model->index(r, c);
    }
    while (!pending.isEmpty()) {
        const QModelIndex index = pending.takeFirst();
        if (tree && index.column() == 0 && tree->isExpanded(index)) {
            for (int r = 0; r < model->rowCount(index); ++r)
                pending << model->index(r, 0, index);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view.visualRect(index);
        if (text.isEmpty() || !cell.isValid() || !viewport.intersects(cell) || widenable(index.column()))
            continue;
        QFont font = view.font();
        if (const QVariant own = index.data(Qt::FontRole); own.isValid())
            font = own.value<QFont>();
        const QFontMetrics fm(font);
        const int room = cell.width() - 2 * margin;
        SCOPED_TRACE(view.objectName().toStdString() + " row " + std::to_string(index.row()) + " column "
            + std::to_string(index.column()));
        const bool wraps = (tree && tree->wordWrap()) || (table && table->wordWrap());
        if (wraps) {
            const QRect needed = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), room) << text.toStdString();
            EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
        } else {
            EXPECT_LE(fm.horizontalAdvance(text), room) << text.toStdString();
        }
    }
}

inline void expectChildrenFit(QWidget& parent)
{
    QList<QWidget*> shown;
    QList<QWidget*> containers;
    for (QWidget* c : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisibleTo(&parent) || c->isWindow())
            continue;
        if (holdsText(c))
            shown << c;
        else
            containers << c;
    }
    const QRect room = roomFor(parent);
    for (QWidget* c : shown) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(room.contains(c->geometry())) << "outside " << parent.objectName().toStdString();
        const QFontMetrics fm(c->font());
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                continue;
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            else
                EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            EXPECT_LE(c->sizeHint().width(), c->width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            QString caption = button->text();
            caption.replace(QLatin1String("&&"), QLatin1String("&"));
            EXPECT_LE(fm.horizontalAdvance(caption) + 8, button->width()) << caption.toStdString();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            expectItemsFit(*view);
        } else if (auto* line = qobject_cast<QLineEdit*>(c);
                   line && line->echoMode() == QLineEdit::Normal && line->text().size() <= 30) {
            // A field of a caption or a name shows the text it opens with whole (its frame and margins take 8
            // pixels); a longer text, a sentence, scrolls in its field.
            EXPECT_LE(fm.horizontalAdvance(line->text()) + 8, line->width()) << line->text().toStdString();
        }
    }
    for (QWidget* a : shown) {
        for (QWidget* b : shown) {
            if (a < b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
            }
        }
    }
    for (QWidget* c : containers)
        expectChildrenFit(*c);
}

} // namespace windowlayout

// Shows the window and checks its layout (see above).
inline void expectTextsFit(QWidget& window)
{
    window.show();
    QApplication::processEvents();
    windowlayout::expectChildrenFit(window);
}

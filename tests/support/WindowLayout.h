#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

/**
 * The layout check of a window as it comes up: the texts of its visible controls are whole (a label wraps within
 * its height or stays on one line within its width, a button's caption fits its width, a check box its text), every
 * such control lies inside its parent, and no two of them that share a parent overlap. Controls inside group boxes,
 * tab pages and scroll areas are checked against their siblings there.
 */
namespace windowlayout {

inline bool holdsText(const QWidget* c)
{
    if (const auto* label = qobject_cast<const QLabel*>(c))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(c))
        return !button->text().isEmpty();
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)
        || qobject_cast<const QTextEdit*>(c);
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
    for (QWidget* c : shown) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(parent.rect().contains(c->geometry())) << "outside " << parent.objectName().toStdString();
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

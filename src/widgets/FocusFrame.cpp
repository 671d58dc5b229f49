/*
 * Wraps the application's style in a proxy that lets the base style draw each control, then adds a
 * highlight line to focused push buttons and framed scroll areas. showFocusInEveryControl installs
 * it and needs the QApplication to exist first.
 */
#include "widgets/FocusFrame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

class FocusFrameStyle : public QProxyStyle {
public:
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Either sign of focus is enough; the widget may be null, and then the option's state
        // alone decides.
        if (!(option->state & State_HasFocus) && !(widget && widget->hasFocus()))
            return;
        if (element == CE_PushButton) {
            // Just inside the button's own frame.
            focusLine(painter, option, subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1));
        } else if (element == CE_ShapedFrame && qobject_cast<const QAbstractScrollArea*>(widget)
            && static_cast<const QFrame*>(widget)->frameShape() != QFrame::NoFrame) {
            // The frame of a view: on the frame's inner edge, round whatever the view shows.
            const int width = static_cast<const QFrame*>(widget)->frameWidth();
            // A frame 3 wide is inset by 2 on each side, which leaves its innermost pixel; a frame
            // 1 wide is not inset.
            focusLine(painter, option, option->rect.adjusted(width - 1, width - 1, 1 - width, 1 - width));
        }
    }

private:
    static void focusLine(QPainter* painter, const QStyleOption* option, const QRect& inside)
    {
        // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.highlight().color(), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(inside).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

} // namespace

void showFocusInEveryControl()
{
    // A second call finds the proxy already in place and does not stack another on it.
    if (!qApp || dynamic_cast<FocusFrameStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new FocusFrameStyle);
}

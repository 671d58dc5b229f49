#include "widgets/FocusFrame.h"

#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QPen>
#include <QStyleOption>

namespace {

class FocusFrameStyle : public QProxyStyle {
public:
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus))
            return;
        // A line of the highlight colour just inside the button's own frame.
        const QRect inside = subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.highlight().color(), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(inside).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

} // namespace

void showFocusOnDefaultButton(QPushButton* button)
{
    if (!button)
        return;
    auto* style = new FocusFrameStyle;
    style->setParent(button);
    button->setStyle(style);
}

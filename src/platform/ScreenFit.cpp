/*
 * Limits the frame's size, then its place; right and bottom are pulled in first, so that left and
 * top win when it cannot fit.
 */
#include "platform/ScreenFit.h"

#include <algorithm>

QRect fittedInto(const QRect& frame, const QRect& area, const QSize& least)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()).expandedTo(least));
    fitted.moveRight(std::min(fitted.right(), area.right()));
    fitted.moveBottom(std::min(fitted.bottom(), area.bottom()));
    fitted.moveLeft(std::max(fitted.left(), area.left()));
    fitted.moveTop(std::max(fitted.top(), area.top()));
    return fitted;
}

#pragma once

#include <QRect>
#include <QSize>

/**
 * Where a window goes on the screen it opens on. `frame` is the window with its title bar and borders, `area` the
 * screen's free area (the screen less its panels), `least` the smallest frame the window can take (for a window of
 * a fixed size, its size).
 *
 * The frame is made no larger than the area, but never smaller than `least`; then it is moved wholly inside the area
 * where it fits. A frame that cannot fit (its least is larger than the area) starts at the area's left or top edge,
 * so that its title bar and the corner with its menu and first controls stay on the screen.
 */
QRect fittedInto(const QRect& frame, const QRect& area, const QSize& least);

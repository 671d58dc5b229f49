#pragma once

#include <functional>

class QWidget;

/**
 * Escape leaves a window as the window's own way out does: its Cancel or Close button, or its close box where it has
 * neither. The key reaches the window when no control of it takes the key for itself (an open cell editor ends its
 * edit, an open list closes), so that Escape in the middle of a control still does what it does there first.
 */
void leaveOnEscape(QWidget& window, std::function<void()> leave);

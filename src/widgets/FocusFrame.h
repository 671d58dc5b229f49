#pragma once

class QPushButton;

// A default button looks the same with the focus as without it (both draw the highlighted frame): this one draws the
// line of the highlight colour inside itself while it has the focus, as the other controls show theirs.
void showFocusOnDefaultButton(QPushButton* button);

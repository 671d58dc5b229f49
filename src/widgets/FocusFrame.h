#pragma once

// Every control of every window shows when it has the focus. Two kinds of control look the same with the focus as
// without it in the platform's style: a default button (both draw the highlighted frame) and a list, table or text
// view with nothing current in it (an empty product list, a read-only preview). While one of them has the focus it
// draws a line of the highlight colour inside its frame, as the other controls show theirs. Installed once for the
// whole application, over whichever style it has.
void showFocusInEveryControl();

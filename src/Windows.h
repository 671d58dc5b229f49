#pragma once

/**
 * The program's wiring: the windows stand side by side and never include each other, so this one place, above
 * them all, tells the seams of widgets/WindowSeams.h which window answers which call. main() runs it before the
 * application starts; window tests run it too, so that the menus reach the same windows as in the program.
 */
void installWindows();

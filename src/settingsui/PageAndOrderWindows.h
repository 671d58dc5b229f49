#pragma once

/**
 * Installs the openers of the page text, checkout and order settings windows in the seams of widgets/WindowSeams.h
 * (the menus, the site properties window's buttons, the ad hoc window) and the build's order-mail check. The
 * program's wiring calls it at start-up; window tests call it through that wiring too.
 */
void installPageAndOrderWindows();

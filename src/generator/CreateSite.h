#pragma once

#include "sitekit/SiteRun.h"

#include <QStringList>

#include <functional>
#include <memory>

class OutputFolder;
class Progress;

// Whether createSite accepts the output folder and refreshes the project copy "shoplet.xml" in it first. The Create
// action does both at its own step, before it reads the start number; other callers let createSite do it.
enum class ProjectCopy { Refresh, AlreadySaved };

/**
 * Whether Create may build into the output folder prefs.outputFolder, decided before anything is written there (the
 * project copy included), whatever the project says:
 * - refused, with a message naming the folder: the user's home folder or a folder above it; a folder whose
 *   "images" or "thumbnails" holds a product's own picture (a build would write over it); a folder that holds files
 *   no site build wrote (files other than the site's list of its own files, the project copy, the project file, the
 *   products' pictures and the site's empty folders);
 * - asked through notifier().ask, Cancel the default and Yes to build: the folder that holds a product's own picture
 *   (the site would stand beside the originals; asked at every build); a folder whose list says its site was built
 *   from another saved project; a folder holding a site without such a list (the style sheet or this project's
 *   index page is there), built by an earlier version or from another project;
 * - accepted unasked: a folder still to be made, an empty one, and the folder of a site built from this project or
 *   from a project never saved.
 * The main window asks before its own project copy; createSite asks when it refreshes the copy itself.
 */
// settings: the project as it stands (the main window's, before a build); held: the output folder the caller holds
// open, when it holds one.
bool acceptOutputFolder(const ProjectSettings& settings, std::shared_ptr<const OutputFolder> held = {});

/**
 * The site build as the Create button runs it, once the output folder has been checked: accepts the output folder
 * and refreshes the project copy (unless the caller already has; a folder refused gives Stopped), makes the build's
 * run (SiteRun::forBuild: the build's snapshot of the project, its values, its counters at their start) and runs the
 * build driver in it. The project holds the same products afterwards. A failed build has shown its own message;
 * "Error making all" is shown only for a failure in these steps themselves. The main window and kestrix-devtool
 * both call it; the caller opens the first index page only after BuildOutcome::Finished, and reads a Cancel from
 * the progress sink (Progress::cancelRequested). `ended`, when given, sees the run as the build left it (the tests
 * read it there).
 */
// `output`: the output folder the caller opened and holds (the Create action), else none.
BuildOutcome createSite(Progress& progress, ProjectCopy copy = ProjectCopy::Refresh,
    const std::function<void(const SiteRun&)>& ended = {}, std::shared_ptr<const OutputFolder> output = {});

// The build driver (createSite runs it in the build's fresh run): writes the whole site into the output folder,
// handing the run to every writer it calls, and tells how it ended. The build reports through `progress` and stops
// at its Cancel. It never changes the project's product list: the pages are written from the run's own.
BuildOutcome CreateRoll(SiteRun& run, Progress& progress);

// Makes the pieces that every page of the site is made of afresh from the project: the colour attributes of the
// title and totals rows, the table border, the head block, the page template's segments (a custom template
// without its placeholders shows its message and gives way to the built-in one), the logo bar and the texts above
// and below the page. A build makes them first and hands them to its run (SiteRun::setFrame); pages written outside
// a build make them the same way. The body tags and the index table's heading row are the writers' to make, as their
// pages need them (SiteRun::pageTags).
PageFrame makePageFrame(const SiteRun& run);

// Writes the two cart pages ("checkout" and "viewcart") and the checkout page "checkout1", which also writes the
// search page and the order scripts of the chosen processor, into the output folder: the end of every build, and
// what the coupon window's Create and the ad hoc sample page write outside a build.
void writeCartAndCheckoutPages(SiteRun& run);

// The first index page of the site that `settings` write into their output folder (an absolute path).
QString firstIndexPagePath(const ProjectSettings& settings);

// Pre-build check of the order mail settings (the ASP or PHP mail, when chosen): each missing address or subject
// opens its settings window (see setOrderMailWindowOpener) and shows its message; true when any was missing (the
// build then stops before any page).
bool CheckSubProcesses(const SiteRun& run);
// Checks the colour settings that the pages use (six hexadecimal digits, no "#"): each bad one is reported through
// notifier() with its name and value; false when any was bad (the build then stops before any page).
bool checkColourSettings(const SiteRun& run);
// Checks the From and Bcc addresses of the e-mail-a-friend mail while that feature is on: each must be one address
// (From may be empty: the server's own sender). A bad one is reported naming the setting; false when any was bad.
bool checkEmailAFriendSettings(const SiteRun& run);

// Whether the cart sells the ticked options of `products` (an outside checkout with at least one option ticked),
// each at its own price; otherwise it sells each product at the first amount of its own price text.
bool cartSellsTickedOptions(const SiteRun& run, const QList<Product>& products);
// Names, in one notice, the products that the cart sells at their own price but whose price is empty, 0 or
// negative: their rows have no price and no Add to cart button. The build goes on.
void noticeUnpricedProducts(const SiteRun& run);

// The order mail settings windows that the pre-build check opens when a mail setting is missing. The windows
// install the opener; without one nothing opens (headless runs) and only the messages are shown.
enum class OrderMailWindow { ASPEmail, PHPEmail };
void setOrderMailWindowOpener(std::function<void(OrderMailWindow)> opener);
void openOrderMailWindow(OrderMailWindow window);

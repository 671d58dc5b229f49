#pragma once

#include <QSize>
#include <QString>

/**
 * The main window's small rules that need no window: the totals line of a product, the size of its preview,
 * the start number typed for a build, the update-prompt marker file and the progress value of a product.
 * Kept apart from the window so that they are tested on their own.
 */
namespace main4rules {

// The left half of the totals line: the currency sign, the shipping, " + ", the sign again and the cost
// ("$5 + $20"). Shipping comes first.
QString shippingPlusCostText(const QString& dollars, const QString& ship, const QString& cost);
// The right half: the sign followed by the sum of the numbers at the start of the two texts (0 where a text
// starts with none; "1,000" counts as 1, "10``12" as 10), with its cents like every amount of the store.
QString totalCostText(const QString& dollars, const QString& ship, const QString& cost);

// The size of a product's preview in the main window for a picture of `picture` at the thumbnail height
// `thumbHeight`: a picture wider than 200 and lower than 120 is shown 200 wide; otherwise at the thumbnail height,
// never above the picture's own height nor above 130; the other side in proportion, fractions dropped. An empty
// picture gives an empty size.
QSize previewSize(const QSize& picture, int thumbHeight);

// The start number of a build from the text of the start-number field: the leading number made whole; below 1
// (0, negative, no number) gives 1.
int startNumberFromText(const QString& text);
// True when the start number field has to show "1" after the build read it (the text gave a number below 1).
bool startNumberReplaced(const QString& text);

// The text without any ",".
QString withoutCommas(const QString& text);

// True when the update prompt is to be offered: the marker file's first line is not exactly "0". A missing file,
// one that cannot be read as text (a folder of that name) and an empty one all offer it. Lines end at CR, LF or
// CR LF alike.
bool updatePromptWanted(const QString& markerFile);
// Turns the prompt off for good: the marker file holds the line "0" (replacing whatever it held). False when it
// could not be written.
bool writeUpdatePromptMarker(const QString& markerFile);

} // namespace main4rules

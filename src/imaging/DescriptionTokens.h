#pragma once

#include <QString>

/**
 * Description tokens: fixed HTML comments in product texts and watermark texts that stand for facts about a
 * product's image file (its name, size, type, creation date, pixel size, and any EXIF or IPTC value by the name the
 * metadata reader gives it, "<!--EXIF...Model-->"). The site build expands the product texts once per build; the
 * image writer expands the two watermark texts for each picture it marks.
 */

/// Where the expanded text goes. Values read from inside the image file (EXIF and IPTC) come from outside the
/// program: on a page they are escaped as HTML text; drawn into a picture they stay as they are.
enum class TokenTarget { Page, Picture };

/**
 * `text` with every token it holds replaced by that fact about the image file at `path` (a stored path; empty for a
 * product without a picture). Tokens are found without regard to letter case and every occurrence is replaced; the
 * file is read only for the tokens present. A token whose fact cannot be had stays in the text, where on a page it
 * is an invisible comment: any token when there is no file, an EXIF token whose key the file lacks. A size token of
 * a file that is not a picture shows "unable to open picture" and becomes empty. Called on the GUI thread: its
 * messages go to the notifier.
 */
QString CreateNewDesc(const QString& path, const QString& text, TokenTarget target = TokenTarget::Page);

/// The size token's text for a file length: kilobytes through the mask "#.##" and " kb" (1,536 bytes: "1.5 kb").
QString fileSizeText(qint64 bytes);

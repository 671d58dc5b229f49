#pragma once

#include "sitekit/SiteRun.h"

#include <QString>

/**
 * Picture frames drawn by the browser: eight small frame images (corners and edges) copied once per build from
 * the program's data folder "frames" into the site's "images" folder as "FR_tl.gif" .. "FR_br.gif", and the
 * borderless table that lays them around a picture. The frame width is the height of the top edge image.
 */

/// Copies the eight parts of frame set `frameSet` ("f2_tl.gif" ...) into "images" of the output folder, replacing
/// the copies of an earlier build; a part missing from the data folder leaves no copy. Returns the parts as copied,
/// with the frame's width (20 when the top edge cannot be read; 0 when "images" could not be made), for the run to
/// keep (imageResults.setPictureFrame): a run copies them once, and a frame written after reads its width there.
SiteRun::PictureFrameParts CreatePictureFrameParts(const SiteRun& run, int frameSet);

/**
 * The frame table around one picture. `source` is the picture's path relative to the output folder as it goes into
 * the src attribute, already URL-encoded by the caller ("images/Blue%20shirt.jpg"); it is also the alt text.
 * `width` and `height` size the picture and the edges along it. `level` 1 is for a page in "pages" (every src gets
 * "../"); any other level for a page in the output folder. `link`, when not empty, is the href of a link around
 * the frame. Five lines, each ended by a line feed.
 */
QString CreatePictureFrame(
    const SiteRun& run, const QString& source, int width, int height, int level, const QString& link);

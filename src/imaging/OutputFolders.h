#pragma once

struct PageFrame;
struct SiteRun;

/**
 * What every page of a site relies on, prepared at the start of each build: the subfolders of the output folder,
 * the logo file and the logo bar that the page writers put below the footer text.
 */

/// Makes "images", "thumbnails", "pages", "scripts" and "includes" in the output folder (run.output()); existing ones
/// and their contents stay. "Error on Folder Create" when one cannot be made.
void FolderCreate(const SiteRun& run);

/// Writes the logo into the output folder (run.output()): the built-in logo as "wcreated.jpg" (JPEG, quality 95)
/// unless prefs.LogoPop is "2", then a copy of the custom logo file under its own name made portable
/// (portableNameOfFile), replacing an older copy.
void LogoCreate(const SiteRun& run);

/// Builds the logo bars of a page frame: create (for pages in the output folder) and Create2 (for pages in "pages").
/// Both are empty when prefs.LogoPop is neither "0" nor "2", and after a failure ("Error on CreateBar").
void CreateBar(const SiteRun& run, PageFrame& frame);

/// JPEG quality of the created logo.
inline constexpr int kLogoJpegQuality = 95;

#pragma once

#include <QString>

/**
 * The checks the settings windows make at Save on values that generated scripts and pages use as addresses,
 * links and server paths, where a line end or a quote would change what the script does. Each says whether the
 * text may be stored; the windows name the field in their messages. Pure functions.
 */
namespace SettingChecks {

// One e-mail address on one line: no CR, LF or other control character, and no "," or ";" or blank within the
// address (a name may stand before "<address>") that would make a list.
// Whether it holds an "@" is the windows' own check.
bool isOneAddress(const QString& text);

// A web address the pages may link or redirect to: "http://" or "https://" with a host, or an address relative to
// the site ("../index.html"); no other scheme, and no quote, angle bracket, blank or line end.
bool isWebAddress(const QString& text);

// An absolute path on the web server ("/usr/bin/curl", or "C:\..." on a Windows server), on one line, with no
// quote.
bool isServerPath(const QString& text);

} // namespace SettingChecks

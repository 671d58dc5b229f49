#pragma once

#include <QString>

/**
 * A version text as the program and the maker's update page write it: "major.minor.fix", optionally followed by
 * "alpha N" or "beta N" ("5.1.3 beta 2", the running "2.1.3  Beta 2"). Versions compare as numbers, field by
 * field: 5.1.10 is newer than 5.1.9, and a final release is newer than every alpha and beta of the same number.
 */
struct VersionNumber {
    int major = 0;
    int minor = 0;
    int fix = 0;
    int stage = 2; // 0 alpha, 1 beta, 2 final
    int preRelease = 0; // the alpha or beta number
    bool valid = false; // false for a text that does not start with a number

    static VersionNumber parse(const QString& text);
};

// Negative, 0 or positive as a is older than, the same as or newer than b. An invalid version is older than any.
int compareVersions(const VersionNumber& a, const VersionNumber& b);

// The text of the first element `name` of a tagged reply: after its first opening tag, up to its closing tag (or the
// next opening tag, or the end), trimmed; tags are found without regard to letter case. "" when the tag is missing.
QString StripTags(const QString& reply, const QString& name);

/** What the maker's update page offers, read from its reply. */
struct UpdateOffer {
    QString VersionData;
    QString DownloadURL;
    QString httpURL;
    QString ChangesData;
    QString bVersionData;
    QString bDownloadURL;
    QString bhttpURL;
    QString bChangesData;

    static UpdateOffer parse(const QString& reply);
    // Whether the offered released and beta versions are newer than the running version text.
    bool releaseIsNewer(const QString& running) const;
    bool betaIsNewer(const QString& running) const;
};

/*
 * Runs tables of texts through three yes-or-no checks on settings: an address for mail, a web
 * address and a path on the server. Each case stands alone, with no state shared between them.
 */
#include <gtest/gtest.h>

#include "sitekit/SettingChecks.h"
#include "support/QtPrinters.h"

TEST(SettingChecks, Addresses)
{
    // The check is about holding no more than one address, not about its form: "@" and an empty
    // text pass. Line breaks, tabs, commas and semicolons fail. Spaces pass around the address or
    // in the name before "<", but not inside the address.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "shop@example.com", true },
        { "@", true },
        { "Shop <shop@example.com>", true },
        { "", true },
        { "a@b.c\r\nBcc: x@y.z", false },
        { "a@b.c\nBcc: x@y.z", false },
        { "a@b.c, x@y.z", false },
        { "a@b.c; x@y.z", false },
        { "a@b.c\t", false },
        { "a@b.c x@y.z", false },
        { " shop@example.com ", true },
        { "Shop Name <shop@example.com>", true },
        { "Shop <shop @example.com>", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SettingChecks::isOneAddress(QString::fromUtf8(c.text)), c.ok);
    }
}

TEST(SettingChecks, WebAddresses)
{
    // Relative addresses pass, but "//" at the start fails although "/index.html" passes, since
    // browsers read what follows it as a host. The scheme may be in capitals.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "http://shop.example.com/", true },
        { "HTTPS://shop.example.com:8080/a?b=1&c=2#d", true },
        { "../index.html", true },
        { "thanks.php?x=1", true },
        { "/index.html", true },
        { "http://", false },
        { "", false },
        { "javascript:alert(1)", false },
        { "data:text/html,x", false },
        { "//evil.example.com/", false },
        { "ftp://x.example.com/", false },
        { "http://a.example.com/\"x", false },
        { "http://a.example.com/'x", false },
        { "http://a.example.com/\r\nLocation: x", false },
        { "http://a.example.com/<x>", false },
        { "http://a b.example.com/", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SettingChecks::isWebAddress(QString::fromUtf8(c.text)), c.ok);
    }
}

TEST(SettingChecks, ServerPaths)
{
    // A path must start at a root, "/" or a drive letter. Quotes and line breaks fail, while
    // spaces and ";" pass.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "/usr/local/bin/curl", true },
        { "/tmp/", true },
        { "C:\\php\\curl.exe", true },
        { "d:/gpg", true },
        { "curl", false },
        { "bin/curl", false },
        { "", false },
        { "~/bin/gpg", false },
        { "/usr/bin/gpg; rm -rf /", true },
        { "/tmp/\nx", false },
        { "/tmp/'x", false },
        { "/tmp/\"x", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SettingChecks::isServerPath(QString::fromUtf8(c.text)), c.ok);
    }
}

#include "model/Prefs.h"
#include "platform/PortableNames.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ProductLists.h"

namespace {

TEST(Conversions, NumToABC)
{
    struct Case {
        int n;
        const char* code;
    };
    const Case cases[] = {
        { 0, "A" },
        { 1, "B" },
        { 24, "Y" },
        { 25, "aB" },
        { 26, "aC" },
        { 49, "aZ" },
        { 50, "bA" },
        { 51, "bB" },
        { 56, "bG" },
        { 75, "bZ" },
        { 76, "bBA" },
        { 85, "bBJ" },
        { 86, "bBK" },
        { 1000, "bBKO" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Prefs::NumToABC(c.n), QString::fromLatin1(c.code));
    }
    // Every code up to a large count is a distinct run of ASCII letters, usable in a field name.
    QSet<QString> seen;
    const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    for (int n = 0; n < 5000; ++n) {
        const QString code = Prefs::NumToABC(n);
        ASSERT_TRUE(letters.match(code).hasMatch()) << n << " " << code.toStdString();
        ASSERT_FALSE(seen.contains(code)) << n;
        seen.insert(code);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_EQ(Prefs::NumToABC(-1), QString());
    EXPECT_EQ(testNotifier().messages, QStringList { "Error in NumtoABC in prefs" });
}

TEST(Conversions, URLEncode)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        { "  a b  ", "a%20b" },
        { "a/b?c=d&e#f", "a%2Fb%3Fc%3Dd%26e%23f" },
        { "a\tb", "a%09b" },
        { "\"<>^{}[]|'", "%22%3C%3E%5E%7B%7D%5B%5D%7C%27" },
        { "Az09+,;:@$!*()~-_.", "Az09+,;:@$!*()~-_." },
        // Mended: a percent sign, line ends and characters beyond ASCII must reach the file of that name.
        { "50%", "50%25" },
        { "%20", "%2520" },
        { "a\rb\nc", "a%0Db%0Ac" },
        { "a\\b", "a%5Cb" },
        { QString::fromUtf8("caf\xc3\xa9"), "caf%C3%A9" },
        { QString::fromUtf8("\xe2\x82\xac 5"), "%E2%82%AC%205" },
        { "", "" },
        { "p001.html", "p001.html" },
        { QString(1, QChar(0x7F)) + "x" + QChar(0x1F), "%7Fx%1F" },
        { QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(Prefs::URLEncode(c.in), c.out);
    }
}

// A link made by URLEncode, resolved against the folder of the page, names the file written on disk.
TEST(Conversions, URLEncodedLinksResolveToTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = {
        "a b.html",
        "50%.html",
        "x#y.html",
        QString::fromUtf8("caf\xc3\xa9.html"),
        QString::fromUtf8("\xe5\x86\x99\xe7\x9c\x9f.html"),
        "q?.html",
        "t'\"&.html",
        "plus+semi;.html",
    };
    const QUrl base = QUrl::fromLocalFile(dir.path() + "/index.html");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QUrl link = base.resolved(QUrl(Prefs::URLEncode(name), QUrl::StrictMode));
        EXPECT_TRUE(link.isValid());
        EXPECT_EQ(link.toLocalFile(), dir.filePath(name));
        EXPECT_TRUE(QFileInfo::exists(link.toLocalFile()));
    }
}

TEST(Conversions, GetFullPath)
{
    EXPECT_EQ(Prefs::GetFullPath(QString()), QString());
    EXPECT_EQ(Prefs::GetFullPath("/"), "/");
    EXPECT_EQ(Prefs::GetFullPath("/Disk/Docs/letter.txt"), "/Disk/Docs/letter.txt");
    EXPECT_EQ(Prefs::GetFullPath("/Disk/Docs/"), "/Disk/Docs");
    EXPECT_EQ(Prefs::GetFullPath("/Disk//Docs/./x/../letter.txt"), "/Disk/Docs/letter.txt");
    EXPECT_EQ(Prefs::GetFullPath("rel/file"), QDir::cleanPath(QDir::currentPath() + "/rel/file"));
    PathCodec::setMountedVolumes(QList<PathCodec::Volume> { { "Disk", "/mnt/disk" } });
    EXPECT_EQ(Prefs::GetFullPath("Disk:Docs:letter.txt"), "/mnt/disk/Docs/letter.txt");
    PathCodec::setMountedVolumes(std::nullopt);
}

TEST(Conversions, OutputImageName)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        { "sunset.jpg", "sunset.jpg" },
        { "sunset.JPEG", "sunset.JPEG" },
        { "a.jpe", "a.jpe" },
        { "sunset.tif", "sunset.jpg" },
        { "sunset", "sunset.jpg" },
        { "my.photo.png", "my.photo.jpg" },
        { "a/b.png", "a_b.jpg" },
        // A name that would be hidden gets a visible one.
        { "..", "_..jpg" },
        { "../x", "_..jpg" },
        { "scan.PNG", "scan.jpg" },
        { "c.JpE", "c.JpE" },
        { "a.", "a.jpg" },
        { "", "_.jpg" },
        { "   ", "_.jpg" },
        { ".hidden", "_.jpg" },
        // Characters that FAT, exFAT and NTFS refuse, and the names of devices, are mended; the rest stays.
        { "Sunset: Beach?", "Sunset_ Beach_.jpg" },
        { "a|b<c>d\"e*f\\g", "a_b_c_d_e_f_g.jpg" },
        { QStringLiteral("tab\there\x7f"), "tab_here_.jpg" },
        { "CON", "CON_.jpg" },
        { "nul.png", "nul_.jpg" },
        { "Com1.jpg", "Com1_.jpg" },
        { "LPT9 .jpeg", "LPT9_ .jpeg" },
        { "CONSOLE", "CONSOLE.jpg" },
        { "com10", "com10.jpg" },
        { QString::fromUtf8("Café № 5 – 日本"), QString::fromUtf8("Café № 5 – 日本.jpg") },
        { QString(QChar(0xD800)) + "x", "_x.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(outputImageName(c.in), c.out);
    }
}

// Names made portable stay unique, letter case aside, and never take the name of a product whose name was portable
// already: those keep the names that stored sites and their links have.
TEST(Conversions, PortableNamesStayUniqueAndLeaveTheNamesThatWerePortable)
{
    const QStringList names = { "a:b", "a_b", "a_b", "A?B", "Sunset", "sunset", "x*" };
    QStringList unique;
    for (int i = 0; i < names.size(); ++i)
        unique << uniqueOutputImageName(names, i);
    EXPECT_EQ(unique,
        (QStringList { "a_b_3.jpg", "a_b.jpg", "a_b_2.jpg", "A_B_4.jpg", "Sunset.jpg", "sunset_2.jpg", "x_.jpg" }));
    QSet<QString> folded;
    for (const QString& name : unique) {
        EXPECT_TRUE(isPortableFileName(name)) << name.toStdString();
        folded.insert(name.toLower());
    }
    EXPECT_EQ(folded.size(), unique.size()) << "no two names differ in letter case alone";
}

// "café" typed with its accent as one character (NFC) and as a letter and an accent (NFD) are two names here, one on
// a file system that folds the forms: both become the composed name, the second made unique. The console's two device
// names are devices like CON.
TEST(Conversions, NamesAreComposedBeforeTheyAreMadeUniqueAndTheConsoleIsADevice)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    const struct {
        QString name;
        QString portable;
    } cases[] = {
        { composed, composed },
        { decomposed, composed },
        { QStringLiteral("Ame\u0301lie.jpg"), QStringLiteral("Am\u00e9lie.jpg") },
        { QStringLiteral("CONIN$"), QStringLiteral("CONIN$_") },
        { QStringLiteral("conout$.jpg"), QStringLiteral("conout$_.jpg") },
        { QStringLiteral("CONOUT$ .png"), QStringLiteral("CONOUT$_ .png") },
        { QStringLiteral("CONIN$X.jpg"), QStringLiteral("CONIN$X.jpg") },
        { QStringLiteral("Price $5"), QStringLiteral("Price $5") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(portableFileName(c.name), c.portable);
        EXPECT_EQ(isPortableFileName(c.name), c.name == c.portable);
        EXPECT_TRUE(isPortableFileName(portableFileName(c.name)));
    }
    // Whichever of the two comes first, the composed name keeps its own file and the other is numbered.
    for (const QStringList& names : { QStringList { composed, decomposed }, QStringList { decomposed, composed } }) {
        const QStringList unique = { uniqueOutputImageName(names, 0), uniqueOutputImageName(names, 1) };
        const int first = names.at(0) == composed ? 0 : 1;
        EXPECT_EQ(unique.at(first), composed + QStringLiteral(".jpg"));
        EXPECT_EQ(unique.at(1 - first), composed + QStringLiteral("_2.jpg"));
    }
    EXPECT_EQ(uniqueOutputImageName({ QStringLiteral("CONIN$"), QStringLiteral("CONIN$_") }, 0),
        QStringLiteral("CONIN$__2.jpg"));
}

// A file name holds at most 255 bytes: a long product name (a hundred Chinese characters are 300 bytes) gets
// shortened names for its image, thumbnail and page, all within it and still unique, its extension kept.
TEST(Conversions, LongProductNamesGetNamesThatFitAFileAndStayUnique)
{
    prefs.reset();
    prefs.filesuffix = ".shtml";
    const QString chinese = QString(100, QChar(0x6F22)); // 300 bytes in UTF-8
    const QStringList names = { chinese, chinese + QStringLiteral("A"), chinese + QStringLiteral(".png"),
        QString(300, QLatin1Char('x')), QString(100, QChar(0x6F22)) };
    QSet<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        const QString image = uniqueOutputImageName(names, i);
        const QString page = prefs.MakeIndividualPageName(names.at(i), i, true, names);
        EXPECT_TRUE(image.endsWith(QStringLiteral(".jpg"))) << image.toStdString();
        EXPECT_EQ(page, image + QStringLiteral(".shtml"));
        // QSaveFile writes beside the file under its name and seven more characters.
        EXPECT_LE(page.toUtf8().size() + 7, 255) << page.toStdString();
        EXPECT_TRUE(names.at(i).startsWith(image.left(50))) << "the name keeps its beginning";
        EXPECT_FALSE(seen.contains(image.toLower())) << image.toStdString();
        seen.insert(image.toLower());
    }
    prefs.reset();
}

TEST(Conversions, MakeIndividualPageName)
{
    prefs.reset();
    prefs.filesuffix = ".html";
    struct Case {
        const char* name;
        int index;
        QString page;
    };
    const Case numbered[]
        = { { "x", 0, "p001.html" }, { "x", 11, "p0012.html" }, { "x", 20, "p0021.html" }, { "x", 99, "p00100.html" } };
    for (const Case& c : numbered) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(prefs.MakeIndividualPageName(c.name, c.index, false), c.page);
    }

    // Named after the image: three products that would all be "sunset.jpg.html" get their own pages, the first
    // keeps the plain name, and a later product already called "sunset_2" keeps its own.
    const QStringList names = { "sunset.jpg", "beach.png", "sunset.tif", "sunset", "sunset_2.jpg", "SUNSET.jpg" };
    const QStringList pages = { "sunset.jpg.html", "beach.jpg.html", "sunset_3.jpg.html", "sunset_4.jpg.html",
        "sunset_2.jpg.html", "SUNSET_5.jpg.html" };
    QSet<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString page = prefs.MakeIndividualPageName(names[i], i, true, names);
        EXPECT_EQ(page, pages[i]);
        EXPECT_FALSE(seen.contains(page.toLower()));
        seen.insert(page.toLower());
    }
    // Without a list the project's own product list is used.
    for (const QString& name : names)
        prefs.products << productNamed(name);
    EXPECT_EQ(prefs.MakeIndividualPageName("sunset.tif", 2, true), "sunset_3.jpg.html");
    // A name that is not the product's own at that index gets the plain name.
    EXPECT_EQ(prefs.MakeIndividualPageName("other.gif", 2, true), "other.jpg.html");
    prefs.reset();
}

} // namespace

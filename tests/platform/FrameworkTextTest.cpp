#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <limits>

#include "platform/FrameworkText.h"
#include "support/QtPrinters.h"

namespace {
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
}

TEST(FrameworkText, EqualsIgnoresLetterCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        { "true", "TRUE", true },
        { "True", "true", true },
        { "true ", "true", false }, // no trimming
        { "", "", true },
        { "", "a", false },
        { "Center", "center", true },
        { "Éclair", "éCLAIR", true }, // letters beyond ASCII fold too
        { "straße", "STRASSE", false }, // one letter is never two
        { "apple", "Banana", false },
        { "ÄRGER", "ärger", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(fw::equals(u(c.a), u(c.b)), c.equal);
        EXPECT_EQ(fw::equals(u(c.b), u(c.a)), c.equal);
    }
}

TEST(FrameworkText, DictionaryKeysFoldCase)
{
    QHash<QString, int> tags;
    tags.insert(fw::key(QStringLiteral("StartNumber")), 1);
    tags.insert(fw::key(u("Größe")), 2);
    EXPECT_EQ(tags.value(fw::key(QStringLiteral("startnumber")), 0), 1);
    EXPECT_EQ(tags.value(fw::key(QStringLiteral("STARTNUMBER")), 0), 1);
    EXPECT_EQ(tags.value(fw::key(u("GRÖßE")), 0), 2);
    EXPECT_EQ(tags.value(fw::key(QStringLiteral("StartNumber ")), 0), 0);
    // key() agrees with equals() on every pair above
    EXPECT_EQ(fw::key(u("Éclair")) == fw::key(u("éCLAIR")), fw::equals(u("Éclair"), u("éCLAIR")));
}

TEST(FrameworkText, ContainsAndStarts)
{
    EXPECT_TRUE(fw::contains(QStringLiteral("photo.JPG"), QStringLiteral(".jpg")));
    EXPECT_TRUE(fw::contains(u("Crème BRÛLÉE"), u("brûlée")));
    EXPECT_TRUE(fw::contains(QStringLiteral("abc"), QString()));
    EXPECT_FALSE(fw::contains(QString(), QStringLiteral("a")));
    EXPECT_TRUE(fw::startsWith(QStringLiteral("<BODY bgcolor>"), QStringLiteral("<body")));
    EXPECT_FALSE(fw::startsWith(QStringLiteral("<BOD"), QStringLiteral("<body")));
}

TEST(FrameworkText, ReplaceAllIgnoresCase)
{
    struct Case {
        const char* s;
        const char* find;
        const char* with;
        const char* all;
    };
    const Case cases[] = {
        { "a-A-a", "a", "x", "x-x-x" },
        { "<!--ZippetFileName--> and <!--zippetfilename-->", "<!--ZippetFileName-->", "p.jpg", "p.jpg and p.jpg" },
        { "Ärger ärger ÄRGER", "ärger", "Ok", "Ok Ok Ok" },
        { "aaa", "a", "aa", "aaaaaa" }, // the replacement is never searched again
        { "aaaa", "aa", "b", "bb" }, // occurrences do not overlap
        { "abc", "", "x", "abc" }, // an empty find changes nothing
        { "abc", "d", "x", "abc" },
        { "", "a", "x", "" },
        { "x.HTML.html", ".html", "", "x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " | " + c.find);
        EXPECT_EQ(fw::replaceAll(u(c.s), u(c.find), u(c.with)), u(c.all));
    }
}

TEST(FrameworkText, TrimTakesBlanksTabsAndLineEnds)
{
    struct Case {
        const char* s;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        { "  a b  ", "a b", "a b  ", "  a b" },
        { "\t\r\n a \r\n\t", "a", "a \r\n\t", "\t\r\n a" },
        { "", "", "", "" },
        { " \t\r\n", "", "", "" },
        { "\xC2\xA0"
          "a"
          "\xC2\xA0",
            "\xC2\xA0"
            "a"
            "\xC2\xA0",
            "\xC2\xA0"
            "a"
            "\xC2\xA0",
            "\xC2\xA0"
            "a"
            "\xC2\xA0" }, // a no-break space is text
        { "a\r\nb", "a\r\nb", "a\r\nb", "a\r\nb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(fw::trim(u(c.s)), u(c.both));
        EXPECT_EQ(fw::ltrim(u(c.s)), u(c.left));
        EXPECT_EQ(fw::rtrim(u(c.s)), u(c.right));
    }
}

TEST(FrameworkText, LineEndsOfEveryKind)
{
    struct Case {
        const char* s;
        const char* lf;
        QStringList lines;
    };
    const Case cases[] = {
        { "a\rb\nc\r\nd", "a\nb\nc\nd", { "a", "b", "c", "d" } },
        { "a\r\rb", "a\n\nb", { "a", "", "b" } },
        { "a\n\rb", "a\n\nb", { "a", "", "b" } }, // LF then CR is two line ends
        { "a\r\n", "a\n", { "a" } },
        { "a\n\n", "a\n\n", { "a", "" } },
        { "\n", "\n", { "" } },
        { "", "", {} },
        { "one line", "one line", { "one line" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.s).replace('\r', "<CR>").replace('\n', "<LF>").toStdString());
        EXPECT_EQ(fw::lineEndsToLF(u(c.s)), u(c.lf));
        EXPECT_EQ(fw::splitLines(u(c.s)), c.lines);
    }
}

TEST(FrameworkText, FieldsCountedFromOne)
{
    struct Case {
        const char* s;
        const char* sep;
        QStringList fields;
    };
    const Case cases[] = {
        { "a``b``c", "``", { "a", "b", "c" } },
        { "red``blue``", "``", { "red", "blue", "" } }, // a value followed by its separator
        { "``", "``", { "", "" } },
        { "alone", "``", { "alone" } },
        { "", "``", {} }, // the empty text holds no field
        { "1^~^2^~^", "^~^", { "1", "2", "" } },
        { "aXbxc", "x", { "a", "b", "c" } }, // separators match without regard to case
        { "a,b", "", { "a,b" } }, // no separator: the text is one field
        { "a```b", "``", { "a", "`b" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " | " + c.sep);
        const int count = int(c.fields.size());
        for (int n = 1; n <= count; ++n)
            EXPECT_EQ(fw::nthField(u(c.s), u(c.sep), n), c.fields.at(n - 1)) << "field " << n;
        EXPECT_EQ(fw::nthField(u(c.s), u(c.sep), count + 1), QString()); // past the end
        EXPECT_EQ(fw::nthField(u(c.s), u(c.sep), 0), QString());
        EXPECT_EQ(fw::nthField(u(c.s), u(c.sep), -1), QString());
    }
}

TEST(FrameworkText, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* s;
        double value;
    };
    const Case cases[] = {
        { "12abc", 12 }, { "-3.5e2x", -350 }, { " 7", 7 }, { "\t\r\n 8", 8 }, { "4  ", 4 }, { "1,000", 1 }, { "", 0 },
        { ".", 0 }, { "x", 0 }, { "$5", 0 }, { "-", 0 }, { "- 5", 0 }, { "+5", 5 }, { ".5", 0.5 }, { "-.25", -0.25 },
        { "5.", 5 }, { "1.2.3", 1.2 }, { "2e", 2 }, // an exponent needs digits
        { "2e+", 2 }, { "2E-2", 0.02 }, { "1e3e4", 1000 }, { "007", 7 }, { "19.99", 19.99 },
        { "10``12", 10 }, // of several joined values the first counts
        { "\xC2\xA0"
          "5",
            0 }, // a no-break space is not white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_DOUBLE_EQ(fw::val(u(c.s)), c.value);
    }
    EXPECT_TRUE(std::isinf(fw::val(QStringLiteral("1e999"))));
    EXPECT_LT(fw::val(QStringLiteral("-1e999")), 0);
    // A number longer than the usual ones is read whole, its exponent too.
    EXPECT_DOUBLE_EQ(fw::val(QStringLiteral("1") + QString(70, QLatin1Char('0')) + QStringLiteral("e-60 cm")), 1e10);
    EXPECT_DOUBLE_EQ(fw::val(QStringLiteral("-0.") + QString(80, QLatin1Char('0')) + QStringLiteral("5")), -5e-81);
}

TEST(FrameworkText, AppendPutsEveryPieceAfterTheText)
{
    QString out = QStringLiteral("<td");
    const QString stripe = u(" bgcolor=\"#FFF\" \xC3\xA9");
    fw::append(out, stripe, QLatin1String("\xE9>"), QLatin1Char('x'), QChar(0x20AC), QStringView(stripe).left(2),
        QString(), QLatin1String(""));
    EXPECT_EQ(out, u("<td bgcolor=\"#FFF\" \xC3\xA9\xC3\xA9>x\xE2\x82\xAC b"));

    // Latin-1 pieces of every length up to a few dozen characters, bytes above 127 among them, widen to the same
    // characters.
    const QByteArray latin1 = "0123456789abcdef\xE9\xFF-0123456789ABCDEF\xA0<td align=\"center\" \x80";
    for (qsizetype n = 0; n <= latin1.size(); ++n) {
        SCOPED_TRACE(n);
        QString wide = QStringLiteral("[");
        fw::append(wide, QLatin1String(latin1.constData(), n), QLatin1Char(']'));
        EXPECT_EQ(wide, QLatin1Char('[') + QString::fromLatin1(latin1.left(n)) + QLatin1Char(']'));
    }

    // The text itself as a piece is taken as += takes it, piece after piece.
    QString twice = QStringLiteral("ab");
    fw::append(twice, twice, QLatin1Char('-'), twice);
    EXPECT_EQ(twice, QStringLiteral("abab-abab-"));

    // A shared text is copied before it grows: the other copy stays as it was.
    const QString kept = QStringLiteral("keep");
    QString grown = kept;
    fw::append(grown, QLatin1String(" me"));
    EXPECT_EQ(kept, QStringLiteral("keep"));
    EXPECT_EQ(grown, QStringLiteral("keep me"));

    // Texts far longer than their first room grow as often as needed.
    QString page;
    const QString row = QString(37, QLatin1Char('r'));
    for (int i = 0; i < 1000; ++i)
        fw::append(page, row, QLatin1Char('\n'));
    EXPECT_EQ(page.size(), 38000);
    EXPECT_EQ(page.count(QLatin1Char('\n')), 1000);
    EXPECT_TRUE(page.endsWith(row + QLatin1Char('\n')));

    // Empty pieces leave a null text null or make it empty just as += does.
    for (const bool viaLatin1 : { false, true }) {
        QString byAppend;
        QString byPlus;
        if (viaLatin1) {
            fw::append(byAppend, QLatin1String(""), QString());
            byPlus += QLatin1String("");
            byPlus += QString();
        } else {
            fw::append(byAppend, QString(), QString());
            byPlus += QString();
            byPlus += QString();
        }
        EXPECT_EQ(byAppend.isNull(), byPlus.isNull());
        EXPECT_TRUE(byAppend.isEmpty());
    }
}

TEST(FrameworkText, AppendNumberWritesTheDigitsAfterTheText)
{
    struct Case {
        qint64 n;
        const char* text;
    };
    const Case cases[] = {
        { 0, "x0" },
        { 7, "x7" },
        { -7, "x-7" },
        { 1000, "x1000" },
        { 1234567890123, "x1234567890123" },
        { std::numeric_limits<qint64>::max(), "x9223372036854775807" },
        { std::numeric_limits<qint64>::min(), "x-9223372036854775808" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString out = QStringLiteral("x");
        fw::appendNumber(out, c.n);
        EXPECT_EQ(out, QString::fromLatin1(c.text));
    }
}

TEST(FrameworkText, WholeNumbersDropTheFraction)
{
    struct Case {
        double d;
        int i;
    };
    const Case cases[] = {
        { 2.9, 2 },
        { -2.9, -2 },
        { 0.5, 0 },
        { 100, 100 },
        { 1e12, std::numeric_limits<int>::max() },
        { -1e12, std::numeric_limits<int>::min() },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() },
        { std::nan(""), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(fw::cInt(c.d), c.i);
    }
    EXPECT_EQ(fw::valInt(QStringLiteral("42 pixels")), 42);
    EXPECT_EQ(fw::valInt(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
    EXPECT_EQ(fw::valInt(QStringLiteral("none")), 0);
}

TEST(FrameworkText, StrWritesTheGeneralForm)
{
    struct Case {
        double d;
        const char* text;
    };
    const Case cases[] = {
        { 25, "25" },
        { -7, "-7" },
        { 0, "0" },
        { -0.0, "0" },
        { 2.5, "2.5" },
        { 0.1 + 0.2, "0.3" }, // no binary noise in totals
        { 19.99 * 3, "59.97" },
        { 8.25, "8.25" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 123456789012345, "123456789012345" },
        { 1e15, "1e+15" },
        { 1.5e20, "1.5e+20" },
        { -2e100, "-2e+100" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { 1.5e-7, "1.5e-07" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::nan(""), "NAN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fw::str(c.d), QString::fromLatin1(c.text));
    }
    // What val() reads back from str() is the same number, for the values that prices and sizes take.
    for (double d : { 0.0, 1.0, -3.25, 19.99, 1234.5, 0.01 })
        EXPECT_DOUBLE_EQ(fw::val(fw::str(d)), d);
}

TEST(FrameworkText, FormatMasks)
{
    struct Case {
        double d;
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        // "#.##" as the size tokens use it: the digits the value has, two decimals at most
        { 1.5, "#.##", "1.5" }, { 1536.0 / 1024.0, "#.##", "1.5" },
        { 0.5, "#.##", ".5" }, // no zero before the mark below one
        { 2, "#.##", "2" }, // a whole number without the mark
        { 0, "#.##", "0" }, // never nothing at all
        { 1.005, "#.##", "1.01" }, // rounded on the written digits, half away from zero
        { 2.675, "#.##", "2.68" }, { 1.004, "#.##", "1" }, { 0.004, "#.##", "0" }, { 9.999, "#.##", "10" },
        { 12345.678, "#.##", "12345.68" }, { -1.5, "#.##", "-1.5" }, { -0.004, "#.##", "0" }, // never "-0"
        { 4.0 / 3.0, "#.##", "1.33" },
        // fixed places
        { 5, "0.00", "5.00" }, { 0.5, "0.00", "0.50" }, { -2.345, "0.00", "-2.35" }, { 3, "000", "003" },
        { 1234, "0", "1234" }, // more digits than places: all are written
        { 0.125, "#0.0#", "0.13" }, { 0.1, "#0.0#", "0.1" },
        // grouping, currency, percent, literal text
        { 1234567.891, "#,##0.00", "1,234,567.89" }, { 999, "#,##0", "999" }, { 1000, "#,##0", "1,000" },
        { -1234.5, "$#,##0.00", "-$1,234.50" }, { 0.0825, "0.00%", "8.25%" }, { 0.5, "#%", "50%" },
        { 42, "\\#0", "#42" }, { 7, "\"Qty: \"0", "Qty: 7" }, { 7, "0 kb", "7 kb" },
        // sections: positive; negative; zero
        { 5, "0.00;(0.00);\"none\"", "5.00" }, { -5, "0.00;(0.00);\"none\"", "(5.00)" },
        { 0, "0.00;(0.00);\"none\"", "none" },
        { -5, "0;", "-5" }, // an empty negative section uses the first with a sign
        { -1e21, "0", "-1000000000000000000000" }, { 5, "0, each", "5, each" }, // a comma after the digits is text
        { 2.5, "", "2.5" }, // no mask: the general form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " <- " + std::to_string(c.d));
        EXPECT_EQ(fw::format(c.d, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(fw::format(std::numeric_limits<double>::infinity(), QStringLiteral("#.##")), QStringLiteral("INF"));
}

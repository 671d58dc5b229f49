#include <gtest/gtest.h>

#include "sitekit/ProgramTemplate.h"
#include "support/QtPrinters.h"

using namespace ProgramTemplate;

namespace {

struct ProgramTemplateTest : ::testing::Test {
    void SetUp() override { clearProblems(); }
    void TearDown() override { clearProblems(); }
};

} // namespace

TEST_F(ProgramTemplateTest, FillsEachPlaceholderWithTheValueEscapedForItsPlace)
{
    const QString text = QStringLiteral("$to = @TO@;\nvar n = \"@NAME@\";\n$count = @COUNT@;\n@BLOCK@\n$to2 = @TO@;");
    const QString out = fillText(QStringLiteral("sample"), text,
        { php("TO", QStringLiteral("it's@x")), js("NAME", QStringLiteral("</script>\"")), number("COUNT", 12),
            code("BLOCK", QStringLiteral("kx_run();")) });
    EXPECT_EQ(out,
        QStringLiteral("$to = 'it\\'s@x';\nvar n = \"\\x3C/script\\x3E\\\"\";\n$count = 12;\nkx_run();\n"
                       "$to2 = 'it\\'s@x';"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTemplateTest, AValueThatLooksLikeAPlaceholderStaysAsItIs)
{
    const QString out = fillText(QStringLiteral("sample"), QStringLiteral("@A@ @B@"),
        { code("A", QStringLiteral("@B@")), code("B", QStringLiteral("b")) });
    EXPECT_EQ(out, QStringLiteral("@B@ b"));
    EXPECT_TRUE(problems().isEmpty());
}

TEST_F(ProgramTemplateTest, MismatchesAreRecordedAndLeaveThePlaceholderStanding)
{
    struct Case {
        const char* text;
        QList<Value> values;
        const char* output;
        QStringList problems;
    };
    const Case cases[] = {
        { "a @MISSING@ b", {}, "a @MISSING@ b", { QStringLiteral("t: @MISSING@ not filled") } },
        { "plain", { code("EXTRA", QStringLiteral("x")) }, "plain",
            { QStringLiteral("t: EXTRA names no placeholder") } },
        // Lower-case words between at signs are not placeholders (PHP's @ before a call, an address).
        { "@mail($to); a@b.c@d", {}, "@mail($to); a@b.c@d", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearProblems();
        EXPECT_EQ(fillText(QStringLiteral("t"), QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.output));
        EXPECT_EQ(problems(), c.problems);
    }
}

TEST_F(ProgramTemplateTest, AMissingTemplateIsAProblem)
{
    EXPECT_TRUE(fill(QStringLiteral("no/such/template.php"), {}).isEmpty());
    EXPECT_EQ(problems(), QStringList { QStringLiteral("no/such/template.php: no such template") });
}

TEST_F(ProgramTemplateTest, PlaceholdersAreListedOnceInOrder)
{
    EXPECT_EQ(placeholders(QStringLiteral("@B@ @A_1@ @B@ @c@ @9X@")),
        (QStringList { QStringLiteral("B"), QStringLiteral("A_1") }));
}

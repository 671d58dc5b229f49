#include <gtest/gtest.h>

#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProgramTemplate.h"

// The order scripts are put together from blocks: a block goes at the column where its placeholder's stand-in
// starts, and a block the build leaves out takes the placeholder's line with it.

namespace {

struct ColumnCase {
    const char* path;
    const char* name;
    int indent;
    int column;
};

} // namespace

TEST(OrderText, ABlockGoesWhereItsPlaceholderStarts)
{
    const ColumnCase cases[] = {
        // "    /*@code:SEAL_CARD@*/": the comment, not the placeholder inside it
        { "orderscripts/process.php", "SEAL_CARD", 0, 4 },
        { "orderscripts/process.php", "CHARGE", 0, 8 },
        // "$kx_cart_cookie = '@php:COOKIE_NAME@';": the quote of the stand-in
        { "orderscripts/process.php", "COOKIE_NAME", 0, 18 },
        // a block's own indent is added
        { "orderscripts/order.php", "ORDER_MAIL", 8, 12 },
        // no such placeholder: the indent given
        { "orderscripts/order.php", "NO_SUCH", 6, 6 },
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        EXPECT_EQ(OrderText::column(QString::fromLatin1(c.path), c.name, c.indent), c.column);
    }
}

TEST(OrderText, ABlockLeftOutTakesItsLineWithIt)
{
    namespace T = ProgramTemplate;
    T::clearProblems();
    const QString out = OrderText::block(QStringLiteral("orderscripts/order.php"), 0,
        { T::code("STEPS", T::Code()), T::code("ORDER_MAIL", T::fixed("mail();")) })
                            .text();
    EXPECT_TRUE(out.contains(QStringLiteral("try {\n    mail();\n} catch"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1Char('@'))) << out.toStdString();
    EXPECT_TRUE(T::problems().isEmpty()) << T::problems().join(QLatin1Char('\n')).toStdString();
}

TEST(OrderText, AnEmptyValueInsideALineKeepsTheLine)
{
    namespace T = ProgramTemplate;
    T::clearProblems();
    // Only a placeholder that stands alone on its line takes the line with it; an empty literal stays where it is.
    const QString out
        = OrderText::block(QStringLiteral("orderscripts/mail-line.php"), 0, { T::phpDoubleQuoted("TEXT", QString()) })
              .text();
    EXPECT_EQ(out, QStringLiteral("$my_body .= \"\\n\";"));
    EXPECT_TRUE(T::problems().isEmpty()) << T::problems().join(QLatin1Char('\n')).toStdString();
}

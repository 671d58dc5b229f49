#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "orderscripts/ItemNames.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/HtmlText.h"
#include "support/QtPrinters.h"

namespace {

const QString kPicture = QStringLiteral("<img src=\"thumbnails/p.jpg\" alt=\"p\"><br>");

} // namespace

// Every name of the tables reads as the index page shows it, with the cart's picture in front or without it.
TEST(CartFormNames, ANameReadsAsTheIndexPageShowsIt)
{
    const auto check = [](const char* typed, const char* text) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(CartForm::cartItemName(QString::fromUtf8(typed)), QString::fromUtf8(text));
        EXPECT_EQ(CartForm::cartItemName(kPicture + QString::fromUtf8(typed)), QString::fromUtf8(text));
    };
    for (const ItemName& name : kItemNames)
        check(name.typed, name.text);
    for (const NameReading& reading : kNameReadings)
        check(reading.typed, reading.text);
    // Only the picture in front is the cart's: one further on is markup of the name, and stands for nothing.
    EXPECT_EQ(
        CartForm::cartItemName(QStringLiteral("Mug ") + kPicture + QStringLiteral("cup")), QStringLiteral("Mug cup"));
}

// A name without markup or references reads as it is typed, blanks aside: the stores of earlier builds name their
// items alike.
TEST(CartFormNames, ANameWithoutMarkupOrReferencesIsItsText)
{
    for (const QString& name : { QStringLiteral("Lighthouse at dawn"), QStringLiteral("12\" print"),
             QStringLiteral("Ann's & Bob's 50% < 8 inch > 5"), QString::fromUtf8("\xC3\x89t\xC3\xA9 \xF0\x9F\x8C\x85"),
             QStringLiteral("Gold ^~^ frame"), QStringLiteral("Mug.jpg Large") }) {
        EXPECT_EQ(CartForm::cartItemName(name), name);
        EXPECT_EQ(HtmlText::decodeReferences(name), name);
    }
}

// The list of names a browser knows: sorted for the search, each found by its name, each read with its ";" and, for
// the older names only, without it, to the characters it stands for.
TEST(CartFormNames, EveryNamedReferenceReadsAsItsCharacters)
{
    const std::span<const HtmlText::NamedReference> list = HtmlText::namedReferences();
    ASSERT_EQ(list.size(), 2125u);
    std::set<std::string_view> bare;
    for (size_t k = 0; k < list.size(); ++k) {
        const HtmlText::NamedReference& reference = list[k];
        SCOPED_TRACE(reference.name);
        if (k > 0) {
            EXPECT_LT(std::string_view(list[k - 1].name), std::string_view(reference.name));
        }
        const QString name = QLatin1String(reference.name);
        EXPECT_EQ(HtmlText::namedReference(name), &reference);
        QString characters;
        for (const char32_t c : { reference.first, reference.second }) {
            if (c != 0)
                characters += QString::fromUcs4(&c, 1);
        }
        EXPECT_EQ(HtmlText::decodeReferences(QLatin1Char('&') + name + QLatin1Char(';')), characters);
        // (a newer name without its ";" is no reference, though an older name it begins with may be: "&parallel" reads
        // as "&para" and "llel")
        if (reference.bare) {
            EXPECT_EQ(HtmlText::decodeReferences(QLatin1Char('&') + name), characters);
            bare.insert(reference.name);
        } else {
            EXPECT_NE(HtmlText::decodeReferences(QLatin1Char('&') + name), characters);
        }
    }
    EXPECT_EQ(bare.size(), 106u);
    EXPECT_EQ(HtmlText::namedReference(QStringLiteral("nosuchname")), nullptr);
    EXPECT_EQ(HtmlText::namedReference(QString()), nullptr);
    EXPECT_EQ(HtmlText::namedReference(QString(40, QLatin1Char('a'))), nullptr);
}

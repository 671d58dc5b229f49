#include <QString>

#include <gtest/gtest.h>

#include "model/SettingsTable.h"

#include <vector>

namespace {

struct Section {
    QString alpha;
    QString beta;
    int count = 0;
};

using Row = SettingRow<Section>;

// Which row a tag finds, by the row's place in the table; -1 for none.
int found(SettingTable<Section> table, const QString& tag)
{
    const Row* row = findSettingRow(table, tag);
    return row ? int(row - table.data()) : -1;
}

} // namespace

TEST(SettingsTable, ATagFindsTheFirstReadRowOfItsSpellingInAnyCase)
{
    const std::vector<Row> rows = {
        textRow("Alpha", &Section::alpha),
        textRow("ALPHA", &Section::beta), // the same tag in other case: never found, the first row is
        textRow("Beta", &Section::beta, nullptr, Row::Written), // written only: the loader does not read it
        intRow("ZNT.Count_2", &Section::count),
        textRow("Beta", &Section::alpha, nullptr, Row::Read),
        textRow("K", &Section::alpha),
    };
    const SettingTable<Section> table(rows.data(), rows.size());
    const struct {
        const char16_t* tag;
        int row;
    } cases[] = {
        { u"Alpha", 0 },
        { u"alpha", 0 },
        { u"aLpHa", 0 },
        { u"Alpha ", -1 },
        { u" Alpha", -1 },
        { u"Alph", -1 },
        { u"Alphas", -1 },
        { u"Beta", 4 },
        { u"znt.count_2", 3 },
        { u"ZNT.COUNT_2", 3 },
        { u"ZNT.Count-2", -1 },
        { u"", -1 },
        { u"Img0_Name", -1 },
        { u"k", 5 },
        { u"\u212A", 5 }, // the Kelvin sign, which the case-blind compare takes for a k
        { u"\u00C5lpha", -1 },
    };
    for (const auto& c : cases) {
        const QString tag = QString::fromUtf16(c.tag);
        SCOPED_TRACE(tag.toStdString());
        EXPECT_EQ(found(table, tag), c.row);
    }
}

TEST(SettingsTable, TablesAskedInTurnEachAnswerForTheirOwnRows)
{
    const std::vector<Row> first = { textRow("Alpha", &Section::alpha), intRow("Count", &Section::count) };
    std::vector<Row> second = { intRow("Count", &Section::count), textRow("Gamma", &Section::beta) };
    const SettingTable<Section> one(first.data(), first.size());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(found(one, QStringLiteral("count")), 1);
        EXPECT_EQ(found(SettingTable<Section>(second.data(), second.size()), QStringLiteral("count")), 0);
        EXPECT_EQ(found(SettingTable<Section>(second.data(), second.size()), QStringLiteral("alpha")), -1);
        EXPECT_EQ(found(one, QStringLiteral("gamma")), -1);
    }
    // The same rows changed in place: a row made write-only, another one's tag replaced.
    second[0].direction = Row::Written;
    second[1].tag = "Delta";
    const SettingTable<Section> two(second.data(), second.size());
    EXPECT_EQ(found(two, QStringLiteral("count")), -1);
    EXPECT_EQ(found(two, QStringLiteral("gamma")), -1);
    EXPECT_EQ(found(two, QStringLiteral("DELTA")), 1);

    // Loading through a row applies it.
    Section s;
    EXPECT_TRUE(loadSetting(one, s, QStringLiteral("COUNT"), QStringLiteral("12")));
    EXPECT_EQ(s.count, 12);
    EXPECT_FALSE(loadSetting(one, s, QStringLiteral("Gamma"), QStringLiteral("x")));
}

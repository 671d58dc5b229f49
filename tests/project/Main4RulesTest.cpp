// The main window's rules without a window: preview size, totals, start number, update marker, progress value.

#include "project/Main4Rules.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace main4rules;

TEST(Main4Rules, PreviewSize)
{
    struct Case {
        QSize picture;
        int thumb;
        QSize preview;
    };
    // The expected sizes bound the height by the smaller of the thumb size and 130, and the width
    // by 200 only when the height already fits. So 2000x150 at 100 becomes 1333x100, wider than
    // 200, while 400x100 at 100 is halved to 200x50. A thumb size of 0 or an empty picture gives
    // an empty size.
    const Case cases[] = {
        { { 640, 480 }, 100, { 133, 100 } },
        { { 480, 640 }, 100, { 75, 100 } },
        { { 150, 90 }, 100, { 150, 90 } },
        { { 400, 100 }, 100, { 200, 50 } },
        { { 400, 100 }, 300, { 200, 50 } },
        { { 2000, 150 }, 100, { 1333, 100 } },
        { { 640, 480 }, 200, { 173, 130 } },
        { { 640, 480 }, 0, {} },
        { { 0, 0 }, 100, {} },
        { { 100, 131 }, 200, { 99, 130 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 at %3").arg(c.picture.width()).arg(c.picture.height()).arg(c.thumb).toStdString());
        EXPECT_EQ(previewSize(c.picture, c.thumb), c.preview);
    }
}

TEST(Main4Rules, TotalsLine)
{
    EXPECT_EQ(shippingPlusCostText("$", "5", "20"), "$5 + $20");
    EXPECT_EQ(totalCostText("$", "5", "20"), "$25.00");
    EXPECT_EQ(totalCostText("", "0.1", "0.2"), "0.30");
    // An empty amount counts as 0, and of a joined text only the first value counts: 0 + 10.
    EXPECT_EQ(totalCostText("$", "", "10``12"), "$10.00");
    // Reading stops at the comma, so "1,000" adds 1.
    EXPECT_EQ(totalCostText("$", "1,000", "1"), "$2.00");
}

TEST(Main4Rules, StartNumber)
{
    // A number below 1 or no number becomes 1 and is reported as replaced; "3.7" is cut to 3
    // without that.
    const std::tuple<const char*, int, bool> cases[] = { { "12", 12, false }, { "0", 1, true }, { "-3", 1, true },
        { "abc", 1, true }, { "", 1, true }, { "3.7", 3, false } };
    for (const auto& [text, number, replaced] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(startNumberFromText(text), number);
        EXPECT_EQ(startNumberReplaced(text), replaced);
    }
}

TEST(Main4Rules, UpdateMarkerFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("AutoUpdate");
    EXPECT_TRUE(updatePromptWanted(file)); // no file
    // Only a first line of exactly "0", ended by CR, LF or the end of the file, turns the prompt
    // off.
    const std::pair<QByteArray, bool> cases[] = {
        { "0", false },
        { "0\nlater", false },
        { "0\r\n", false },
        { "0\rX", false },
        { "", true },
        { "1", true },
        { " 0", true },
        { "0x", true },
        { "\n0", true },
    };
    for (const auto& [bytes, wanted] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing writes out the buffered bytes before the rule reads the file.
        f.close();
        EXPECT_EQ(updatePromptWanted(file), wanted);
    }
    // The folder can't be made while the last case's file holds its name.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder of that name
    EXPECT_TRUE(updatePromptWanted(file));
}

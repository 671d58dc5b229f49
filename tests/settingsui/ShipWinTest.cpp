// The shipping options window: modes, methods and the enabled fields, start labels, plain-number figures,
// Save and Cancel, the main window's shipping column, the round trip and the layout.

#include "SettingsUiSupport.h"

#include "project/ProjectUi.h"
#include "settingsui/ShipWin.h"
#include "widgets/WindowSeams.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>

namespace {

// Works the shipping window by mouse, keys and setters and compares what it shows with what it
// leaves in the globals prefs and shoppingcart. Tests that need stored values set them before
// open(), because the window reads them as it opens; after Save or Cancel they check the globals
// or the whole project text. A recorder takes the place of the main window and counts the requests
// to update its shipping column. A closed window is deleted by a posted event, so tests that open
// it repeatedly send those events between rounds.
class RecordingProjectUi : public ProjectUi {
public:
    void setShipColumn() override { ++shipColumns; }
    // A count rather than a flag, so a test can tell one call from two and can see that Cancel
    // makes none.
    int shipColumns = 0;
};

class ShipWinTest : public SettingsUiTest {
protected:
    // The recorder goes in after the base set-up, so nothing done while closing windows or
    // resetting the project is counted and each test starts from 0.
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        setProjectUi(&m_ui);
    }
    // Windows are closed while the recorder is still installed. The pointer is cleared afterwards
    // because m_ui is destroyed with the fixture.
    void TearDown() override
    {
        SettingsUiTest::TearDown();
        setProjectUi(nullptr);
    }
    // The reference is good until the window is closed and its posted deletion has run; after that
    // a test must call open() again.
    ShipWin& open()
    {
        openShippingWindow();
        EXPECT_NE(shipWinIfOpen(), nullptr);
        return *shipWinIfOpen();
    }
    RecordingProjectUi m_ui;
};

// The order matters, since the test below goes by index: 2 is the single cost and 3 and 4 are the
// ranges by count and by total.
const char* const kModes[] = { "NoShipButton", "indShipButton", "oneshipButton", "SomeShipButton", "SomeShip2Button" };

} // namespace

TEST_F(ShipWinTest, EnabledFieldsFollowTheModeAndTheMethodBoxes)
{
    ShipWin& w = open();
    for (int mode = 0; mode < 5; ++mode) {
        // The number is a set of three bits, one for each method: 5 means ground and overnight
        // without two-day. With five modes this makes 40 combinations.
        for (int boxes = 0; boxes < 8; ++boxes) {
            SCOPED_TRACE(std::string(kModes[mode]) + " boxes " + std::to_string(boxes));
            QTest::mouseClick(button(w, kModes[mode]), Qt::LeftButton);
            const bool offered[3] = { (boxes & 1) != 0, (boxes & 2) != 0, (boxes & 4) != 0 };
            const char* const boxNames[] = { "fGroundBox", "ftwodayBox", "fovernightBox" };
            for (int j = 0; j < 3; ++j) {
                // The boxes keep their state from the round before and a click toggles, so only
                // those that differ are clicked. Going from 1 to 2 clicks ground off and two-day
                // on. The point near the left edge lands on the box itself, as the middle of a
                // wide check box may lie outside the part that reacts.
                if (button(w, boxNames[j])->isChecked() != offered[j])
                    QTest::mouseClick(button(w, boxNames[j]), Qt::LeftButton, {}, QPoint(5, 10));
            }
            const bool oneCost = mode == 2;
            const bool ranges = mode == 3 || mode == 4;
            const char* const names[] = { "groundField", "twodayField", "overnightField" };
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(line(w, names[j])->isEnabled(), offered[j]);
                // A single cost needs both its mode and its method. S1 to S3 stand for ground,
                // two-day and overnight.
                EXPECT_EQ(line(w, QStringLiteral("S%1").arg(j + 1))->isEnabled(), oneCost && offered[j]);
                // The first digit is the range and the second the method, so M22 is the two-day
                // cost in range 2.
                for (int i = 1; i <= 4; ++i)
                    EXPECT_EQ(line(w, QStringLiteral("M%1%2").arg(i).arg(j + 1))->isEnabled(), ranges && offered[j]);
            }
            // The bounds belong to the ranges and not to a method, so they are enabled even with
            // no method ticked.
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(line(w, QStringLiteral("M%1").arg(i))->isEnabled(), ranges);
            for (const char* always : { "NoShipButton", "fGroundBox", "fzeroshipbox", "SaveButton1" })
                EXPECT_TRUE(button(w, always)->isEnabled());
        }
    }
    // The free-shipping text depends on its own box alone, whatever the mode.
    button(w, "fzeroshipbox")->setChecked(true);
    EXPECT_TRUE(line(w, "fzeroshiptext")->isEnabled());
    button(w, "fzeroshipbox")->setChecked(false);
    EXPECT_FALSE(line(w, "fzeroshiptext")->isEnabled());
}

TEST_F(ShipWinTest, StoredFlagsChooseOneModeAndSaveWritesOne)
{
    struct Case {
        const char* name;
        bool noShip, oneShip, someShip, someShip2, indShip;
        const char* shown;
    };
    // A stored project may have several flags set, or none. Per item beats the single cost, the
    // single cost beats the ranges by count, and with no flag at all the window shows no shipping
    // although NoShip itself is false.
    const Case cases[] = {
        { "one cost and per count", false, true, true, false, false, "oneshipButton" },
        { "per item wins", false, true, false, false, true, "indShipButton" },
        { "per total", false, false, false, true, false, "SomeShip2Button" },
        { "none set", false, false, false, false, false, "NoShipButton" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.NoShip = c.noShip;
        prefs.oneship = c.oneShip;
        prefs.SomeShip = c.someShip;
        shoppingcart.SomeShip2 = c.someShip2;
        prefs.indship = c.indShip;
        ShipWin& w = open();
        EXPECT_TRUE(button(w, c.shown)->isChecked());
        w.discard();
        // Deletes the discarded window now, so the next round opens a new one that reads the new
        // flags.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Choosing a mode and saving writes exactly that mode.
    const struct {
        const char* button;
        bool noShip, oneShip, someShip, someShip2, indShip;
    } saved[] = {
        { "indShipButton", true, false, false, false, true },
        { "oneshipButton", false, true, false, false, false },
        { "SomeShipButton", false, false, true, false, false },
        { "SomeShip2Button", false, false, false, true, false },
        { "NoShipButton", true, false, false, false, false },
    };
    for (const auto& s : saved) {
        SCOPED_TRACE(s.button);
        ShipWin& w = open();
        QTest::mouseClick(button(w, s.button), Qt::LeftButton);
        // The count carries over from earlier rounds, so it is the difference across this one Save
        // that must be 1.
        const int columns = m_ui.shipColumns;
        ASSERT_TRUE(w.save());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Per item is the one mode that sets two flags: NoShip is true along with indship. The
        // other four set just their own.
        EXPECT_EQ(prefs.NoShip, s.noShip);
        EXPECT_EQ(prefs.oneship, s.oneShip);
        EXPECT_EQ(prefs.SomeShip, s.someShip);
        EXPECT_EQ(shoppingcart.SomeShip2, s.someShip2);
        EXPECT_EQ(prefs.indship, s.indShip);
        EXPECT_EQ(m_ui.shipColumns, columns + 1) << "the main window's shipping column follows";
    }
}

TEST_F(ShipWinTest, StartLabelsFollowTheBounds)
{
    ShipWin& w = open();
    // The label numbered n is the start of the row after range n, so Multi1Text belongs to row 2.
    // Row 1 has StaticText2.
    const auto label = [&](int range) { return find<QLabel>(w, QStringLiteral("Multi%1Text").arg(range)); };
    const auto first = [&] { return find<QLabel>(w, QStringLiteral("StaticText2")); };
    EXPECT_EQ(first()->text(), "from 0") << "a new project's bounds are 0: one range takes every count";
    EXPECT_EQ(label(1)->text(), "");
    // An empty bound acts like 0: there is one range and the second row stays blank. With a single
    // bound the second row is the last one, so it reads "over" the bound just as typed, even for
    // 2.5.
    const struct {
        const char* typed;
        const char* first;
        const char* second;
    } cases[] = { { "5", "0 to", "over 5" }, { "2.5", "0 to", "over 2.5" }, { "", "from 0", "" },
        { "12", "0 to", "over 12" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        line(w, "M1")->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(first()->text(), QLatin1String(c.first));
        EXPECT_EQ(label(1)->text(), QLatin1String(c.second));
    }
    // M1 still holds 12 from the last case. Now that a larger bound follows, row 2 is no longer
    // the last and starts at the next whole count, 12 + 1 = 13, while row 3 takes over the open
    // end.
    line(w, "M2")->setText(QStringLiteral("20"));
    EXPECT_EQ(label(1)->text(), "13 to") << "the second bound counts";
    EXPECT_EQ(label(2)->text(), "over 20");
    const QString before = label(3)->text();
    // M3 is still 0, so the ranges end at row 3 and a bound in M4 has nothing to extend.
    line(w, "M4")->setText(QStringLiteral("77"));
    EXPECT_EQ(label(3)->text(), before) << "a fourth bound after an unused third changes nothing";
}

// The range rows read as the cart pages charge, each text whole: by the order total a row starts at the next cent; a
// row ends at its bound while the bounds grow, and the row after the last such bound takes every larger value, so it
// reads "over" that bound with no limit; the rows after it are not used. Every bound typed counts.
TEST_F(ShipWinTest, RangeRowsReadAsThePagesCharge)
{
    ShipWin& w = open();
    const auto start = [&](int row) {
        return find<QLabel>(w, row == 1 ? QStringLiteral("StaticText2") : QStringLiteral("Multi%1Text").arg(row - 1));
    };
    // The number in brackets is matched against the label's index property, which counts from 0,
    // so row 3 is StaticText1(2).
    const auto after = [&](int row) { return find<QLabel>(w, QStringLiteral("StaticText1(%1)").arg(row - 1)); };
    // With 10, 5, 20, 30 the second bound does not exceed the first, so row 2 takes everything
    // over 10 and the later bounds are ignored although they grow again. With 50, 100, 500, 1000
    // the fourth bound has no effect, since row 4 is always open-ended. A total of 49.99 is
    // followed by 50.00, with both decimals kept, and the bounds in the millions must appear in
    // full, not with an exponent.
    const struct {
        const char* mode;
        const char* bounds[4];
        const char* starts[4];
        const char* afters[4];
    } cases[] = {
        { "SomeShip2Button", { "50", "100", "500", "1000" }, { "0 to", "50.01 to", "100.01 to", "over 500" },
            { "total", "total", "total", "(no limit)" } },
        { "SomeShipButton", { "5", "10", "20", "30" }, { "0 to", "6 to", "11 to", "over 20" },
            { "units", "units", "units", "(no limit)" } },
        { "SomeShip2Button", { "50", "1000", "0", "0" }, { "0 to", "50.01 to", "over 1000", "" },
            { "total", "total", "(no limit)", "not used" } },
        { "SomeShip2Button", { "49.99", "100", "0", "0" }, { "0 to", "50.00 to", "over 100", "" },
            { "total", "total", "(no limit)", "not used" } },
        { "SomeShipButton", { "5", "0", "0", "0" }, { "0 to", "over 5", "", "" },
            { "units", "(no limit)", "not used", "not used" } },
        { "SomeShipButton", { "0", "0", "0", "0" }, { "from 0", "", "", "" },
            { "(no limit)", "not used", "not used", "not used" } },
        { "SomeShipButton", { "10", "5", "20", "30" }, { "0 to", "over 10", "", "" },
            { "units", "(no limit)", "not used", "not used" } },
        { "SomeShip2Button", { "250000", "1000000", "2500000", "0" },
            { "0 to", "250000.01 to", "1000000.01 to", "over 2500000" }, { "total", "total", "total", "(no limit)" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string(c.mode) + " " + c.bounds[0] + "," + c.bounds[1] + "," + c.bounds[2] + "," + c.bounds[3]);
        QTest::mouseClick(find<QRadioButton>(w, c.mode), Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            line(w, QStringLiteral("M%1").arg(i + 1))->setText(QString::fromLatin1(c.bounds[i]));
        // Checked only after all four bounds are in, because a row's text depends on the bounds
        // after it as well as on the one before.
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(start(row)->text(), QLatin1String(c.starts[row - 1]));
            EXPECT_EQ(after(row)->text(), QLatin1String(c.afters[row - 1]));
            // The width the text needs in the label's own font must not exceed the room inside the
            // label. The million bounds give the longest starts.
            for (const QLabel* label : { start(row), after(row) })
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << "\"" << label->text().toStdString() << "\" is cut";
        }
    }
    // Nothing of a row overlaps the next control or leaves its group.
    for (int i = 0; i < 4; ++i)
        line(w, QStringLiteral("M%1").arg(i + 1))->setText(QString::fromLatin1(cases[2].bounds[i]));
    // The bounds are those of the third case, which mixes used and unused rows. The mode needs no
    // new click, as the last case of the loop was also by total.
    windowlayout::expectChildrenFit(w);
}

// Escape in a figure field is Cancel: the field passes the key on, the window closes and stores nothing.
TEST_F(ShipWinTest, EscapeInAFigureIsCancel)
{
    const QString before = projectText();
    ShipWin& w = open();
    // S1 takes keys only while it is enabled, which needs both the single-cost mode and the ground
    // box.
    QTest::mouseClick(find<QRadioButton>(w, "oneshipButton"), Qt::LeftButton);
    button(w, "fGroundBox")->click();
    QLineEdit* cost = line(w, "S1");
    ASSERT_TRUE(cost->isEnabled());
    cost->setText(QStringLiteral("4.50"));
    // Turns null when the window is deleted, which shows that Escape closed it without touching a
    // reference that may no longer be valid.
    const QPointer<ShipWin> alive(&w);
    QTest::keyClick(cost, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(projectText(), before);
    // A newly opened window shows the stored 0 and not the 4.50 typed before.
    EXPECT_EQ(line(open(), "S1")->text(), "0");
}

TEST_F(ShipWinTest, OpeningWritesNothingAndCancelKeepsEverything)
{
    // Two stored figures are emptied. The window shows them as 0, but neither opening nor Cancel
    // may write that 0 back.
    prefs.S2Text.clear();
    prefs.M31Text.clear();
    const QString before = projectText();
    ShipWin& w = open();
    EXPECT_EQ(line(w, "S2")->text(), "0");
    EXPECT_EQ(line(w, "M31")->text(), "0");
    EXPECT_EQ(projectText(), before);
    line(w, "S1")->setText(QStringLiteral("4.50"));
    QTest::mouseClick(button(w, "CancelButton1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(projectText(), before);
    EXPECT_EQ(prefs.S2Text, QString());
    // The main window is told of a change by Save, so Cancel must leave the count at 0.
    EXPECT_EQ(m_ui.shipColumns, 0);
}

TEST_F(ShipWinTest, FiguresArePlainNumbers)
{
    ShipWin& w = open();
    QTest::mouseClick(button(w, "oneshipButton"), Qt::LeftButton);
    button(w, "fGroundBox")->setChecked(true);
    // Typing and pasting take nothing but a plain number.
    QLineEdit* s1 = line(w, "S1");
    s1->setFocus();
    s1->selectAll();
    // The keys arrive one at a time and only the bad ones are dropped: the x and the second point
    // go, which leaves 12.53.
    QTest::keyClicks(s1, QStringLiteral("1x2.5.3"));
    EXPECT_EQ(s1->text(), "12.53");
    // A paste is taken whole or not at all. Even with everything selected, a refused one leaves
    // the old text, and a sign or an exponent is refused as well.
    for (const char* pasted : { "1.2.3", "abc", "-5", "1e3" }) {
        SCOPED_TRACE(pasted);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        s1->selectAll();
        s1->paste();
        EXPECT_EQ(s1->text(), "12.53");
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("7.25"));
    s1->selectAll();
    s1->paste();
    EXPECT_EQ(s1->text(), "7.25");
    // A figure that is not a plain number (set around the field's checks) stops the Save, which names it and
    // stores nothing at all.
    line(w, "groundField")->setText(QStringLiteral("Truck"));
    QTest::mouseClick(button(w, "SomeShipButton"), Qt::LeftButton);
    button(w, "ftwodayBox")->setChecked(true);
    // setText() does not consult the checks that apply to typing and pasting. The range mode and
    // the two-day box are on, so this figure is in use when Save looks at it.
    line(w, "M22")->setText(QStringLiteral("1.2.3"));
    ASSERT_FALSE(w.save());
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_EQ(testNotifier().messages.first(),
        "Please enter a plain number (such as 5 or 10.25) for the cost of Two Day Air in range 2.");
    // The good edits, 7.25 and Truck, are held back too: one bad figure stops the whole Save
    // before anything is written.
    EXPECT_EQ(prefs.S1Text, "0");
    EXPECT_EQ(prefs.Ground, "Ground");
    // The cursor is put in the field the message names, so it can be corrected at once.
    EXPECT_EQ(w.focusWidget(), line(w, "M22"));
    line(w, "M22")->setText(QStringLiteral("3"));
    ASSERT_TRUE(w.save());
    // S1 is stored although the mode is now ranges and the field is disabled, so a cost typed for
    // another mode is not lost.
    EXPECT_EQ(prefs.S1Text, "7.25");
    EXPECT_EQ(prefs.M22Text, "3");
    EXPECT_EQ(prefs.Ground, "Truck");
}

TEST_F(ShipWinTest, TheRangeCaptionFollowsTheRangeMode)
{
    ShipWin& w = open();
    QLineEdit* caption = line(w, "TextShipQuantityField");
    QTest::mouseClick(button(w, "SomeShip2Button"), Qt::LeftButton);
    EXPECT_EQ(caption->text(), "Total Cost");
    QTest::mouseClick(button(w, "oneshipButton"), Qt::LeftButton);
    // A mode without ranges leaves the caption as it was. Only a click on a range mode swaps the
    // two standard captions.
    EXPECT_EQ(caption->text(), "Total Cost");
    QTest::mouseClick(button(w, "SomeShipButton"), Qt::LeftButton);
    EXPECT_EQ(caption->text(), "Quantity");
    caption->setText(QStringLiteral("Items"));
    QTest::mouseClick(button(w, "SomeShip2Button"), Qt::LeftButton);
    // A caption of the user's own is neither standard text, so switching the range mode keeps it.
    EXPECT_EQ(caption->text(), "Items");
}

TEST_F(ShipWinTest, OpeningShowsTheCaptionOfTheStoredRangeMode)
{
    struct Case {
        bool perCount;
        bool perTotal;
        const char* stored;
        const char* shown;
    };
    // The caption is corrected on opening only when it is the standard one of the other range
    // mode. Items stays, and so does Total Cost when no range mode is stored.
    const Case cases[] = {
        { false, true, "Quantity", "Total Cost" },
        { true, false, "Total Cost", "Quantity" },
        { false, true, "Items", "Items" },
        { false, false, "Total Cost", "Total Cost" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // NoShip is set exactly when neither range flag is, so each case stores one clear mode.
        prefs.NoShip = !c.perCount && !c.perTotal;
        prefs.SomeShip = c.perCount;
        shoppingcart.SomeShip2 = c.perTotal;
        shoppingcart.TextShipQuantity = QString::fromLatin1(c.stored);
        ShipWin& w = open();
        EXPECT_EQ(line(w, "TextShipQuantityField")->text(), c.shown);
        EXPECT_EQ(shoppingcart.TextShipQuantity, c.stored) << "opening writes nothing";
        ASSERT_TRUE(w.save());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shoppingcart.TextShipQuantity, c.shown) << "Save stores the caption shown";
    }
}

TEST_F(ShipWinTest, SaveUneditedKeepsTheProjectAndLaysOut)
{
    prefs.oneship = true;
    prefs.NoShip = false;
    prefs.GroundBox = true;
    prefs.Ground = awkwardTexts().at(0);
    prefs.S1Text = QStringLiteral("4.5");
    // An emptied bound must still be empty after an unedited Save, not turned into 0.
    prefs.M2Text.clear();
    prefs.M43Text = QStringLiteral("1.2.3"); // as a hand-edited file may hold it: kept, not refused, unless edited
    // A text that looks like a closing tag must come back whole and not cut off the element in the
    // project file.
    prefs.zeroshiptext = QStringLiteral("</ZeroshipText>");
    shoppingcart.TextShipSelect = awkwardTexts().at(1);
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    // The awkward texts are still stored, so the layout is checked with them in the fields and not
    // just with the factory words.
    ShipWin& w = open();
    EXPECT_EQ(w.size(), QSize(597, 500));
    expectTextsFit(w);
}

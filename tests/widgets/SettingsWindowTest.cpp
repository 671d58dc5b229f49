// The settings-window frame: opening writes nothing, Save checks first and stores only what the user changed,
// Cancel and Ctrl+W discard, pages and the remembered page; the colour swatch's reading of colour text.

#include "support/Recorders.h"
#include "support/WindowLayout.h"

#include "widgets/ColourSwatch.h"
#include "widgets/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ctl::Font;
using ctl::Kind;

// A small module of settings, as the program's modules are: one instance with typed members.
struct Sample {
    bool enabled = false;
    QString name;
    QString amount;
    int count = 0;
    QString sizeIndex; // an index kept as decimal text
    QString suffix;
    QString colour;
    bool other = false; // reached through a function, as settings that another module points at are
};
// The bindings below hold the addresses of this object's members, so tests set it by assignment
// and every window in a test reads and writes the same values.
Sample sample;
bool* otherFlag()
{
    return &sample.other;
}

QString plainNumber(const QString& shown)
{
    bool ok = false;
    shown.toDouble(&ok);
    return ok ? QString() : QStringLiteral("please enter a plain number");
}

const ctl::Row kPage1[] = {
    { Kind::CheckBox, "EnabledBox", -1, "", 10, 10, 200, 20, "Enable", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "NameField", -1, "", 10, 40, 200, 20, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditNum, "CountField", -1, "", 10, 70, 80, 20, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::CheckBox, "OtherBox", -1, "", 10, 100, 200, 20, "Other", Font::Small, 0, 0, 0, nullptr },
};
// This page is built with the origin (100, 100), and a row that names a group is placed relative
// to it: AmountField at (120, 130) in a group at (100, 100) lands at (20, 30).
const ctl::Row kPage2[] = {
    { Kind::GroupBox, "Group", -1, "", 100, 100, 300, 150, "Money", Font::System, 0, 0, 0, nullptr },
    // Places measured in the window's frame: the field lands at (20, 30) inside the group.
    { Kind::PlainLine, "AmountField", -1, "Group", 120, 130, 100, 20, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::PopupMenu, "SizePop", -1, "Group", 120, 160, 100, 20, "none;1;2;3", Font::Small, 0, 0, 0, nullptr },
    { Kind::PopupMenu, "SuffixPop", -1, "Group", 120, 190, 100, 20, ".html;.htm;.php", Font::Small, 0, 0, 0, nullptr },
    { Kind::Swatch, "ColourBox", -1, "", 420, 100, 40, 20, "FFFFFF", Font::Small, 0, 0, 0, nullptr },
};
// Each row ties a control, by name, to a setting and to the form its value is stored in. SizePop
// keeps the item's index as text, so "2" selects the third item, while SuffixPop keeps the item's
// own text. The optional label and check are used when saving: the label goes in front of the
// check's reason in the message.
const settings::Binding kBindings[] = {
    { "EnabledBox", &sample.enabled, settings::Link::Check },
    { "NameField", &sample.name, settings::Link::Text },
    { "CountField", &sample.count, settings::Link::Number, "Count",
        [](const QString& s) { return s.toInt() >= 1 ? QString() : QStringLiteral("must be a whole number from 1"); } },
    { "OtherBox", &otherFlag, settings::Link::Check },
    { "AmountField", &sample.amount, settings::Link::Text, "Amount", &plainNumber },
    { "SizePop", &sample.sizeIndex, settings::Link::IndexText },
    { "SuffixPop", &sample.suffix, settings::Link::Item },
    { "ColourBox", &sample.colour, settings::Link::Text },
};
// The first control of a pair is the box that enables the second, so one box may appear in several
// rows.
const settings::EnablingPair kEnabling[] = {
    { "EnabledBox", "NameField" },
    { "EnabledBox", "CountField" },
};

// A two-page window over the shared sample, built with the same calls for controls, form and pages
// that the tests then exercise. It deletes itself on closing, so tests hold it through a QPointer
// or stop using it after a save or discard.
class SampleWindow : public SettingsWindow {
public:
    SampleWindow()
        : SettingsWindow(QStringLiteral("SampleWin"))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        pageStack()->setGeometry(0, 0, 500, 300);
        ctl::Controls all = ctl::buildControls(addPage(QSize(480, 280)), kPage1, int(std::size(kPage1)));
        const ctl::Controls second = ctl::buildControlsAt(addPage(QSize(480, 280)), QPoint(100, 100), kPage2);
        // Controls of both pages have to be in the form before bind(), because the one binding
        // table names controls from either page.
        auto f = std::make_unique<settings::Form>(all);
        f->addControls(second);
        f->bind(kBindings);
        f->bindEnabling(kEnabling);
        setForm(std::move(f));
        // Loading comes after the bindings and enabling pairs are in place, so the loaded state of
        // EnabledBox also sets the fields that depend on it.
        form().load();
        auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
        saveButton->setObjectName(QStringLiteral("SaveButton"));
        saveButton->setGeometry(400, 310, 80, 24);
        saveButton->setDefault(true);
        connect(saveButton, &QPushButton::clicked, this, &SettingsWindow::save);
        setFixedSize(500, 340);
        // Page 0 is the fallback when no page has been remembered.
        showPage(rememberedPage(0));
    }
    template <class T> T* find(const char* name) { return findChild<T*>(QString::fromLatin1(name)); }
};

class SettingsWindowTest : public ::testing::Test {
protected:
    // Gives every setting a value that differs from a fresh Sample, so a control that was never
    // loaded shows up as a wrong value.
    void SetUp() override
    {
        sample = Sample {};
        sample.enabled = true;
        sample.name = QStringLiteral("Shop");
        sample.amount = QStringLiteral("2.50");
        sample.count = 4;
        sample.sizeIndex = QStringLiteral("2");
        sample.suffix = QStringLiteral(".cgi"); // no item fits
        sample.colour = QStringLiteral("4d839a");
        sample.other = true;
        // A page remembered by an earlier test would otherwise decide which page the next window
        // opens on.
        QSettings().remove(QStringLiteral("SettingsWindows"));
        testNotifier().clear();
    }
    void TearDown() override
    {
        // The pointer is already null when the test's window was closed and its deletion carried
        // out.
        if (window)
            window->discard();
        // Closing only posts the deletion. No event loop runs between tests, so the posted event
        // is delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The fixture follows only the latest window opened this way. A test that opens another must
    // first save or discard the one before, or TearDown will not close it.
    SampleWindow& open()
    {
        window = new SampleWindow;
        window->show();
        return *window;
    }
    QPointer<SampleWindow> window;
};

TEST_F(SettingsWindowTest, OpeningShowsTheSettingsAndWritesNothing)
{
    const Sample before = sample;
    SampleWindow& w = open();
    EXPECT_TRUE(w.find<QCheckBox>("EnabledBox")->isChecked());
    EXPECT_EQ(w.find<QLineEdit>("NameField")->text(), "Shop");
    EXPECT_EQ(w.find<QLineEdit>("CountField")->text(), "4");
    EXPECT_TRUE(w.find<QCheckBox>("OtherBox")->isChecked());
    EXPECT_EQ(w.find<QComboBox>("SizePop")->currentIndex(), 2);
    // No item matches ".cgi", so the menu falls back to its first item. The loop below checks that
    // this fallback does not count as a change, which would overwrite the stored suffix on Save.
    EXPECT_EQ(w.find<QComboBox>("SuffixPop")->currentIndex(), 0);
    EXPECT_EQ(w.find<ColourSwatch>("ColourBox")->colourText(), "4d839a");
    // Window-frame places: the field stands 20 right and 30 down inside its group.
    EXPECT_EQ(w.find<QLineEdit>("AmountField")->pos(), QPoint(20, 30));
    for (const settings::Binding& b : w.form().bindings()) {
        SCOPED_TRACE(b.control);
        EXPECT_FALSE(w.form().changed(QString::fromLatin1(b.control)));
    }
    EXPECT_EQ(sample.name, before.name);
    EXPECT_EQ(sample.suffix, ".cgi");
    EXPECT_EQ(sample.colour, "4d839a");
}

TEST_F(SettingsWindowTest, AFieldShowsTheBeginningOfALongText)
{
    sample.name = QStringLiteral("A shop name far longer than the two hundred pixels of its field can show");
    SampleWindow& w = open();
    EXPECT_EQ(w.find<QLineEdit>("NameField")->cursorPosition(), 0);
    sample.name = QStringLiteral("Another long name that a second window stores while this one is open");
    // Emitted by hand to stand for a save made elsewhere. The untouched field must reload and
    // again show its beginning.
    emit SettingsWindow::storedHub().stored(nullptr);
    EXPECT_EQ(w.find<QLineEdit>("NameField")->text(), sample.name);
    EXPECT_EQ(w.find<QLineEdit>("NameField")->cursorPosition(), 0);
}

TEST_F(SettingsWindowTest, SaveStoresOnlyWhatTheUserChanged)
{
    SampleWindow& w = open();
    // The cursor starts at position 0, so without End the typed text would go in front of "Shop".
    QTest::keyClick(w.find<QLineEdit>("NameField"), Qt::Key_End);
    QTest::keyClicks(w.find<QLineEdit>("NameField"), QStringLiteral(" Two"));
    // Saved meanwhile by another window: an unchanged control leaves it alone.
    sample.amount = QStringLiteral("9.99");
    sample.other = false;
    // Tells whether the window was really deleted; the reference w must not be used after the
    // deferred deletion has run.
    QPointer<SampleWindow> guard(&w);
    ASSERT_TRUE(w.save());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a saved window closes";
    EXPECT_EQ(sample.name, "Shop Two");
    EXPECT_EQ(sample.amount, "9.99");
    EXPECT_FALSE(sample.other);
    EXPECT_EQ(sample.suffix, ".cgi") << "a stored value no item fits stays unless the user picks another";
    EXPECT_EQ(sample.colour, "4d839a");
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(SettingsWindowTest, AnotherWindowsSaveShowsWhereTheUserLeftControlsAlone)
{
    SampleWindow& first = open();
    // Created directly rather than through open(), so the fixture keeps following the first
    // window.
    QPointer<SampleWindow> second = new SampleWindow;
    second->show();
    QTest::keyClick(first.find<QLineEdit>("NameField"), Qt::Key_End);
    QTest::keyClicks(first.find<QLineEdit>("NameField"), QStringLiteral(" One"));
    second->find<QLineEdit>("NameField")->setText(QStringLiteral("Other shop"));
    second->find<QCheckBox>("OtherBox")->setChecked(false);
    second->find<QCheckBox>("EnabledBox")->setChecked(false);
    // This stores "Other shop" and both cleared boxes, and the first window hears of it at once.
    // Its later Save then replaces only the name, the one thing its own user edited.
    ASSERT_TRUE(second->save());
    // The first window shows what the second stored, except where its user typed.
    EXPECT_EQ(first.find<QLineEdit>("NameField")->text(), "Shop One");
    EXPECT_FALSE(first.find<QCheckBox>("OtherBox")->isChecked());
    EXPECT_FALSE(first.find<QCheckBox>("EnabledBox")->isChecked());
    // Reloading a box from another window's save must also update the fields it enables.
    EXPECT_FALSE(first.find<QLineEdit>("CountField")->isEnabled());
    // The reloaded value becomes the new point of comparison, so a control refreshed this way is
    // not taken for a user's edit.
    EXPECT_FALSE(first.form().changed(QStringLiteral("OtherBox")));
    ASSERT_TRUE(first.save());
    EXPECT_EQ(sample.name, "Shop One");
    EXPECT_FALSE(sample.other) << "the first window's Save does not bring back what it showed at first";
    EXPECT_FALSE(sample.enabled);
}

TEST_F(SettingsWindowTest, EachLinkStoresItsKindOfValue)
{
    // Each new value below differs from the one set in SetUp, because an unchanged control would
    // not be stored at all. Index 3 is stored as "3" for SizePop, and index 2 as ".php" for
    // SuffixPop.
    SampleWindow& w = open();
    w.find<QCheckBox>("EnabledBox")->click();
    w.find<QLineEdit>("CountField")->setText(QStringLiteral("12"));
    w.find<QComboBox>("SizePop")->setCurrentIndex(3);
    w.find<QComboBox>("SuffixPop")->setCurrentIndex(2);
    w.find<ColourSwatch>("ColourBox")->setColourText(QStringLiteral("00FF00"));
    w.find<QCheckBox>("OtherBox")->click();
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(sample.enabled);
    EXPECT_EQ(sample.count, 12);
    EXPECT_EQ(sample.sizeIndex, "3");
    EXPECT_EQ(sample.suffix, ".php");
    EXPECT_EQ(sample.colour, "00FF00");
    EXPECT_FALSE(sample.other);
}

TEST_F(SettingsWindowTest, ARefusedSaveNamesTheFieldShowsItsPageAndStoresNothing)
{
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "AmountField", "two", "Amount: please enter a plain number" },
        { "CountField", "0", "Count: must be a whole number from 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        testNotifier().clear();
        SampleWindow& w = open();
        // A valid edit in another field, made so the test can show that one refused field holds
        // back the whole save.
        QTest::keyClicks(w.find<QLineEdit>("NameField"), QStringLiteral("x"));
        auto* field = w.find<QLineEdit>(c.field);
        field->setText(QString::fromLatin1(c.text));
        // AmountField is on page 1 and CountField on page 0, so the other page is shown and the
        // refused Save has to switch back.
        w.showPage(qstrcmp(c.field, "AmountField") == 0 ? 0 : 1); // away from the field's page
        EXPECT_FALSE(w.save());
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(w.isVisible()) << "a refused Save keeps the window open";
        EXPECT_EQ(w.currentPage(), w.pageOf(field));
        EXPECT_EQ(sample.name, "Shop") << "nothing is stored";
        // Each round opens a new window, so this one is discarded and deleted before the fixture's
        // pointer moves on.
        w.discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsWindowTest, CancelEscapeCtrlWAndTheCloseBoxDiscard)
{
    struct Case {
        const char* how;
        void (*leave)(SampleWindow&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        { "Cancel", [](SampleWindow& w) { w.discard(); } },
        { "Ctrl+W", [](SampleWindow& w) { QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier); } },
        { "close box", [](SampleWindow& w) { w.close(); } },
        { "Escape", [](SampleWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); } },
        { "Escape in a field",
            [](SampleWindow& w) { QTest::keyClick(w.find<QLineEdit>("NameField"), Qt::Key_Escape); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SampleWindow& w = open();
        // Qt matches keyboard shortcuts against the active window, so the key cases need this
        // window to be active.
        QApplication::setActiveWindow(&w);
        w.find<QLineEdit>("NameField")->setText(QStringLiteral("Edited"));
        w.find<QCheckBox>("EnabledBox")->click();
        c.leave(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Leaving may delete the window or merely hide it, and either counts as closed. One that
        // is only hidden is discarded below before the next opening.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(sample.name, "Shop");
        EXPECT_TRUE(sample.enabled);
        if (window)
            window->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next opening shows the stored settings again.
        SampleWindow& again = open();
        EXPECT_EQ(again.find<QLineEdit>("NameField")->text(), "Shop");
        again.discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SettingsWindowTest, EnablingFollowsTheBoxAndADisabledFieldIsStillSaved)
{
    SampleWindow& w = open();
    auto* box = w.find<QCheckBox>("EnabledBox");
    auto* name = w.find<QLineEdit>("NameField");
    EXPECT_TRUE(name->isEnabled());
    // Edited while still enabled, then disabled by the click. Being disabled must neither clear
    // the text nor keep the edit from being stored.
    name->setText(QStringLiteral("Kept"));
    box->click();
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(w.find<QLineEdit>("CountField")->isEnabled());
    EXPECT_EQ(name->text(), "Kept");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(sample.name, "Kept");

    sample.enabled = false;
    SampleWindow& again = open();
    EXPECT_FALSE(again.find<QLineEdit>("NameField")->isEnabled()) << "a loaded box sets its dependants";
}

TEST_F(SettingsWindowTest, TheLastPageShownIsRemembered)
{
    SampleWindow& w = open();
    EXPECT_EQ(w.currentPage(), 0);
    // The page is remembered even though the window is then discarded: Cancel drops edits to
    // settings, not the page shown.
    w.showPage(1);
    w.discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open().currentPage(), 1);
}

TEST_F(SettingsWindowTest, PagesLayOutWithoutOverlaps)
{
    SampleWindow& w = open();
    // Both pages are checked, including the one that is not currently shown.
    for (int page = 0; page < w.pageCount(); ++page) {
        SCOPED_TRACE(page);
        windowlayout::expectChildrenFit(*w.pageStack()->widget(page));
    }
}

// The results fit red from the first two characters, green from the next two and blue from the
// last two. "FFF" gives FF, 0F, FF; "A" serves as both first and last pair, giving 0A, 00, 0A; and
// the eight characters of "4D839A00" skip 9A. A leading # is dropped, a character that is no hex
// digit adds nothing, so "1G" reads as 01, and letters come back in capitals.
TEST(ColourSwatch, ColourTextReadsAndWrites)
{
    struct Case {
        const char* text;
        const char* reads; // as colour text again
    };
    const Case cases[] = {
        { "4d839a", "4D839A" },
        { "", "000000" },
        { "FFF", "FF0FFF" },
        { "#4D839A", "4D839A" }, // the usual typed form
        { "4D839A00", "4D8300" },
        { "A", "0A000A" },
        { "GGGGGG", "000000" },
        { "1G2H3I", "010203" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourSwatch::textFromColour(ColourSwatch::colourFromText(QString::fromLatin1(c.text))), c.reads);
    }
}

TEST(ColourSwatch, AClickOnAnEnabledSwatchIsReported)
{
    ColourSwatch swatch;
    swatch.resize(40, 20);
    int clicks = 0;
    QObject::connect(&swatch, &ColourSwatch::clicked, [&clicks] { ++clicks; });
    swatch.show();
    QTest::mouseClick(&swatch, Qt::LeftButton);
    // The second click lands on a disabled swatch and must not be reported, so the count stays at
    // 1.
    swatch.setEnabled(false);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace

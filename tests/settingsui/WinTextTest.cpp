// The page captions window: opening, the live mock-up, Save and Cancel, the captions it shares with the site
// properties window, the round trip through the project file and the layout.

#include "SettingsUiSupport.h"

#include "settingsui/CaptionMockPages.h"
#include "settingsui/WinText.h"
#include "widgets/WindowSeams.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Fixture that adds two helpers to the common settings window one: open() gives the window under
// test, and allTargets() takes a snapshot of the mock-up's texts, so that a test can compare the
// mock-up before and after an edit.
class WinTextTest : public SettingsUiTest {
protected:
    // Goes through openPageCaptionsWindow, which brings an open window forward with its edits
    // instead of making a second one. A test that wants the stored captions again must first close
    // the old window and deliver its deferred delete.
    WinText& open()
    {
        openPageCaptionsWindow();
        WinText* w = winTextIfOpen();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Gives one "name=text" entry for each mock control. The list is sorted so that two snapshots
    // compare equal whatever order the keys come in, and the name in front lets a caller take out
    // the entries of chosen controls.
    static QStringList allTargets(WinText& w)
    {
        QStringList texts;
        for (const QString& name : w.PagePanel1->targets().keys())
            texts << name + QLatin1Char('=') + w.PagePanel1->targetText(name);
        texts.sort();
        return texts;
    }
};

// Fields that can be edited but have no counterpart in the mock-up. A field that gains a mirror
// has to leave this list and be counted in the totals of the mirror test.
const QStringList kUnmirrored = { "TextIndexClickField", "TextCommentsField", "TextNextField", "TextPreviousField",
    "ftitle6field", "textcartAddtocartfield" };

} // namespace

TEST_F(WinTextTest, OpensOnTheOrderPageWithTheStoredCaptionsAndWritesNothing)
{
    // The captions are stored before the window opens, because the fields are filled from the
    // settings at opening.
    prefs.title3field = QStringLiteral("Price");
    prefs.TextCheckOutDesc = QStringLiteral("Line one\rLine <two>");
    *cartLinkedSettings().DeleteTitle = QStringLiteral("Remove");
    // Taken after the settings above were changed, so a difference at the end can only come from
    // opening the window.
    const QString before = projectText();
    WinText& w = open();
    EXPECT_EQ(w.windowTitle(), "Configure HTML  Text");
    EXPECT_EQ(w.size(), QSize(790, 536));
    EXPECT_EQ(w.PagePanel1->currentIndex(), 1);
    EXPECT_TRUE(button(w, "RadioSelect(1)")->isChecked());
    EXPECT_FALSE(button(w, "RadioSelect(0)")->isVisible());
    // isVisibleTo asks whether the control would show if the panel did, so the answer does not
    // depend on the window itself being on the screen.
    EXPECT_FALSE(w.PagePanel1->target(QStringLiteral("PushButton1"))->isVisibleTo(w.PagePanel1));
    EXPECT_EQ(line(w, "ftitle3field")->text(), "Price");
    EXPECT_EQ(line(w, "DeleteTitleField")->text(), "Remove");
    EXPECT_EQ(line(w, "ftitle1field")->text(), prefs.title1field);
    // The stored line end is "\r", but the editor hands its text back with "\n". The "<two>" must
    // come through as plain characters and not as markup.
    EXPECT_EQ(find<QPlainTextEdit>(w, "TextCheckOutDescField")->toPlainText(), "Line one\nLine <two>");
    // The mock-up shows the stored captions from the start.
    EXPECT_EQ(w.PagePanel1->targetText(QStringLiteral("StaticText21")), "Price");
    EXPECT_EQ(w.PagePanel1->targetText(QStringLiteral("StaticText124")), "Remove");
    EXPECT_EQ(w.PagePanel1->targetText(QStringLiteral("PushButton5")), prefs.TextEventLink);
    EXPECT_EQ(projectText(), before);
    // Asking again brings the same window forward with its edits.
    line(w, "ftitle3field")->setText(QStringLiteral("Cost now"));
    openPageCaptionsWindow();
    // The same address shows that no second window was made; the unsaved "Cost now" shows that the
    // first was not filled again from the settings.
    EXPECT_EQ(winTextIfOpen(), &w);
    EXPECT_EQ(line(w, "ftitle3field")->text(), "Cost now");
}

TEST_F(WinTextTest, EveryMirroredCaptionReachesItsTargetsAndNothingElse)
{
    WinText& w = open();
    const QStringList fields = WinText::mirroredFields();
    // The number of mirrored fields and the target total of 65 below are fixed on purpose: a field
    // or target that drops out of the table would otherwise simply not be checked. Adding a mirror
    // means raising them.
    ASSERT_EQ(fields.size(), 19);
    int targetCount = 0;
    for (const QString& field : fields) {
        SCOPED_TRACE(field.toStdString());
        const QStringList targets = WinText::mirrorTargets(field);
        targetCount += int(targets.size());
        QStringList before = allTargets(w);
        // The field's own name makes each text different, so a target still holding another
        // field's text is noticed. The "<", "&" and quotes show up escaping, markup or shortcut
        // handling on the way to the mock control.
        const QString typed = QStringLiteral("<%1> & \"x\"").arg(field);
        // line() gives null for a field that is not a single-line edit; such a field is looked up
        // as a multi-line editor and set in one go instead of by key strokes.
        if (auto* f = line(w, field)) {
            f->clear();
            QTest::keyClicks(f, typed);
        } else {
            find<QPlainTextEdit>(w, field)->setPlainText(typed);
        }
        QStringList after = allTargets(w);
        for (const QString& target : targets) {
            ASSERT_NE(w.PagePanel1->target(target), nullptr) << target.toStdString();
            EXPECT_EQ(w.PagePanel1->targetText(target), typed) << target.toStdString();
            // The field's own targets are taken out of both snapshots, so what remains must be
            // equal. The "=" belongs to the prefix: without it, removing StaticText2 would also
            // remove StaticText21 and hide a change there.
            before.removeIf([&](const QString& s) { return s.startsWith(target + QLatin1Char('=')); });
            after.removeIf([&](const QString& s) { return s.startsWith(target + QLatin1Char('=')); });
        }
        EXPECT_EQ(after, before) << "no other mock control changed";
    }
    EXPECT_EQ(targetCount, 65);
    // A hidden target and the index page's labels follow too; emptying a field empties its targets.
    EXPECT_EQ(w.PagePanel1->targetText(QStringLiteral("PushButton1")), "<TextViewEventField> & \"x\"");
    line(w, "TextCartChangefield")->clear();
    for (const QString& target : WinText::mirrorTargets(QStringLiteral("TextCartChangefield")))
        EXPECT_EQ(w.PagePanel1->targetText(target), QString());
    // The six fields without a mirror change no mock control.
    const QStringList before = allTargets(w);
    for (const QString& field : kUnmirrored) {
        SCOPED_TRACE(field.toStdString());
        QTest::keyClicks(line(w, field), QStringLiteral("zz"));
    }
    EXPECT_EQ(allTargets(w), before);
}

TEST_F(WinTextTest, RadioButtonsChooseTheMockPage)
{
    WinText& w = open();
    // Page 1 comes last because the window opens on it: clicking its button first would pass even
    // if the button did nothing. Page 0 is left out, as its button is hidden.
    for (int i : { 2, 3, 4, 5, 1 }) {
        SCOPED_TRACE(i);
        QTest::mouseClick(button(w, QStringLiteral("RadioSelect(%1)").arg(i)), Qt::LeftButton);
        EXPECT_EQ(w.PagePanel1->currentIndex(), i);
    }
}

TEST_F(WinTextTest, SaveStoresTheChangedCaptionsAsTypedAndCancelDiscards)
{
    WinText& w = open();
    line(w, "TextViewCartField")->setText(awkwardTexts().at(0));
    // An emptied caption is a value of its own: it must be stored as empty and still be empty when
    // the window opens again, not fall back to a default text.
    line(w, "textcartAddtocartfield")->clear();
    find<QPlainTextEdit>(w, "TextCheckOutDescField")->setPlainText(QStringLiteral("Two\nlines <i>"));
    line(w, "DeleteTitleField")->setText(QStringLiteral("Remove it"));
    QTest::mouseClick(button(w, "SaveButton1"), Qt::LeftButton);
    // The closed window is deleted by a posted event. No event loop runs between these lines, so
    // the event is delivered by hand; until then winTextIfOpen would still find the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(winTextIfOpen(), nullptr);
    EXPECT_EQ(prefs.TextViewCart, awkwardTexts().at(0));
    EXPECT_EQ(prefs.textcartAddtocart, QString());
    // An edited text is stored with the editor's "\n", whereas an unedited one keeps the "\r" it
    // was stored with, as the byte-for-byte test below requires.
    EXPECT_EQ(prefs.TextCheckOutDesc, "Two\nlines <i>");
    EXPECT_EQ(*cartLinkedSettings().DeleteTitle, "Remove it");

    const QString stored = projectText();
    WinText& again = open();
    EXPECT_EQ(line(again, "textcartAddtocartfield")->text(), QString());
    line(again, "TextTotalField")->setText(QStringLiteral("Changed"));
    QTest::mouseClick(button(again, "CancelButton1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(projectText(), stored);
    // The window manager's close is Cancel.
    WinText& third = open();
    line(third, "TextTotalField")->setText(QStringLiteral("Changed"));
    third.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(projectText(), stored);
}

TEST_F(WinTextTest, CaptionsSharedWithTheSitePropertiesWindowAreNotReverted)
{
    WinText& w = open();
    // Edited before the other window stores its captions, so this field must keep the typed text
    // when the others are refreshed.
    line(w, "ftitle1field")->setText(QStringLiteral("Item"));
    // The site properties window stores other captions meanwhile.
    prefs.title2field = QStringLiteral("About it");
    prefs.SalesTitle = QStringLiteral("VAT");
    // Announces a save as another settings window would. Fields not edited here take over the
    // stored captions and the mock-up follows, while the edited field is left alone.
    emit SettingsWindow::storedHub().stored(nullptr);
    EXPECT_EQ(line(w, "ftitle2field")->text(), "About it");
    EXPECT_EQ(w.PagePanel1->targetText(QStringLiteral("StaticText85")), "VAT");
    EXPECT_EQ(line(w, "ftitle1field")->text(), "Item");
    // The window still shows the old caption here, so Save may write only the captions that were
    // edited in it. Writing back every field would undo this change.
    prefs.title4field = QStringLiteral("Qty"); // stored and not told: still not reverted by Save
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.title1field, "Item");
    EXPECT_EQ(prefs.title2field, "About it");
    EXPECT_EQ(prefs.SalesTitle, "VAT");
    EXPECT_EQ(prefs.title4field, "Qty");
}

TEST_F(WinTextTest, SaveUneditedKeepsTheProjectByteForByte)
{
    QString* fields[] = { &prefs.TextindexClick, &prefs.title1field, &prefs.TextViewCart, &prefs.TextCheckout,
        &prefs.textcartsubmit, &prefs.TextComments, &prefs.TextEventLink };
    // The modulo goes round the list again when there are more fields than awkward texts, so each
    // field gets one whatever the length of the list.
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = awkwardTexts().at(i % awkwardTexts().size());
    // Holds single and double "\r", markup, quotes and a line end at the very end. Storing the
    // editor's version of this text would turn each "\r" into "\n" and change the file.
    prefs.TextCheckOutDesc = QStringLiteral("First\rsecond <br> & \"third\"\r\rend\r");
    *cartLinkedSettings().DeleteTitle = QStringLiteral("</ShoppingcartBackend.DeleteTitle>");
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
}

TEST_F(WinTextTest, LaysOutWithoutOverlapsOrCutTexts)
{
    WinText& w = open();
    w.show();
    QApplication::processEvents();
    // The left column and the radio row: texts whole, nothing overlapping.
    for (QWidget* c : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The mock-up panel is taken out of this first check and shown again afterwards, because
        // its pages are measured one by one below.
        if (c == w.PagePanel1)
            c->hide();
    }
    windowlayout::expectChildrenFit(w);
    w.PagePanel1->show();
    // The mock controls of each page lie on the page and apart from one another.
    for (int page = 0; page < w.PagePanel1->count(); ++page) {
        SCOPED_TRACE(page);
        QWidget* p = w.PagePanel1->widget(page);
        const QList<QWidget*> controls = p->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* a : controls) {
            // A control's geometry is relative to its page, so the rectangle starts at (0, 0). It
            // takes the panel's size, which holds for the pages that are not in front as well.
            EXPECT_TRUE(QRect(QPoint(0, 0), w.PagePanel1->size()).contains(a->geometry()))
                << a->objectName().toStdString();
            for (QWidget* b : controls) {
                // Comparing the addresses takes each pair once and never sets a control against
                // itself.
                if (a < b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
                }
            }
        }
    }
}

// The View Cart, Shipping and Checkout mock pages show one sample cart: each line total is its quantity times its
// price, and the total cost adds the lines, the tax and the shipping, as the cart pages add them.
TEST_F(WinTextTest, TheSampleCartsAddUpAlikeOnEveryCartPage)
{
    // Matches a text that is an amount and nothing else, with exactly two decimals. "$16.00" gives
    // 16 * 100 + 0 = 1600; whole cents keep the sums below free of rounding.
    static const QRegularExpression amount(QStringLiteral("^\\$(\\d+)\\.(\\d\\d)$"));
    QList<int> totals;
    for (int page : { 3, 4, 5 }) {
        SCOPED_TRACE(page);
        QList<int> cents;
        for (const QString& text : CaptionMockPages::pageTexts(page)) {
            const QRegularExpressionMatch m = amount.match(text);
            if (m.hasMatch())
                cents << m.captured(1).toInt() * 100 + m.captured(2).toInt();
        }
        // Three lines of $4 items (4, 3 and 2 of them), the tax, the shipping, the total.
        ASSERT_EQ(cents.size(), 6);
        EXPECT_EQ(cents.mid(0, 3), (QList<int> { 1600, 1200, 800 }));
        int sum = 0;
        for (int c : cents.mid(0, 5))
            sum += c;
        // The order of the texts matters: the first five amounts are added and the sixth must be
        // their sum. The lines make 1600 + 1200 + 800 = 3600, so tax and shipping bring the
        // remaining 1200 of the 4800.
        EXPECT_EQ(cents.last(), sum);
        totals << cents.last();
    }
    EXPECT_EQ(totals, (QList<int> { 4800, 4800, 4800 }));
}

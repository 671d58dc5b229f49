/*
 * Checks menu entries and the menus that hold them by building real QMenu objects and looking at
 * what Qt then holds, draws and returns. The ConItem tests build one entry at a time, mostly
 * through buildOne, and compare the QAction's text, font, mark and icon, or paint the entry into
 * an image and measure its pixels. The HCMenu tests go through whole trees: MakeMe builds them and
 * fills HArray, a menu is shown and chosen from, and Cleanup takes the built menus down. Showing a
 * menu blocks, so what the user would do is queued with whenShown before the call that opens it.
 */
#include "support/QtPrinters.h"
#include "widgets/ConItem.h"
#include "widgets/HCMenu.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The icons and menu descriptions these tests read are built into the test program from tests/widgets/resources.

namespace {

// The fixed colours let the icon checks compare pixels for equality instead of judging likeness.
const QColor kCrimson(220, 20, 60); // icon 9300, 16x16
const QColor kBlue(20, 60, 220); // icon 9301, 10x12

// Reads the middle pixel of the icon at up to 16x16. QIcon may hand back a smaller pixmap than
// asked for, so the middle comes from the image's own size: 10x12 gives pixel (5, 6). An icon
// without a picture gives an invalid QColor, which the tables below use to mean "no icon".
QColor centreOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image = icon.pixmap(QSize(16, 16), mode).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Runs `step` on the menu that is up once the event loop turns.
void whenShown(std::function<void(QMenu&)> step)
{
    // Must be called before the menu is opened: Open and ShowMenu return only when the menu is
    // gone, and the zero timer fires inside the event loop that runs meanwhile. The step is copied
    // into the timer, but what it captured by reference must still exist when it runs; the
    // callers' locals do, as they wait in Open or ShowMenu.
    QTimer::singleShot(0, [step] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu is up";
            return;
        }
        step(*menu);
    });
}

// Compares with the text as the action holds it, so a caption with an ampersand must be given
// doubled, as in "Help && hints". With no match it records a failure and returns null, since
// ADD_FAILURE does not stop the test.
QAction* actionCaptioned(const QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

// The entry is made the active one first, because Return acts on the menu's active action.
void chooseWithReturn(QMenu& menu, const QString& text)
{
    menu.setActiveAction(actionCaptioned(menu, text));
    QTest::keyClick(&menu, Qt::Key_Return);
}

void closeAllMenus()
{
    // Closing a submenu leaves the menu below it as the active popup, so the loop goes on until
    // none is up.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// The captions of a menu's entries in order: a submenu as "text>title[...]", an icon as "{id}".
QString describe(const HCMenu& menu)
{
    // Walks Items and not the built actions, so it works on a menu that was never built and lists
    // hidden entries too.
    QStringList entries;
    for (const auto& entry : menu.Items) {
        QString text = entry->Text;
        if (entry->IconID != 0)
            text += QStringLiteral("{%1}").arg(entry->IconID);
        // The recursion ends only if no menu leads back to itself; the resource tests rely on the
        // reader having left such a loop out.
        if (entry->Hierarchical && entry->HierMenu)
            text += QLatin1Char('>') + describe(*entry->HierMenu);
        entries << text;
    }
    return menu.Title + QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']');
}

// Builds one entry into a menu of its own, as a menu build does, and hands the action to `check`.
void buildOne(ConItem& entry, const std::function<void(const QAction*, const QMenu&)>& check)
{
    HCMenu menu;
    // The entry belongs to the caller, often as a local, so the shared pointer gets a deleter that
    // does nothing. The usual one would delete an object that was not allocated with new.
    menu.Items.append(std::shared_ptr<ConItem>(&entry, [](ConItem*) {}));
    menu.MakeMe();
    // value(0) gives null where the build added no action, which the checks assert against first.
    // The check has to run before Cleanup, which deletes the QMenu and its actions with it. An
    // ASSERT in the check leaves only the check, so Cleanup still follows.
    check(menu.MenuNum->actions().value(0), *menu.MenuNum);
    // Cleanup takes the last index of HArray, not its size: with just this menu in the list that
    // is 0.
    menu.Cleanup(int(menu.HArray.size()) - 1);
}

} // namespace

// ---- ConItem

TEST(ConItem, NewEntry)
{
    const QColor systemText = QGuiApplication::palette().color(QPalette::Text);
    // Both constructors must give the same defaults, so one loop covers the entry with a text and
    // the one without.
    for (const ConItem& entry : { ConItem(), ConItem(QStringLiteral("Cut")) }) {
        SCOPED_TRACE(entry.Text.toStdString());
        EXPECT_TRUE(entry.Enabled && entry.Visible && entry.IconEnabled);
        EXPECT_EQ(entry.Mark, QString(QChar(18))); // the check mark
        EXPECT_EQ(entry.FontColor, systemText);
        EXPECT_FALSE(entry.Checked || entry.Hierarchical || entry.HierSelectable || entry.InhibitNewItem);
        EXPECT_EQ(entry.HierMenu, nullptr);
        EXPECT_EQ(entry.IconID, 0);
        EXPECT_EQ(entry.IconType, 0);
        EXPECT_EQ(entry.IndentLevel, 0);
        EXPECT_TRUE(entry.Font.isEmpty() && entry.Style.isEmpty());
    }
    EXPECT_EQ(ConItem(QStringLiteral("Cut")).Text, QStringLiteral("Cut"));
    EXPECT_TRUE(ConItem().Text.isEmpty());
}

// Each case starts from a fresh entry "Entry" and changes one thing about it, so a difference in
// the action can come from that change alone.
TEST(ConItem, WhatTheBuiltEntryShows)
{
    struct Case {
        const char* what;
        std::function<void(ConItem&)> set;
        QString text; // as the action holds it
        bool checked;
        bool enabled;
        bool bold, italic, underline;
        QString family; // empty: the menu's own
    };
    const QString plain = QStringLiteral("Entry");
    // One indent level is four blanks, so level 2 gives these 8. The limit of 32 levels gives the
    // 128 blanks of the huge indent, and a negative level gives none.
    const QString blanks(8, QLatin1Char(' '));
    const QString serif = QStringLiteral("DejaVu Serif");
    // clang-format off
    const Case cases[] = {
        { "plain", [](ConItem&) {}, plain, false, true, false, false, false, {} },
        { "empty text shows a blank", [](ConItem& e) { e.Text.clear(); }, QStringLiteral(" "), false, true, false, false, false, {} },
        { "an ampersand is text", [](ConItem& e) { e.Text = QStringLiteral("Fish & Chips"); }, QStringLiteral("Fish && Chips"), false, true, false, false, false, {} },
        { "a tab is text", [](ConItem& e) { e.Text = QStringLiteral("A\tB"); }, QStringLiteral("A B"), false, true, false, false, false, {} },
        { "indent 2", [](ConItem& e) { e.IndentLevel = 2; }, blanks + plain, false, true, false, false, false, {} },
        { "negative indent", [](ConItem& e) { e.IndentLevel = -3; }, plain, false, true, false, false, false, {} },
        { "huge indent stops at 32 levels", [](ConItem& e) { e.IndentLevel = 1000000; }, QString(128, QLatin1Char(' ')) + plain, false, true, false, false, false, {} },
        { "checked", [](ConItem& e) { e.Checked = true; }, plain, true, true, false, false, false, {} },
        { "a mark without Checked", [](ConItem& e) { e.Mark = QStringLiteral("*"); }, plain, false, true, false, false, false, {} },
        { "BOLD and underline", [](ConItem& e) { e.Style = QStringLiteral("BOLD and underline"); }, plain, false, true, true, false, true, {} },
        { "italic; outline and shadow have no form", [](ConItem& e) { e.Style = QStringLiteral("Shadow, OUTLINE, Italic"); }, plain, false, true, false, true, false, {} },
        { "no style word", [](ConItem& e) { e.Style = QStringLiteral("plain"); }, plain, false, true, false, false, false, {} },
        { "font System", [](ConItem& e) { e.Font = QStringLiteral("System"); }, plain, false, true, false, false, false, {} },
        { "font sYsTeM", [](ConItem& e) { e.Font = QStringLiteral("sYsTeM"); }, plain, false, true, false, false, false, {} },
        { "a font of its own", [serif](ConItem& e) { e.Font = serif; }, plain, false, true, false, false, false, serif },
        { "disabled", [](ConItem& e) { e.Enabled = false; }, plain, false, false, false, false, false, {} },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConItem entry(plain);
        c.set(entry);
        buildOne(entry, [&](const QAction* action, const QMenu& menu) {
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(menu.actions().size(), 1);
            EXPECT_EQ(action->text(), c.text);
            // An entry that is not checked must not even be checkable, so the same expectation
            // serves both properties. Setting Mark alone therefore changes nothing.
            EXPECT_EQ(action->isCheckable(), c.checked);
            EXPECT_EQ(action->isChecked(), c.checked);
            EXPECT_EQ(action->isEnabled(), c.enabled);
            EXPECT_TRUE(action->icon().isNull()); // the check mark is the style's own
            // The action's font carries just the attributes the entry asked for. Resolving it
            // against the menu's font fills in the rest, which gives the font the user sees.
            const QFont shown = action->font().resolve(menu.font());
            EXPECT_EQ(shown.bold(), c.bold);
            EXPECT_EQ(shown.italic(), c.italic);
            EXPECT_EQ(shown.underline(), c.underline);
            EXPECT_EQ(shown.family(), c.family.isEmpty() ? menu.font().family() : c.family);
            // An entry that asks for no style and no family must leave the action's font at its
            // default, so that the menu's font goes on applying. "System", in whatever case,
            // counts as asking for none.
            EXPECT_EQ(action->font() == QFont(), !c.bold && !c.italic && !c.underline && c.family.isEmpty());
        });
    }
}

// Setup builds through SetupCarbon, the one build there is; the other menu systems' builds add nothing.
TEST(ConItem, TheBuildsOfEachMenuSystem)
{
    struct Case {
        const char* what;
        std::function<void(ConItem&, QMenu*, int&, QList<HCMenu*>&)> build;
        int actions;
    };
    const Case cases[] = {
        { "Setup", [](ConItem& e, QMenu* m, int& n, QList<HCMenu*>& l) { e.Setup(m, 1, n, l, false, 7); }, 1 },
        { "SetupCarbon", [](ConItem& e, QMenu* m, int& n, QList<HCMenu*>& l) { e.SetupCarbon(m, 1, n, l, false); }, 1 },
        { "SetupMacOS", [](ConItem& e, QMenu* m, int& n, QList<HCMenu*>& l) { e.SetupMacOS(m, 1, n, l, false); }, 0 },
        { "SetupWin32", [](ConItem& e, QMenu* m, int& n, QList<HCMenu*>& l) { e.SetupWin32(m, 1, n, l, false, 7); },
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConItem entry(QStringLiteral("Entry"));
        QMenu menu;
        int counter = 1000;
        QList<HCMenu*> menus;
        c.build(entry, &menu, counter, menus);
        // Asserted rather than expected, because first() below needs an action to be there.
        ASSERT_EQ(menu.actions().size(), c.actions);
        if (c.actions == 1) {
            EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Entry"));
        }
        // The counter and the list are handed in by reference for submenus. An entry without one
        // takes no number and adds no menu, whichever build is called.
        EXPECT_EQ(counter, 1000);
        EXPECT_TRUE(menus.isEmpty());
    }
}

TEST(ConItem, MarksAndIcons)
{
    // This icon is made at run time and reaches the entry through a reference number, unlike the
    // crimson one, which the entry finds by its resource number.
    const QIcon blue = [] {
        QPixmap p(16, 16);
        p.fill(kBlue);
        return QIcon(p);
    }();
    // The number stands for the icon while it is registered; with IconType 1 the entry looks it
    // up. It must stay registered until the cases below have run and is released at the end.
    const qint32 blueReference = ConItem::iconReference(blue);
    const QIcon crimson(QStringLiteral(":/icons/9300.png"));
    // How a disabled icon looks is up to Qt and the style, so the expected colour is computed
    // here. The assertions below make sure that it differs from the plain colour; otherwise the
    // dimmed case would pass without any dimming.
    const QColor dimmedCrimson = centreOf(crimson, QIcon::Disabled);
    ASSERT_TRUE(dimmedCrimson.isValid());
    ASSERT_NE(dimmedCrimson, kCrimson);

    struct Case {
        const char* what;
        qint32 id;
        qint32 type;
        bool iconEnabled;
        QColor centre; // invalid: no icon
    };
    const Case cases[] = {
        { "a colour icon of the program", 9300, 0, true, kCrimson },
        { "dimmed", 9300, 0, false, dimmedCrimson },
        { "no icon whatever the type", 0, 0, true, {} },
        { "no icon, type 1", 0, 1, true, {} },
        { "no icon to dim", 0, 0, false, {} },
        { "an icon the program does not have", 9555, 0, true, {} },
        { "numbers up to 256 name no colour icon", 200, 0, true, {} },
        { "an icon reference", blueReference, 1, true, kBlue },
        { "another type shows none", 9300, 2, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConItem entry(QStringLiteral("Entry"));
        entry.IconID = c.id;
        entry.IconType = c.type;
        entry.IconEnabled = c.iconEnabled;
        buildOne(entry, [&](const QAction* action, const QMenu&) {
            ASSERT_NE(action, nullptr);
            // An invalid expected colour means that the action must have no icon at all, not a
            // blank one.
            EXPECT_EQ(action->icon().isNull(), !c.centre.isValid());
            if (c.centre.isValid()) {
                EXPECT_EQ(centreOf(action->icon()), c.centre);
            }
        });
    }

    // A mark other than the check mark is drawn as the entry's picture; an icon of the entry's own comes first.
    QImage starPicture;
    // The order matters: the first star supplies the reference picture, the plus must differ from
    // it, and the second star must match it again. This shows that the picture depends on the mark
    // and not on the build.
    for (const char* mark : { "*", "+", "*" }) {
        SCOPED_TRACE(mark);
        ConItem entry(QStringLiteral("Entry"));
        entry.Checked = true;
        entry.Mark = QString::fromLatin1(mark);
        buildOne(entry, [&](const QAction* action, const QMenu&) {
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isChecked());
            ASSERT_FALSE(action->icon().isNull());
            const QImage picture = action->icon().pixmap(16, 16).toImage();
            if (starPicture.isNull())
                starPicture = picture;
            else
                EXPECT_EQ(picture == starPicture, entry.Mark == QLatin1String("*"));
        });
    }
    // Both a drawn mark and an icon would fill the action's one icon, so this entry asks for both
    // to show which is used.
    ConItem both(QStringLiteral("Entry"));
    both.Checked = true;
    both.Mark = QStringLiteral("*");
    both.IconID = 9300;
    buildOne(both, [&](const QAction* action, const QMenu&) { EXPECT_EQ(centreOf(action->icon()), kCrimson); });

    ConItem::releaseIconReference(blueReference);
    // After the release the number leads to no icon, but the same icon can be registered again and
    // gets a number other than 0.
    EXPECT_TRUE(ConItem::referencedIcon(blueReference).isNull());
    EXPECT_NE(ConItem::iconReference(blue), 0);
}

TEST(ConItem, BuildingAgainRewritesTheItemAndTakesNothingBack)
{
    // The entry is shared with the menu, so the changes made through this pointer below are the
    // ones a rebuild reads.
    auto entry = std::make_shared<ConItem>(QStringLiteral("Old"));
    entry->Checked = true;
    entry->Enabled = false;
    entry->Style = QStringLiteral("bold");
    entry->Font = QStringLiteral("DejaVu Serif");
    entry->IconID = 9300;
    HCMenu menu;
    menu.AddItem(QStringLiteral("First"));
    menu.Items.append(entry);
    menu.MakeMe();
    ASSERT_EQ(menu.MenuNum->actions().size(), 2);
    // Kept to prove that the rebuild works on this very action and does not replace it.
    QAction* item = menu.MenuNum->actions().at(1);

    entry->Text = QStringLiteral("New");
    entry->IndentLevel = 1;
    entry->Checked = false;
    entry->Enabled = true;
    entry->Style.clear();
    entry->Font.clear();
    entry->IconEnabled = false;
    // The flag asks the next Setup to rewrite an existing item instead of adding one. Setup clears
    // it, so it must be set again before each rewrite.
    entry->InhibitNewItem = true;
    int counter = menu.LastMenu;
    // The position counts from 1, so 2 means the action at index 1, and "First" at index 0 stays
    // as it was.
    entry->Setup(menu.MenuNum, 2, counter, menu.HArray, false, menu.LastMenu);

    EXPECT_FALSE(entry->InhibitNewItem); // one build only
    ASSERT_EQ(menu.MenuNum->actions().size(), 2); // no new item
    EXPECT_EQ(item->text(), QStringLiteral("    New"));
    EXPECT_EQ(menu.MenuNum->actions().at(0)->text(), QStringLiteral("First"));
    // The mark, the dimming, the style and the font the item had stay.
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->font().bold());
    EXPECT_EQ(item->font().family(), QStringLiteral("DejaVu Serif"));
    // The icon state is the new one, and can come back.
    EXPECT_EQ(centreOf(item->icon()), centreOf(QIcon(QStringLiteral(":/icons/9300.png")), QIcon::Disabled));
    // The rewrite above cleared the flag, so it is set once more here; without it the build would
    // add a third item and leave this one dimmed.
    entry->IconEnabled = true;
    entry->InhibitNewItem = true;
    entry->Setup(menu.MenuNum, 2, counter, menu.HArray, false, menu.LastMenu);
    EXPECT_EQ(centreOf(item->icon()), kCrimson);

    // Without the flag the entry is built as a new item at the end.
    entry->Setup(menu.MenuNum, 2, counter, menu.HArray, false, menu.LastMenu);
    // Position 2 was passed again, yet with the flag cleared the build appends, so the menu goes
    // from two items to three.
    EXPECT_EQ(menu.MenuNum->actions().size(), 3);
    // A hidden entry builds nothing.
    entry->Visible = false;
    entry->Setup(menu.MenuNum, 4, counter, menu.HArray, false, menu.LastMenu);
    EXPECT_EQ(menu.MenuNum->actions().size(), 3);
    EXPECT_EQ(counter, menu.LastMenu);
    menu.Cleanup(int(menu.HArray.size()) - 1);
}

TEST(ConItem, SubmenuEntries)
{
    struct Case {
        const char* what;
        bool hierarchical;
        bool withMenu;
        bool opens;
    };
    // Just the pair of flag and submenu opens anything; with either one missing the entry is built
    // as a plain item and the submenu is left unbuilt.
    const Case cases[] = {
        { "both set", true, true, true },
        { "Hierarchical without a submenu", true, false, false },
        { "a submenu without Hierarchical", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto deeper = std::make_shared<HCMenu>(QStringLiteral("Deeper"));
        deeper->AddItem(QStringLiteral("Bottom"));
        auto sub = std::make_shared<HCMenu>(QStringLiteral("Sub"));
        sub->AddItem(QStringLiteral("Down"));
        sub->Items[0]->Hierarchical = true;
        sub->Items[0]->HierMenu = deeper;

        ConItem entry(QStringLiteral("Opens"));
        entry.Hierarchical = c.hierarchical;
        entry.HierMenu = c.withMenu ? sub : nullptr;
        QMenu menu;
        int counter = 1000;
        QList<HCMenu*> menus;
        // Setup is called directly, without a root HCMenu, so the numbers and the built submenus
        // land in this test's own counter and list.
        entry.Setup(&menu, 1, counter, menus, false, 1000);
        ASSERT_EQ(menu.actions().size(), 1);
        QAction* action = menu.actions().at(0);
        if (c.opens) {
            EXPECT_EQ(action->menu(), sub->MenuNum);
            EXPECT_EQ(menus, QList<HCMenu*>({ sub.get(), deeper.get() })); // the submenu and all below it, in order
            // The built menus are listed by whoever started the build, here the local list, and
            // not by the submenu itself.
            EXPECT_TRUE(sub->HArray.isEmpty());
            // Counting starts from 1000: the submenu takes 1001, the one below it 1002, and the
            // counter is left at 1003 for what comes next.
            EXPECT_EQ(sub->LastMenu, 1001);
            EXPECT_EQ(deeper->LastMenu, 1002);
            EXPECT_EQ(counter, 1003); // past every number the submenus took
            EXPECT_EQ(sub->MenuNum->actions().at(0)->menu(), deeper->MenuNum);
            // No root menu exists whose Cleanup could take these down, so the test deletes each
            // QMenu itself. The pointers are cleared so that no HCMenu keeps the address of a
            // deleted one.
            for (HCMenu* built : menus) {
                delete built->MenuNum;
                built->MenuNum = nullptr;
            }
        } else {
            EXPECT_EQ(action->menu(), nullptr);
            EXPECT_TRUE(menus.isEmpty());
            EXPECT_EQ(counter, 1000);
            EXPECT_EQ(sub->MenuNum, nullptr);
        }
    }
}

namespace {

// The bounding box of the pixels that `matches` picks.
QRect inkOf(const QImage& image, const std::function<bool(QColor)>& matches)
{
    // Starts as a null rectangle, which takes over the first matching pixel when united with it.
    // With no match it stays invalid, and the callers read that as "nothing drawn".
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Paints on white at x 10 with size 14. The image's height of 28 is part of the expectations: the
// baseline and the centring of icons are derived from it, so changing it moves the numbers in the
// test below.
QImage drawn(const ConItem& entry, int top, bool markColumn, bool enabled)
{
    QImage image(240, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    entry.DrawInto(g, 10, top, 14, markColumn, enabled);
    return image;
}

} // namespace

TEST(ConItem, DrawInto)
{
    const QColor red(200, 0, 0);
    // Capital H stands flat on the baseline, so the lowest inked row gives the baseline away. Its
    // upright bold strokes leave pixels in the pure text colour, even where edges are smoothed.
    ConItem entry(QStringLiteral("HH"));
    entry.FontColor = red;
    entry.Style = QStringLiteral("Bold");
    auto exactly = [](QColor colour) { return [colour](QColor c) { return c == colour; }; };
    // The mark is found by darkness and not by one exact colour, since its edges may blend with
    // the background. The red text never counts as dark: its red channel is 200 or more at each
    // blend with white.
    auto dark = [](QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };

    // The text: its colour, and its baseline at the device's height / 1.4 below the top (28 / 1.4 = 20).
    const QRect text = inkOf(drawn(entry, 0, false, true), exactly(red));
    ASSERT_TRUE(text.isValid());
    // A baseline at 20 means that the last inked row is 19, as QRect::bottom names the last row
    // inside the box. With top at 4 the same sum gives 23.
    EXPECT_EQ(text.bottom(), 19);
    // The text starts at 10, but the letter's own left bearing may push its first pixel a little
    // to the right.
    EXPECT_GE(text.left(), 10);
    EXPECT_LE(text.left(), 13);
    EXPECT_EQ(inkOf(drawn(entry, 4, false, true), exactly(red)).bottom(), 23);
    EXPECT_FALSE(inkOf(drawn(entry, 0, false, true), dark).isValid()); // no mark without its column

    // Disabled: each channel 120 lighter, stopping at white.
    EXPECT_FALSE(inkOf(drawn(entry, 0, false, false), exactly(red)).isValid());
    // From (200, 0, 0), red would reach 320 and stops at 255, while the other two become 120. The
    // box must equal that of the enabled text, so disabling changes the colour and not the place.
    EXPECT_EQ(inkOf(drawn(entry, 0, false, false), exactly(QColor(255, 120, 120))), text);
    entry.FontColor = QColor(10, 200, 250);
    // A second colour limits other channels: 10 becomes 130, while 200 and 250 both stop at 255.
    EXPECT_EQ(inkOf(drawn(entry, 0, false, false), exactly(QColor(130, 255, 255))), text);
    // Back to red, since the checks that follow look for the text by this colour.
    entry.FontColor = red;

    // The mark column: the mark's width in the system font plus 5 moves the text; the mark shows when checked.
    QImage probe(1, 1, QImage::Format_RGB32);
    // The mark is measured through a painter on an image of the same format as the drawing, so
    // both use the same resolution and the width matches to the pixel.
    QPainter measure(&probe);
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSize(14);
    measure.setFont(system);
    // The entry stores the mark as character 18, but the width that counts is that of the check
    // mark U+2713.
    const int markWidth = int(measure.fontMetrics().horizontalAdvance(QString(QChar(0x2713))) + 5);
    measure.end();
    for (bool checked : { false, true }) {
        SCOPED_TRACE(checked);
        entry.Checked = checked;
        const QImage image = drawn(entry, 0, true, true);
        // The text moves by the column's width whether the entry is checked or not, so that
        // checked and unchecked entries line up.
        EXPECT_EQ(inkOf(image, exactly(red)), text.translated(markWidth, 0));
        const QRect mark = inkOf(image, dark);
        EXPECT_EQ(mark.isValid(), checked);
        if (checked) {
            EXPECT_GE(mark.left(), 10);
            EXPECT_LT(mark.right(), 10 + markWidth);
        }
    }
    entry.Checked = false;

    // An icon of the program: centred on the device's height, the text 5 after it.
    entry.IconID = 9301; // 10x12
    for (int top : { 0, 3 }) {
        SCOPED_TRACE(top);
        const QImage image = drawn(entry, top, false, true);
        // Half the height less half the icon is 14 - 6 = 8; with top at 3 the icon starts at 11.
        // The icon is 10 wide, so the text begins 10 + 5 = 15 further right than without one.
        EXPECT_EQ(inkOf(image, exactly(kBlue)), QRect(10, 14 - 6 + top, 10, 12));
        EXPECT_EQ(inkOf(image, exactly(red)).left(), text.left() + 15);
    }
    // With both in use, the mark column comes first and the icon after it.
    EXPECT_EQ(inkOf(drawn(entry, 0, true, true), exactly(kBlue)).left(), 10 + markWidth);
    entry.IconID = 200; // no colour icon: drawn as an entry without one
    EXPECT_EQ(inkOf(drawn(entry, 0, false, true), exactly(red)), text);
}

// ---- HCMenu

TEST(HCMenu, NewMenu)
{
    HCMenu untitled;
    HCMenu titled(QStringLiteral("Edit"));
    EXPECT_EQ(untitled.Title, QStringLiteral("M"));
    EXPECT_EQ(titled.Title, QStringLiteral("Edit"));
    for (const HCMenu* menu : { &untitled, &titled }) {
        EXPECT_TRUE(menu->Items.isEmpty());
        EXPECT_TRUE(menu->HArray.isEmpty());
        // The number of a menu that is not built. Submenus count on from it during a build, and
        // Cleanup sets it back to this value.
        EXPECT_EQ(menu->LastMenu, 1000);
        EXPECT_EQ(menu->MenuNum, nullptr);
        EXPECT_EQ(menu->SelectedItem, 0);
        EXPECT_FALSE(menu->UseHelp);
        EXPECT_EQ(menu->HelpString, QStringLiteral("Help"));
        EXPECT_EQ(menu->FontSize, 0);
        EXPECT_FALSE(menu->UserData.isValid());
        EXPECT_TRUE(menu->SpaceForMark);
        EXPECT_EQ(menu->DefaultItem, -1);
        EXPECT_EQ(menu->MousePlacement, 0);
    }
}

TEST(HCMenu, AddingAndInsertingEntries)
{
    HCMenu menu;
    auto c = std::make_shared<ConItem>(QStringLiteral("C"));
    auto d = std::make_shared<ConItem>(QStringLiteral("D"));
    // The calls are out of order on purpose. B stands alone, A goes in before it, D is appended, C
    // goes in at 2 between B and D, and index 4, equal to the size by then, appends E.
    menu.AddItem(QStringLiteral("B"));
    menu.InsertItem(QStringLiteral("A"), 0);
    menu.AddItem(d);
    menu.InsertItem(c, 2);
    menu.InsertItem(QStringLiteral("E"), 4);
    QStringList texts;
    for (const auto& entry : menu.Items)
        texts << entry->Text;
    EXPECT_EQ(texts, QStringList({ "A", "B", "C", "D", "E" }));
    // The caller and the menu share an entry given whole.
    EXPECT_EQ(menu.Items[2], c);
    EXPECT_EQ(menu.Items[3], d);
    d->Enabled = false;
    EXPECT_FALSE(menu.Items[3]->Enabled);
    // With five entries, -1 and 6 lie just outside 0 to 5, the range in which the size itself
    // means "at the end". Both forms of InsertItem must throw and leave the list as it was.
    for (int index : { -1, 6 }) {
        SCOPED_TRACE(index);
        EXPECT_THROW(menu.InsertItem(QStringLiteral("X"), index), std::out_of_range);
        EXPECT_THROW(menu.InsertItem(c, index), std::out_of_range);
    }
    EXPECT_EQ(menu.Items.size(), 5);
}

TEST(HCMenu, SetAllEnabledTouchesOnlyItsOwnEntries)
{
    auto sub = std::make_shared<HCMenu>();
    sub->AddItem(QStringLiteral("Inner"));
    HCMenu menu;
    menu.AddItem(QStringLiteral("A"));
    menu.AddItem(QStringLiteral("B"));
    menu.Items[1]->Hierarchical = true;
    menu.Items[1]->HierMenu = sub;
    // Goes both ways, so switching on is seen as well as switching off. The submenu's entry stays
    // enabled even while the entry that opens it is disabled.
    for (bool enabled : { false, true, false }) {
        menu.SetAllEnabled(enabled);
        EXPECT_EQ(menu.Items[0]->Enabled, enabled);
        EXPECT_EQ(menu.Items[1]->Enabled, enabled);
        EXPECT_TRUE(sub->Items[0]->Enabled);
    }
}

TEST(HCMenu, FontMenu)
{
    const QStringList families = QFontDatabase::families();
    // families.first() is used below and needs a font family to be there.
    ASSERT_FALSE(families.isEmpty());
    for (bool ownFont : { false, true }) {
        SCOPED_TRACE(ownFont);
        HCMenu menu;
        // An entry from before, to show that MakeFontMenu empties the menu first.
        menu.AddItem(QStringLiteral("gone"));
        menu.MakeFontMenu(ownFont);
        QStringList texts;
        for (const auto& entry : menu.Items) {
            texts << entry->Text;
            EXPECT_EQ(entry->Font, ownFont ? entry->Text : QString());
        }
        EXPECT_EQ(texts, families);
        // Built, each entry shows in its own font or in the menu's.
        menu.MakeMe();
        const QAction* first = menu.MenuNum->actions().value(0);
        ASSERT_NE(first, nullptr);
        // An entry without a font of its own leaves the family unset, so the action's font is
        // resolved against the menu's before the two are compared.
        EXPECT_EQ(first->font().resolve(menu.MenuNum->font()).family(),
            ownFont ? families.first() : menu.MenuNum->font().family());
        menu.Cleanup(int(menu.HArray.size()) - 1);
    }
}

TEST(HCMenu, MenuFromTheResources)
{
    struct Case {
        int id;
        QString tree; // after reading into a menu titled "Before" that holds "Old"
    };
    const Case cases[] = {
        // CR LF and CR line ends; blank lines and unknown fields are not read; a loop back to 9128 is left out.
        { 9128, "Edit things[Old, Cut, Copy{9300}, Fish & Chips>Sizes[Small, Large>Deeper[One, Two]]]" },
        { 9131, "Self[Old, Again]" }, // names itself
        { 9133, "Only a title[Old]" }, { 9134, "Lost[Old, Empty one>M[]]" }, // the submenu's description is missing
        { 9132, "Before[]" }, // empty: the entries go, the title stays
        { 9999, "Before[]" }, // missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HCMenu menu(QStringLiteral("Before"));
        // Shows in the trees above what happens to earlier entries: a description that has been
        // read adds after "Old", while an empty or missing one removes it.
        menu.AddItem(QStringLiteral("Old"));
        menu.MakeMenuFromResource(c.id);
        EXPECT_EQ(describe(menu), c.tree);
    }

    // What was read opens as any menu: the icon shows, the entries choose.
    HCMenu menu;
    menu.MakeMenuFromResource(9128);
    // Queued before Open, which does not return until this step has chosen an entry.
    whenShown([](QMenu& shown) {
        EXPECT_EQ(centreOf(actionCaptioned(shown, QStringLiteral("Copy"))->icon()), kCrimson);
        chooseWithReturn(shown, QStringLiteral("Copy"));
    });
    EXPECT_EQ(menu.Open(50, 50), &menu);
    // The index counts from 0, so Cut is 0 and Copy is 1.
    EXPECT_EQ(menu.SelectedItem, 1);
}

TEST(HCMenu, NumbersAndListsOfABuiltTree)
{
    // root: A, hidden (with a submenu), B>s1[X>s11[Y]], C>s2[Z]
    auto s11 = std::make_shared<HCMenu>(QStringLiteral("s11"));
    s11->AddItem(QStringLiteral("Y"));
    auto s1 = std::make_shared<HCMenu>(QStringLiteral("s1"));
    s1->AddItem(QStringLiteral("X"));
    s1->Items[0]->Hierarchical = true;
    s1->Items[0]->HierMenu = s11;
    auto s2 = std::make_shared<HCMenu>(QStringLiteral("s2"));
    s2->AddItem(QStringLiteral("Z"));
    auto unseen = std::make_shared<HCMenu>(QStringLiteral("unseen"));
    HCMenu root;
    for (const char* text : { "A", "hidden", "B", "C" })
        root.AddItem(QString::fromLatin1(text));
    root.Items[1]->Visible = false;
    root.Items[1]->Hierarchical = true;
    root.Items[1]->HierMenu = unseen;
    root.Items[2]->Hierarchical = true;
    root.Items[2]->HierMenu = s1;
    root.Items[3]->Hierarchical = true;
    root.Items[3]->HierMenu = s2;

    root.MakeMe();
    // The root comes first, then each submenu followed at once by those below it. The submenus'
    // own lists stay empty, so the root's list is the one that Cleanup needs.
    EXPECT_EQ(root.HArray, QList<HCMenu*>({ &root, s1.get(), s11.get(), s2.get() }));
    EXPECT_EQ(root.LastMenu, 1000);
    EXPECT_EQ(s1->LastMenu, 1001);
    EXPECT_EQ(s11->LastMenu, 1002);
    // After s1 and s11 took 1001 and 1002 the counter stands at 1003, and the next submenu takes
    // the number after it. Between neighbouring subtrees one number is thus left out.
    EXPECT_EQ(s2->LastMenu, 1004);
    EXPECT_EQ(unseen->MenuNum, nullptr); // a hidden entry takes no number
    for (const HCMenu* sub : { s1.get(), s11.get(), s2.get() })
        EXPECT_TRUE(sub->HArray.isEmpty());
    QStringList shown;
    for (const QAction* a : root.MenuNum->actions())
        shown << a->text();
    EXPECT_EQ(shown, QStringList({ "A", "B", "C" }));
    EXPECT_EQ(root.MenuNum->actions().at(1)->menu(), s1->MenuNum);
    EXPECT_EQ(s1->MenuNum->actions().at(0)->menu(), s11->MenuNum);

    // QPointer turns null when its object is deleted, which is how the test can tell deleted menus
    // from merely forgotten ones.
    const QList<QPointer<QMenu>> built = { root.MenuNum, s1->MenuNum, s11->MenuNum, s2->MenuNum };
    // The index of the last list element; starting from it, the submenus are taken down along with
    // the root.
    root.Cleanup(int(root.HArray.size()) - 1);
    for (const HCMenu* menu : { &root, s1.get(), s11.get(), s2.get() }) {
        EXPECT_EQ(menu->LastMenu, 1000);
        EXPECT_EQ(menu->MenuNum, nullptr);
        EXPECT_TRUE(menu->HArray.isEmpty());
    }
    for (const QPointer<QMenu>& menu : built)
        EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(describe(root), QStringLiteral("M[A, hidden>unseen[], B>s1[X>s11[Y]], C>s2[Z]]"));

    // A root numbered by its caller keeps its number while built; the submenus count on from it.
    root.LastMenu = 2000;
    root.MakeMe();
    EXPECT_EQ(s1->LastMenu, 2001);
    root.Cleanup(int(root.HArray.size()) - 1);
    // Cleanup returns to 1000 and not to the caller's 2000, so a caller who wants its own number
    // must set it before each build.
    EXPECT_EQ(root.LastMenu, 1000);
}

TEST(HCMenu, ShownPositionToIndex)
{
    struct Case {
        const char* visible; // one letter per entry, '-' for a hidden one
        int shown;
        int index;
    };
    const Case cases[] = {
        { "AB", 1, 1 },
        { "A-C", 1, 2 },
        { "A-C", 0, 0 },
        { "-B", 0, 1 },
        { "--C-E", 1, 4 },
        { "--C-E", 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << ' ' << c.shown);
        HCMenu menu;
        // The hidden entries keep their places in Items, and it is these places that the result
        // has to count.
        for (const char* p = c.visible; *p; ++p) {
            menu.AddItem(QString(QLatin1Char(*p)));
            menu.Items.last()->Visible = *p != '-';
        }
        menu.SelectedItem = c.shown;
        // Turns a position among the visible entries into an index into Items, in place. For
        // "--C-E" the visible ones have indexes 2 and 4, so position 0 becomes 2 and position 1
        // becomes 4. No built menu is needed.
        HCMenu::OffsetToVisible(menu);
        EXPECT_EQ(menu.SelectedItem, c.index);
    }
}

TEST(HCMenu, TheChoiceAndWhatComesBack)
{
    HCMenu menu;
    for (const char* text : { "A", "hidden", "B", "C" })
        menu.AddItem(QString::fromLatin1(text));
    menu.Items[1]->Visible = false;
    menu.UserData = QStringLiteral("the caller's");
    menu.DefaultItem = 2;

    // The entry chosen last comes up under the pointer; the first time, the first entry.
    struct Case {
        const char* what;
        std::function<void(QMenu&)> act;
        const char* active; // the entry under the pointer when the menu comes up
        bool comesBack;
        int selected; // SelectedItem afterwards
    };
    // One menu serves all the cases, so their order counts: each expects under the pointer the
    // entry that the cases before it chose. The indexes count the hidden entry, which makes B 2
    // and C 3. A dismissal leaves the earlier choice in place.
    const Case cases[] = {
        { "choose C", [](QMenu& m) { chooseWithReturn(m, QStringLiteral("C")); }, "A", true, 3 },
        { "dismiss", [](QMenu& m) { m.close(); }, "C", false, 3 },
        { "choose B", [](QMenu& m) { chooseWithReturn(m, QStringLiteral("B")); }, "C", true, 2 },
        // The entry went disabled while the menu was up: the menu reports nothing, though the choice is noted.
        { "disabled meanwhile",
            [&menu](QMenu& m) {
                menu.Items[0]->Enabled = false;
                chooseWithReturn(m, QStringLiteral("A"));
            },
            "B", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString active;
        whenShown([&](QMenu& shown) {
            // The menu is opened at (300, 200); this point is 10 to the right and 6 down, inside
            // the entry that lies at the pointer and clear of the menu's edge.
            const QAction* under = shown.actionAt(shown.mapFromGlobal(QPoint(310, 206)));
            active = under ? under->text() : QString();
            c.act(shown);
        });
        HCMenu* chosen = menu.Open(300, 200);
        EXPECT_EQ(active, QString::fromLatin1(c.active));
        // Null means that nothing was chosen. SelectedItem alone cannot tell, since it keeps the
        // last choice after a dismissal and is already set to 0 in the disabled case.
        EXPECT_EQ(chosen, c.comesBack ? &menu : nullptr);
        EXPECT_EQ(menu.SelectedItem, c.selected);
        EXPECT_EQ(menu.MenuNum, nullptr); // nothing built stays
        EXPECT_TRUE(menu.HArray.isEmpty());
    }
    EXPECT_EQ(menu.UserData, QVariant(QStringLiteral("the caller's")));
    EXPECT_EQ(menu.DefaultItem, 2);

    // Help: an entry of its own at the end; an ampersand in its caption is text.
    menu.Items[0]->Enabled = true;
    menu.UseHelp = true;
    menu.HelpString = QStringLiteral("Help & hints");
    whenShown([](QMenu& shown) {
        EXPECT_TRUE(shown.actions().at(shown.actions().size() - 2)->isSeparator());
        chooseWithReturn(shown, QStringLiteral("Help && hints"));
    });
    EXPECT_EQ(menu.Open(300, 200), &menu);
    // Help is not in Items, so it is reported with -1, which can be no entry's index.
    EXPECT_EQ(menu.SelectedItem, -1);
}

TEST(HCMenu, BuiltShownAndTakenDownStepByStep)
{
    // Where the menu opens against the point, for each MousePlacement; the steps of Open called one by one.
    HCMenu menu;
    menu.AddItem(QStringLiteral("First"));
    menu.AddItem(QStringLiteral("Second"));
    for (int placement : { 0, 1, 2, 3, 9 }) {
        SCOPED_TRACE(placement);
        // 1 puts the menu's right edge at the point, 2 its bottom edge, 3 both, and 0 and the
        // unknown 9 its top left corner. For a menu of 120 by 50 opened at (400, 300), 3 gives the
        // corner (280, 250).
        menu.MousePlacement = placement;
        menu.MakeMe();
        ASSERT_NE(menu.MenuNum, nullptr);
        const QSize size = menu.MenuNum->sizeHint();
        QRect shownAt;
        whenShown([&](QMenu& shown) {
            shownAt = shown.geometry();
            chooseWithReturn(shown, QStringLiteral("Second"));
        });
        EXPECT_EQ(menu.ShowMenu(400, 300), &menu);
        EXPECT_EQ(menu.SelectedItem, 1);
        // Set back so that each round starts alike and the next check of 1 proves a new choice.
        menu.SelectedItem = 0;
        const QPoint corner(placement == 1 || placement == 3 ? 400 - size.width() : 400,
            placement == 2 || placement == 3 ? 300 - size.height() : 300);
        EXPECT_EQ(shownAt, QRect(corner, size));
        EXPECT_NE(menu.MenuNum, nullptr); // still built until Cleanup
        menu.Cleanup(int(menu.HArray.size()) - 1);
        EXPECT_EQ(menu.MenuNum, nullptr);
    }
}

TEST(HCMenu, AnEntryThatOpensASubmenuAndCanBeChosen)
{
    struct Case {
        const char* what;
        bool selectable;
        bool byMouse;
        bool pressFirst; // a release without a press of its own (the click that opened the menu) chooses nothing
        bool chosen;
    };
    const Case cases[] = {
        { "Return, choosable", true, false, true, true },
        { "Return, not choosable", false, false, true, false },
        { "click, choosable", true, true, true, true },
        { "click, not choosable", false, true, true, false },
        { "only a release", true, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sub = std::make_shared<HCMenu>(QStringLiteral("Sub"));
        sub->AddItem(QStringLiteral("Inner"));
        HCMenu menu;
        menu.AddItem(QStringLiteral("Plain"));
        menu.AddItem(QStringLiteral("Parent"));
        menu.Items[1]->Hierarchical = true;
        menu.Items[1]->HierMenu = sub;
        menu.Items[1]->HierSelectable = c.selectable;
        bool submenuOpened = false;
        whenShown([&](QMenu& shown) {
            QAction* parent = actionCaptioned(shown, QStringLiteral("Parent"));
            ASSERT_NE(parent, nullptr);
            shown.setActiveAction(parent);
            if (!c.byMouse) {
                QTest::keyClick(&shown, Qt::Key_Return);
            } else {
                const QPoint at = shown.actionGeometry(parent).center();
                if (c.pressFirst)
                    QTest::mousePress(&shown, Qt::LeftButton, {}, at);
                QTest::mouseRelease(&shown, Qt::LeftButton, {}, at);
            }
            // A choice closes the menu, so a popup still up means that none was made. The step
            // must then close everything itself, or Open would go on waiting.
            if (QApplication::activePopupWidget()) {
                // Not chosen: the menu stays up and the entry still opens its submenu.
                QTest::keyClick(&shown, Qt::Key_Right);
                submenuOpened = QApplication::activePopupWidget() == parent->menu();
                closeAllMenus();
            }
        });
        HCMenu* chosen = menu.Open(300, 200);
        EXPECT_EQ(chosen, c.chosen ? &menu : nullptr);
        if (c.chosen) {
            EXPECT_EQ(menu.SelectedItem, 1);
        } else {
            // The flag starts false and is set only while the menu is still up, so this also fails
            // if the entry was taken as a choice after all.
            EXPECT_TRUE(submenuOpened);
        }
        EXPECT_EQ(sub->MenuNum, nullptr);
    }
}

TEST(HCMenu, MarkColumnAndFontSize)
{
    struct Case {
        bool spaceForMark;
        int fontSize;
    };
    const Case cases[] = { { true, 0 }, { false, 0 }, { true, 10 }, { false, 17 } };
    // A menu without a size of its own must keep the standard size, which is read from a fresh
    // QMenu as it depends on the platform.
    const QFont standard = QMenu().font();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spaceForMark << ' ' << c.fontSize);
        HCMenu menu;
        menu.SpaceForMark = c.spaceForMark;
        menu.FontSize = c.fontSize;
        menu.AddItem(QStringLiteral("Entry"));
        menu.Items[0]->Checked = true;
        menu.AddItem(QStringLiteral("Starred"));
        menu.Items[1]->Checked = true;
        menu.Items[1]->Mark = QStringLiteral("*");
        menu.MakeMe();
        const QMenu& built = *menu.MenuNum;
        for (const QAction* action : built.actions()) {
            // Both entries are Checked, so without the mark column even the checked state is
            // dropped. With it, "Entry" leaves its check mark to the style and has no icon, while
            // the star of "Starred" is drawn as one.
            EXPECT_EQ(action->isChecked(), c.spaceForMark);
            EXPECT_EQ(action->icon().isNull(), !c.spaceForMark || action->text() == QLatin1String("Entry"));
        }
        EXPECT_EQ(built.font().pointSize(), c.fontSize > 0 ? c.fontSize : standard.pointSize());
        // No entry has a submenu, so the menu itself at index 0 is all there is to take down.
        menu.Cleanup(0);
    }
}

TEST(HCMenu, RewritingTheBuiltMenuInPlace)
{
    auto sub = std::make_shared<HCMenu>(QStringLiteral("Sub"));
    sub->AddItem(QStringLiteral("Inner"));
    HCMenu menu;
    for (const char* text : { "A", "hidden", "B", "C" })
        menu.AddItem(QString::fromLatin1(text));
    menu.Items[1]->Visible = false;
    menu.Items[3]->Hierarchical = true;
    menu.Items[3]->HierMenu = sub;
    menu.MakeMe();
    // The actions themselves are kept, to show afterwards that the same objects were rewritten.
    const QList<QAction*> before = menu.MenuNum->actions();
    QMenu* const submenu = sub->MenuNum;

    // A source without entries changes nothing.
    HCMenu empty;
    menu.Items[0]->Text = QStringLiteral("A2");
    // The new text "A2" is already in the entry, but it reaches the action only with the next
    // call, which has entries to read from.
    menu.AssertMenuItemProperties(empty);
    EXPECT_EQ(before.at(0)->text(), QStringLiteral("A"));

    menu.Items[2]->Text = QStringLiteral("B2");
    menu.Items[2]->IndentLevel = 1;
    menu.Items[3]->Text = QStringLiteral("C2");
    // The menu serves as its own source. The hidden entry has no action, so it must not be
    // counted: Items[2] goes to action 1 and Items[3] to action 2. Counting it would put each
    // later text one action too far.
    menu.AssertMenuItemProperties(menu);
    EXPECT_EQ(menu.MenuNum->actions(), before); // the same items, none added
    QStringList texts;
    for (const QAction* a : before)
        texts << a->text();
    EXPECT_EQ(texts, QStringList({ "A2", "    B2", "C2" }));
    // The rewrite goes through the flag that keeps Setup from adding items. Left set, it would
    // make the next full build rewrite where it should add.
    for (const auto& entry : menu.Items)
        EXPECT_FALSE(entry->InhibitNewItem);
    EXPECT_EQ(before.at(2)->menu(), submenu); // the submenu stays as built
    EXPECT_EQ(sub->MenuNum, submenu);

    // Everything built is still taken down by Cleanup.
    const QPointer<QMenu> watched = submenu;
    // HArray still lists the submenu from the first build, since the rewrite kept it, and so
    // Cleanup reaches it.
    menu.Cleanup(int(menu.HArray.size()) - 1);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(sub->MenuNum, nullptr);
    EXPECT_EQ(sub->LastMenu, 1000);

    // Not built: nothing to rewrite.
    menu.AssertMenuItemProperties(menu);
    EXPECT_EQ(menu.MenuNum, nullptr);
}

// The description token editor: tokens inserted at the cursor, text handed back only by Save & Close.

#include "mainwindow/EditTextWin.h"

#include "model/ShoppingCart.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks where a token lands and where the cursor ends up. "<!--ZippetFileName-->" has 21
// characters, so inserting it into an empty field leaves the cursor at 21.
TEST(EditTextWin, InsertsTokensAtTheCursor)
{
    struct Case {
        const char* text;
        int selStart; // -1: no selection
        int selLength;
        int cursor;
        int item;
        const char* result;
        int cursorAfter;
    };
    const Case cases[] = {
        { "", -1, 0, 0, 0, "<!--ZippetFileName-->", 21 },
        { "abc", -1, 0, 0, 3, "<!--ZippetImgWidth-->abc", 21 },
        { "abc", -1, 0, 3, 6, "abc<!--ZippetFileNameNoExtension-->", 35 },
        { "abcdef", 1, 3, 0, 1, "a<!--ZippetFileSize-->bcdef", 22 }, // the selection stays, after the token
        { "x", -1, 0, 1, 2, "x<!--ZippetImgHeight-->", 23 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Has to be set before the window is built: the field is expected to hold this text
        // straight after construction.
        shoppingcart.tmpEditText = QString::fromLatin1(c.text);
        EditTextWin win;
        EXPECT_EQ(win.EditField1->text(), c.text);
        // setSelection(1, 3) on "abcdef" marks "bcd". The token goes in at position 1, the start
        // of the selection, and replaces nothing; the cursor ends at 1 + 21 = 22.
        if (c.selStart >= 0)
            win.EditField1->setSelection(c.selStart, c.selLength);
        else
            win.EditField1->setCursorPosition(c.cursor);
        win.PopupMenu1->setCurrentIndex(c.item);
        win.InsertButton->click();
        EXPECT_EQ(win.EditField1->text(), c.result);
        EXPECT_EQ(win.EditField1->cursorPosition(), c.cursorAfter);
        EXPECT_FALSE(win.EditField1->hasSelectedText());
    }
    // Two insertions in a row stand side by side; the metadata token uses the metadata menu's text.
    shoppingcart.tmpEditText.clear();
    EditTextWin win;
    win.PopupMenu1->setCurrentIndex(4);
    win.InsertButton->click();
    win.PopupMenu1->setCurrentIndex(5);
    win.InsertButton->click();
    win.EXIFinsertButton->click();
    // Works without moving the cursor because each insertion leaves it behind its own token.
    EXPECT_EQ(win.EditField1->text(), "<!--ZippetFileType--><!--ZippetCreationDate--><!--EXIF...-->");
    EXPECT_EQ(win.PopupMenu1->count(), 7);
    // The trailing blank belongs to the menu text.
    EXPECT_EQ(win.PopupMenu1->itemText(2), "Image Height ");
    // Qt reads a single ampersand as a shortcut marker, so the doubled one is needed to show "Save
    // & Close".
    EXPECT_EQ(win.PushButton1->text(), "Save && Close");
}

// shoppingcart.tmpEditText carries the text in and out. Each window lives in its own block, so the
// text is compared only after the window's destructor has run.
TEST(EditTextWin, OnlySaveAndCloseHandsTheTextBack)
{
    shoppingcart.tmpEditText = "Watermark";
    {
        EditTextWin win;
        win.EditField1->setText("Changed");
        win.PushButton2->click(); // Close
        EXPECT_EQ(win.result(), QDialog::Rejected);
    }
    EXPECT_EQ(shoppingcart.tmpEditText, "Watermark");
    {
        EditTextWin win;
        win.EditField1->setText("Changed <!--ZippetFileName-->");
        win.PushButton1->click(); // Save && Close
        EXPECT_EQ(win.result(), QDialog::Accepted);
    }
    EXPECT_EQ(shoppingcart.tmpEditText, "Changed <!--ZippetFileName-->");
    EditTextWin win;
    EXPECT_EQ(win.windowTitle(), "Edit Text Window");
    EXPECT_EQ(win.size(), QSize(571, 124));
}

/*
 * Edits one line of text in a modal dialog and lets the user insert placeholder tokens at the
 * cursor. The text travels through shoppingcart.tmpEditText: the constructor reads it, so a caller
 * has to set it before run(), and Save writes the edited text back. The window is built from a
 * table of controls, which also gives the edges each control follows on resizing.
 */
#include "mainwindow/EditTextWin.h"

#include "model/ShoppingCart.h"
#include "widgets/ControlTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

namespace {
using ctl::Font;
using ctl::Kind;

// Used twice by the constructor, to build the controls and to anchor them. The names must match
// those in the lookups there. The double ampersand in a caption shows as a single one.
const ctl::Row kEditTextWinControls[] = {
    { Kind::PushButton, "PushButton1", -1, "", 448, 76, 102, 20, "Save && Close", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::PushButton, "PushButton2", -1, "", 16, 77, 69, 20, "Close", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PopupMenu, "PopupMenu1", -1, "", 342, 4, 128, 20,
        "File Name;File Size;Image Height ;Image Width;File Type;Creation Date;File Name (no Extension)", Font::Points,
        12, 0, ctl::TopRight, nullptr },
    { Kind::PushButton, "InsertButton", -1, "", 482, 4, 69, 20, "Insert", Font::Points, 12, 0, ctl::TopRight, nullptr },
    { Kind::PopupMenu, "exifpop", -1, "", 108, 4, 128, 20, "", Font::Points, 12, 0, ctl::TopRight, nullptr },
    { Kind::PushButton, "EXIFinsertButton", -1, "", 248, 4, 69, 20, "Insert", Font::Points, 12, 0, ctl::TopRight,
        nullptr },
    { Kind::Label, "exifText", -1, "", 20, 4, 76, 20, "Exif / IPTC", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PlainLine, "EditField1", -1, "", 16, 36, 534, 28, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText1", -1, "", 108, 76, 328, 47,
        "Exif/IPTC will only be available in interactive mode with an image being previewed in the interactive window "
        "(since exif is unique to each image).",
        Font::Points, 12, ctl::WordWrap, ctl::TopLeft, nullptr },
};

// Kept in the order of the entries of PopupMenu1, as the index is the sole link between them:
// entry 2, Image Height, takes the third token.
const char* const kFileInfoTokens[] = {
    "<!--ZippetFileName-->",
    "<!--ZippetFileSize-->",
    "<!--ZippetImgHeight-->",
    "<!--ZippetImgWidth-->",
    "<!--ZippetFileType-->",
    "<!--ZippetCreationDate-->",
    "<!--ZippetFileNameNoExtension-->",
};
}

// Returns an empty string for an index outside the table, including the -1 a combo box reports
// when nothing is selected.
QString fileInfoToken(int item)
{
    if (item < 0 || item >= int(std::size(kFileInfoTokens)))
        return {};
    return QString::fromLatin1(kFileInfoTokens[item]);
}

EditTextWin::EditTextWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("EditTextWin"));
    setWindowTitle(QStringLiteral("Edit Text Window"));
    setModal(true);
    // run() keeps the window on the stack, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(571, 124);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    const ctl::Controls c = ctl::buildControls(this, kEditTextWinControls, int(std::size(kEditTextWinControls)));
    PushButton1 = c.get<QPushButton>(QStringLiteral("PushButton1"));
    PushButton2 = c.get<QPushButton>(QStringLiteral("PushButton2"));
    PopupMenu1 = c.get<QComboBox>(QStringLiteral("PopupMenu1"));
    InsertButton = c.get<QPushButton>(QStringLiteral("InsertButton"));
    exifpop = c.get<QComboBox>(QStringLiteral("exifpop"));
    EXIFinsertButton = c.get<QPushButton>(QStringLiteral("EXIFinsertButton"));
    exifText = c.get<QLabel>(QStringLiteral("exifText"));
    EditField1 = c.get<QLineEdit>(QStringLiteral("EditField1"));
    StaticText1 = c.get<QLabel>(QStringLiteral("StaticText1"));
    // QDialog otherwise makes its push buttons respond to Return, and pressing it while typing
    // would trigger one of them.
    for (QPushButton* b : { PushButton1, PushButton2, InsertButton, EXIFinsertButton }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The size is the one the table's positions were laid out for and equals the resize() above;
    // change both together.
    auto* anchors = new ctl::ControlAnchors(this, QSize(571, 124));
    for (const ctl::Row& row : kEditTextWinControls)
        anchors->anchor(c.byKey.value(ctl::key(row.name, row.index)), row.anchors);

    EditField1->setText(shoppingcart.tmpEditText);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertButton_Action(); });
    connect(EXIFinsertButton, &QPushButton::clicked, this, [this] { EXIFinsertButton_Action(); });
}

// Blocks until the dialog ends and returns no result. After a cancel tmpEditText holds what it
// held before, so the caller can read it in both cases.
void EditTextWin::run(QWidget* parent)
{
    EditTextWin window(parent);
    window.exec();
}

void EditTextWin::PushButton1_Action()
{
    // Stored before accept(), so the text is ready when exec() returns in run().
    shoppingcart.tmpEditText = EditField1->text();
    accept();
}

void EditTextWin::PushButton2_Action()
{
    reject();
}

void EditTextWin::InsertButton_Action()
{
    insertToken(fileInfoToken(PopupMenu1->currentIndex()));
}

void EditTextWin::EXIFinsertButton_Action()
{
    // Carries the visible text of the chosen entry, unlike the file tokens, which are looked up by
    // index.
    insertToken(QStringLiteral("<!--EXIF...") + exifpop->currentText() + QStringLiteral("-->"));
}

// Inserts at the cursor, or in front of a selection, whose text is kept and not replaced. With the
// cursor at 6 and the 21 characters of the image width token, the cursor ends at 27, ready for
// typing on.
void EditTextWin::insertToken(const QString& token)
{
    const QString text = EditField1->text();
    const int p = EditField1->hasSelectedText() ? EditField1->selectionStart() : EditField1->cursorPosition();
    EditField1->setText(text.left(p) + token + text.mid(p));
    EditField1->deselect();
    // Needed because setText() moves the cursor to the end of the line.
    EditField1->setCursorPosition(int(p + token.size()));
}

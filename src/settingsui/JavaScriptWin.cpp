/*
 * Edits the message shown on a right click and the switch for image protection, both kept in
 * prefs. The constructor builds the controls from a table, binds two of them to the settings and
 * loads them. Save does not store at once: it starts a short timer, and the timer's handler calls
 * save(), which leads to storeSettings. There the base class writes the fields, and line breaks
 * are then taken out of the message.
 */
#include "settingsui/JavaScriptWin.h"

#include "model/Prefs.h"
#include "settingsui/WindowParts.h"
#include "widgets/EditSelectAllField.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

using ctl::Font;
using ctl::Kind;

// Controls are looked up by name and index, so the label rows need not stand in index order; here
// they come as 1, 0, 2, 3.
const ctl::Row kControls[] = {
    { Kind::CheckBox, "ProtectBox", -1, "", 20, 14, 255, 20, "Use Javascript to Protect Full Size Images", Font::Small,
        0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 277, 14, 250, 20, "Will not protect on most Macintosh browsers", Font::Small,
        0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 0, "", 20, 44, 70, 34, "Right Click Message", Font::Small, 0, ctl::WordWrap, 0,
        nullptr },
    { Kind::EditText, "RightField", -1, "", 94, 42, 430, 46, "", Font::Small, 0, ctl::VScroll, 0, nullptr },
    { Kind::Label, "StaticTextx", 2, "", 20, 94, 504, 60,
        "This option will make it so that most users will not be able to right click to save an image.\n"
        "Note:   This is not a lock tight system, but one of the best. Does not work if javascript is turned off, on "
        "certain web browsers, and on certain platforms (such as Macintosh).",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    // The rectangle drawn around the check box, the field and the long text.
    { Kind::Line, "Line5", -1, "", 12, 8, 520, 1, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Line, "Line6", -1, "", 12, 158, 520, 1, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Line, "Line7", -1, "", 12, 8, 1, 151, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Line, "Line8", -1, "", 531, 8, 1, 151, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 12, 170, 69, 20, "Cancel", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 3, "", 86, 166, 370, 28,
        "Try to make your message short and with quotes, commas,and returns.", Font::Small, 0,
        ctl::WordWrap | ctl::Centred, 0, nullptr },
    { Kind::PushButton, "SaveButton", -1, "", 463, 170, 69, 20, "Save", Font::Small, 0, ctl::DefaultButton, 0,
        nullptr },
};

// The addresses point into the global prefs, so one table serves each window that is opened.
const settings::Binding kBindings[] = {
    { "RightField", &prefs.JSRightClickMsg, settings::Link::Text },
    { "ProtectBox", &prefs.JSProtect, settings::Link::Check },
};

// QPointer becomes null by itself when the window is deleted, so a closed window is never reached
// through a stale pointer.
QPointer<JavaScriptWin>& theWindow()
{
    static QPointer<JavaScriptWin> window;
    return window;
}

} // namespace

JavaScriptWin& JavaScriptWin::showWindow()
{
    return showOnly(theWindow(), [] { return new JavaScriptWin; });
}

// Null when no window exists, so callers must test the result.
JavaScriptWin* JavaScriptWin::ifOpen()
{
    return theWindow().data();
}

JavaScriptWin::JavaScriptWin()
    : SettingsWindow(QStringLiteral("JavaScriptWin"))
{
    // No close box: Save, Cancel and Ctrl+W leave it (a window-manager close is Cancel).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("JavaScript Options "), Sizing::Fixed, QSize(540, 202));
    const ctl::Controls controls = ctl::buildControls(this, kControls, int(std::size(kControls)));
    ProtectBox = qobject_cast<QCheckBox*>(controls.byKey.value(QStringLiteral("ProtectBox")));
    RightField = qobject_cast<EditSelectAllTextArea*>(controls.byKey.value(QStringLiteral("RightField")));
    CancelButton1 = qobject_cast<QPushButton*>(controls.byKey.value(QStringLiteral("CancelButton1")));
    SaveButton = qobject_cast<QPushButton*>(controls.byKey.value(QStringLiteral("SaveButton")));
    // The bound of 4 matches the labels 0 to 3 in the table; a new label needs both changed.
    for (int i = 0; i < 4; ++i)
        StaticTextx.insert(i, qobject_cast<QLabel*>(controls.byKey.value(ctl::key("StaticTextx", i))));
    // As a child of the window, the timer is deleted with it and cannot fire for a window that is
    // gone.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(700);

    // Binding must come before loading, or the two fields would not receive their stored values.
    installForm(controls).bind(kBindings);
    form().load();

    connect(CancelButton1, &QPushButton::clicked, this, &SettingsWindow::discard);
    connect(SaveButton, &QPushButton::clicked, this, &JavaScriptWin::SaveButton_Action);
    connect(Timer1, &QTimer::timeout, this, &JavaScriptWin::Timer1_Action);

    placeOverMainWindow(*this);
}

void JavaScriptWin::SaveButton_Action()
{
    // The window stays open and editable until the timer fires; what it shows then is stored.
    setWindowTitle(QStringLiteral("JavaScript Options .. Saving"));
    // Starting a running timer begins the wait again: clicks at 0 and 500 ms lead to one save, at
    // about 1200 ms.
    Timer1->start();
}

void JavaScriptWin::Timer1_Action()
{
    // The title is reset before saving, so it no longer says "Saving" if the window stays open.
    setWindowTitle(QStringLiteral("JavaScript Options"));
    save();
}

void JavaScriptWin::storeSettings()
{
    // The base call writes the field's text into prefs, so the clean-up has to follow it; done
    // earlier, it would be overwritten.
    SettingsWindow::storeSettings();
    // A message the user did not edit is left exactly as stored.
    if (form().changed(QStringLiteral("RightField"))) {
        // Breaks are removed, not replaced by blanks: "No", a line break and "copying" become
        // "Nocopying".
        prefs.JSRightClickMsg.remove(QLatin1Char('\r'));
        prefs.JSRightClickMsg.remove(QLatin1Char('\n'));
    }
}

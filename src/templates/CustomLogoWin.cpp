/*
 * Runs the one window in which a logo image and its link are chosen for the preferences. Choices
 * stay in the window until Save has checked them and decoded the picture; only then are picture,
 * path and link stored and the site properties preview updated. Save, Cancel, Escape and Ctrl+W
 * all lead to finish, which ends the dialog. The window deletes itself on closing, and
 * customLogoWin makes a new one at the next request.
 */
#include "templates/CustomLogoWin.h"

#include "model/Prefs.h"
#include "model/Resources.h"
#include "platform/PictureScaling.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowSeams.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// The constructor fetches these controls by name and, for the labels, by index 0 to 4, so renaming
// a row or adding a label needs a change there too.
const ctl::Row kCustomLogoWinControls[] = {
    { Kind::Label, "StaticTextx", 0, "", 8, 8, 388, 45,
        "To use a custom logo, just select the image that you want to use for your logo and enter the where you want "
        "your users to go to when they click on the logo",
        Font::Points, 12, ctl::WordWrap, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 8, 58, 276, 20, "Select the image to use for your custom logo:", Font::Points,
        12, 0, 0, nullptr },
    { Kind::Canvas, "Canvas1", -1, "", 286, 52, 34, 33, "", Font::System, 0, ctl::Hidden, 0, nullptr },
    { Kind::PushButton, "selectButton", -1, "", 327, 58, 69, 20, "Select", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 2, "", 8, 91, 85, 20, "Link Address:", Font::Points, 12, 0, 0, nullptr },
    { Kind::EditLine, "addressField", -1, "", 96, 90, 295, 22, "", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 3, "", 8, 115, 383, 15,
        "For example https://www.example.com/ or mailto:orders@example.com", Font::Points, 10, 0, 0, nullptr },
    { Kind::PushButton, "cancelbutton1", -1, "", 8, 138, 69, 20, "Cancel", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 4, "", 89, 138, 226, 26,
        "If you don't have quicktime installed then you can only use JPEG images", Font::Points, 10, ctl::WordWrap, 0,
        nullptr },
    { Kind::PushButton, "saveButton", -1, "", 322, 138, 69, 20, "Save", Font::Points, 12, ctl::DefaultButton, 0,
        nullptr },
};

// QPointer turns null by itself when the window is deleted, which is how customLogoWin knows that
// it needs a new one.
QPointer<CustomLogoWin>& instance()
{
    static QPointer<CustomLogoWin> window;
    return window;
}

} // namespace

CustomLogoWin::CustomLogoWin()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("CustomLogoWin"));
    setWindowTitle(QStringLiteral("Custom Logo Setup"));
    // Closing frees the window, so text typed but not saved is gone at the next opening, which
    // starts from the preferences again.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(404, 168);
    const ctl::Controls c = ctl::buildControls(this, kCustomLogoWinControls, int(std::size(kCustomLogoWinControls)));
    for (int i = 0; i < 5; ++i)
        StaticTextx[i] = c.get<QLabel>(ctl::key("StaticTextx", i));
    Canvas1 = c.get<ctl::CanvasControl>(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(MISCcheck());
    selectButton = c.get<QPushButton>(QStringLiteral("selectButton"));
    addressField = c.get<EditSelectAllField>(QStringLiteral("addressField"));
    cancelbutton1 = c.get<QPushButton>(QStringLiteral("cancelbutton1"));
    saveButton = c.get<QPushButton>(QStringLiteral("saveButton"));
    // Push buttons in a dialog are auto-default in Qt, so Enter could press Select or Cancel. With
    // that turned off, Enter goes to Save, the default button of the table.
    for (QPushButton* b : { selectButton, cancelbutton1 })
        b->setAutoDefault(false);
    connect(selectButton, &QPushButton::clicked, this, [this] { selectButton_Action(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveButton_Action(); });
    connect(cancelbutton1, &QPushButton::clicked, this, [this] { cancelbutton1_Action(); });

    // Event_Open: the stored logo and link.
    imageFile = prefs.CustomLogoPath.isEmpty() ? QString() : PathCodec::toNative(prefs.CustomLogoPath);
    if (!prefs.CustomLogoPath.isEmpty())
        Canvas1->show();
    addressField->setText(prefs.CustomLogoLink);
}

// Only remembers the file. The preferences stay untouched until Save, so Cancel has no selection
// to undo.
void CustomLogoWin::selectButton_Action()
{
    const QString path = fileChoosers().chooseOpenFile(QStringLiteral("Select a your custom logo image"), QString(),
        { QStringLiteral("Logo images (*.jpg *.jpeg *.jpe *.gif)") });
    // A cancelled chooser keeps the earlier choice.
    if (path.isEmpty())
        return;
    imageFile = path;
    Canvas1->show();
}

void CustomLogoWin::saveButton_Action()
{
    try {
        if (imageFile.isEmpty()) {
            notifier().message(QStringLiteral("please select your logo image"));
            return;
        }
        if (addressField->text().isEmpty()) {
            notifier().message(QStringLiteral("Please enter your logo link"));
            return;
        }
        // Decoded before anything is stored: a file that gives no picture leaves the window open
        // and the old settings in place.
        const QImage picture = PictureFile::probe(imageFile).decode();
        if (picture.isNull()) {
            notifier().message(QStringLiteral("please select your logo image"));
            return;
        }
        prefs.CustomLogoCanvas = picture;
        prefs.CustomLogoPath = Prefs::GetFullPath(QFileInfo(imageFile).absoluteFilePath());
        prefs.CustomLogoLink = addressField->text();
        // The 2 goes with a custom picture, as the 0 in cancelbutton1_Action goes with the
        // built-in badge.
        sitePropertiesLogoPreview(2, picture);
        // Reached only after a full save; each failed check above returns with the window still
        // open for another try.
        finish();
    } catch (...) {
        notifier().message(QStringLiteral("Error in CustomLogoWin SaveButton"));
    }
}

// Looks at the stored picture, not at the file selected here: an image that was picked but never
// saved does not count.
void CustomLogoWin::cancelbutton1_Action()
{
    // The site properties window may show "Custom" only with a picture to show.
    if (prefs.CustomLogoCanvas.isNull())
        sitePropertiesLogoPreview(0, QImage()); // the built-in badge
    finish();
}

void CustomLogoWin::finish()
{
    // Set before the dialog ends, because closing a visible QDialog can call the virtual reject
    // again. Without the flag that call would run Cancel, even after Save.
    m_finished = true;
    // Ends the dialog, also where a close by the window manager (which is Cancel) brought it here: a close() while
    // the window is being closed would do nothing, and the window would stay.
    QDialog::reject();
}

// The first Escape or window close is turned into Cancel, which calls finish; once finish has set
// the flag, a further call goes straight to the base class.
void CustomLogoWin::reject()
{
    // Escape, like Cancel, never leaves "Custom" chosen without a picture.
    if (m_finished)
        QDialog::reject();
    else
        cancelbutton1_Action();
}

void CustomLogoWin::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not passed on. By default Qt reports the Command key as ControlModifier on
    // macOS, so the shortcut is Command+W there.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        cancelbutton1_Action();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Made on first use and again once a closed window is gone. Do not keep the reference: it dangles
// after the window has been closed and deleted.
CustomLogoWin& customLogoWin()
{
    if (!instance())
        instance() = new CustomLogoWin;
    return *instance();
}

void showCustomLogoWin()
{
    // A window already open is reused, with what was typed in it, and brought to the front.
    CustomLogoWin& window = customLogoWin();
    window.show();
    window.raise();
}

/*
 * Builds and runs the modal About box, of which aboutWin keeps one at a time. The constructor
 * fixes the size, creates the controls and only then fills in the texts, the logo and the
 * position, since those steps use the control pointers and the size. The Close button, a mouse
 * press and Escape all end in CloseButton1_Action, so the main window comes forward in each case.
 * The two product buttons open a web page and leave the box open.
 */
#include "shell/AboutWin.h"

#include "model/AppModule.h"
#include "model/MakerSite.h"
#include "model/Resources.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "widgets/WindowSeams.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <exception>

namespace {
QFont smallSystemFont(const QWidget& w)
{
    QFont font = w.font();
    // One point smaller, so 9 becomes 8; sizes of 2 points or less stay as they are.
    font.setPointSizeF(font.pointSizeF() > 2 ? font.pointSizeF() - 1 : font.pointSizeF());
    return font;
}

// Gives back the control with its own type, so that making, naming and placing it fit in one
// assignment. The parent given to its constructor owns it.
template <class Control> Control* place(Control* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}
}

AboutWin& aboutWin()
{
    // The box deletes itself on closing; the QPointer then turns null and the next call makes a
    // new box.
    static QPointer<AboutWin> box;
    if (!box)
        box = new AboutWin;
    return *box;
}

AboutWin::AboutWin()
{
    setObjectName(QStringLiteral("AboutWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the minimize
    // button are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(595, 320);
    CreateControls();
    VersionText_Open();
    Event_Open();
}

void AboutWin::CreateControls()
{
    StaticText2 = place(new QLabel(this), "StaticText2", 13, 33, 418, 67);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2->setFont(smallSystemFont(*this));
    Canvas1 = place(new QLabel(this), "Canvas1", 442, 4, 128, 128);
    CloseButton1 = place(new QPushButton(QStringLiteral("Close"), this), "CloseButton1", 111, 284, 75, 20);
    // A push button in a dialog is auto-default unless told otherwise, and Return would then press
    // it; the other two buttons turn this off as well.
    CloseButton1->setAutoDefault(false);
    StaticText3 = place(new QLabel(this), "StaticText3", 13, 4, 427, 20);
    VersionText = place(new QLabel(this), "VersionText", 266, 288, 127, 14);
    VersionText->setFont(smallSystemFont(*this));
    GroupBox1 = place(new QGroupBox(QStringLiteral("Also From KVR Design"), this), "GroupBox1", 13, 165, 557, 107);
    // The group's controls are placed in the group, at their window positions less the group's corner.
    StaticText1 = place(new QLabel(QStringLiteral("Inkveil - Protect your images by watermarking them"), GroupBox1),
        "StaticText1", 20 - 13, 195 - 165, 395, 25);
    // In the group this is 416, 31, which is 429, 196 in the window.
    ZNTButton
        = place(new QPushButton(QStringLiteral("View Website"), GroupBox1), "ZNTButton", 429 - 13, 196 - 165, 130, 20);
    ZNTButton->setAutoDefault(false);
    StaticText4 = place(new QLabel(QStringLiteral("Zippet Web Albums - Create custom web photo albums"), GroupBox1),
        "StaticText4", 20 - 13, 229 - 165, 395, 25);
    BRXButton
        = place(new QPushButton(QStringLiteral("View Website"), GroupBox1), "BRXButton", 429 - 13, 230 - 165, 130, 20);
    BRXButton->setAutoDefault(false);

    connect(CloseButton1, &QPushButton::clicked, this, &AboutWin::CloseButton1_Action);
    connect(ZNTButton, &QPushButton::clicked, this, &AboutWin::ZNTButton_Action);
    connect(BRXButton, &QPushButton::clicked, this, &AboutWin::BRXButton_Action);
}

void AboutWin::VersionText_Open()
{
    // Read once per box; Application::Event_Open sets the version before it shows the main window.
    VersionText->setText(QStringLiteral("Version ") + App.CurrentVersionKVR);
}

void AboutWin::Event_Open()
{
    // A failure skips the steps after it: if the logo throws, the texts and title are already set,
    // but the box is not moved. The constructor still finishes.
    try {
        StaticText3->setText(
            QStringLiteral("Kestrix Tarvel") + QString(48, QLatin1Char(' ')) + QStringLiteral("By KVR Design"));
        // Two line ends: the second paragraph stands after one empty line. A label breaks lines at line feeds.
        StaticText2->setText(QStringLiteral("     Kestrix Tarvel allows you to create eCommerce sites with ease")
            + QStringLiteral("\n\n") + QStringLiteral("See the read me for all other many options."));
        setWindowTitle(QStringLiteral("About Kestrix Tarvel"));
        Canvas1->setPixmap(QPixmap::fromImage(EditionLogo()));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(placedAt(screen->geometry(), size()));
    } catch (const std::exception&) {
        notifier().message(QStringLiteral("Error in AboutOpen"));
    }
}

QPoint AboutWin::placedAt(const QRect& screen, const QSize& window)
{
    // On a 1920 x 1080 screen at 0, 0 a 595 x 320 box goes to 960 - 297 = 663 and 540 - 160 - 50 =
    // 330. Adding topLeft keeps the box on a screen that does not start at 0, 0.
    return screen.topLeft()
        + QPoint(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2 - 50);
}

void AboutWin::CloseButton1_Action()
{
    showMainWindow();
    // Closing comes last, because it leads to the deletion of the box.
    close();
}

void AboutWin::mousePressEvent(QMouseEvent* event)
{
    // The mouse button is not checked. Plain labels pass on presses they do not use, so a click on
    // the text or the logo closes the box too.
    event->accept();
    CloseButton1_Action();
}

void AboutWin::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the box as Close does, main window to the front included.
    if (event->key() == Qt::Key_Escape && !event->modifiers()) {
        event->accept();
        CloseButton1_Action();
        return;
    }
    // Other keys, and Escape with a modifier, get the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

void AboutWin::ZNTButton_Action()
{
    launchOrTell(QUrl(makerPage(QStringLiteral("inkveil.html"))));
}

void AboutWin::BRXButton_Action()
{
    launchOrTell(QUrl(makerPage(QStringLiteral("zippet.html"))));
}

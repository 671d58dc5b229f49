/*
 * Shows a five-page guide whose wording and buttons come from one table, kSteps. The number in the
 * CurrentStep label is the state: the arrow buttons read it through step(), write the new number
 * back and call StepChange(), which fills the labels and shows the buttons for that page. The
 * heading is painted by hand, from HeadingText, in a small widget that passes its paint event back
 * to the assistant. The action button opens the add-products window or the output-folder chooser,
 * reached through addText() and MainWindowLink.
 */
#include "mainwindow/Assistant.h"

#include "mainwindow/AddText.h"
#include "mainwindow/MainWindowLink.h"
#include "model/Resources.h"
#include "platform/FrameworkText.h"
#include "widgets/WindowKeys.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The band along the top; its painting belongs to the assistant.
class HeadingBand : public QWidget {
public:
    // The owner is kept as a plain pointer; the assistant is also the parent, so it outlives the
    // band's painting.
    HeadingBand(Assistant* owner, QWidget* parent)
        : QWidget(parent)
        , m_owner(owner)
    {
    }

protected:
    // The painter is opened here because a widget may be painted on just within its own paint
    // event.
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        m_owner->windowheading_Paint(g);
    }

private:
    Assistant* m_owner;
};

// Text and buttons of one page. The strings are UTF-8 and are converted when the page is shown.
struct Step {
    const char* heading;
    const char* question;
    const char* explanation;
    const char* prompt;
    const char* actionCaption; // nullptr: no action button
    // Shows the Finish button on this page.
    bool finish;
};

// Step n is row n - 1. Adding, removing or moving a row also means changing NumberOfSteps in
// forwardButton_Open() and the step numbers tested in PushButton1_Action(), which are written out
// separately.
const Step kSteps[] = {
    { "First Step - Adding Products", "The first step to creating a Shoplet is to Add your products.",
        " This is accomplished by clicking the add products and then adding your products. To include the image name "
        "in the description, check the box at the bottom labeled file name in description.",
        "Click here to add products", "Open add products", false },
    { "Step Two - Give all of the products costs", "Now we need to give all of your products costs",
        " Just enter the cost in the correct field for each product on the description tab. Use the Navigation bar to "
        "cycle through the images (or you can double click on products to skip around).",
        "", nullptr, false },
    { "Step Three - Select an output folder", "Select an output folder ",
        "Select an output folder (this is where the Shoplet will be stored and also the folder that you need to upload "
        "to your web server).",
        "Click here to select an output folder", "Select output folder", false },
    { "Step Four - Select any other options", "Select any other options.",
        " You can format the html and the cart (click \"HTML Options\" in the toolbar). You can set the shipping "
        "options (click \"Shipping\" in the toolbar). In \"HTML Options\" you can also select how your Shoplet will "
        "be processed (ASP, PHP, PayPal) and configure those options.",
        "", nullptr, false },
    { "Step Five - Click the Create Button", "Click the Create Button to make your Shoplet.",
        "Kestrix Tarvel will then make all the images, html files and show you a preview of the Shoplet.", "", nullptr,
        true },
};

// Holds the one assistant; the pointer becomes null by itself when the window is deleted.
QPointer<Assistant>& openWindow()
{
    static QPointer<Assistant> window;
    return window;
}

// The style hint makes Qt choose another sans serif font where Geneva is not installed. The size
// is in pixels, so the text fits the fixed layout whatever the screen resolution.
QFont geneva(int size, bool bold = false)
{
    QFont f(QStringLiteral("Geneva"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// Black is set explicitly because the window is painted white; the text colour of a dark desktop
// theme would be unreadable on it.
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QFont& font)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

// A null image gives a blank button, used as the frame behind the step number. The 15 pixel icon
// leaves a margin of 2 on each side of a 19 pixel button.
QToolButton* bevel(QWidget* parent, const char* name, const QRect& geometry, const QImage& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    if (!icon.isNull()) {
        b->setIcon(QIcon(QPixmap::fromImage(icon)));
        b->setIconSize(QSize(15, 15));
    }
    return b;
}

} // namespace

// A window of the main window: it stays in front of it while the user works there, as its steps ask. The window
// manager keeps it there only for a window it is told is transient for the main window, which a dialog's type tells.
Assistant::Assistant()
    : QWidget(mainWindowLink().window ? mainWindowLink().window() : nullptr)
{
    setObjectName(QStringLiteral("Assistant"));
    setWindowTitle(QStringLiteral("Setup Assistant"));
    // The Dialog flag makes this a window of its own; a plain QWidget with a parent would be drawn
    // inside the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(400, 316);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QFont system10 = font();
    system10.setPixelSize(10);

    // Both buttons start hidden; StepChange() shows the ones a step needs.
    PushButton1 = new QPushButton(QStringLiteral("Open"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(272, 240, 115, 20);
    PushButton1->setFont(system10);
    PushButton1->hide();
    PushButton2 = new QPushButton(QStringLiteral("Finish"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(325, 262, 69, 20);
    PushButton2->setFont(system10);
    PushButton2->setDefault(true);
    PushButton2->hide();

    windowheading = new HeadingBand(this, this);
    windowheading->setObjectName(QStringLiteral("windowheading"));
    windowheading->setGeometry(0, 0, 400, 28);
    windowheading->setFocusPolicy(Qt::NoFocus);
    windowheading_Open();

    Placard1 = new QFrame(this);
    Placard1->setObjectName(QStringLiteral("Placard1"));
    Placard1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // One pixel larger than the window at the left, right and bottom, so that just the top edge of
    // the raised frame is seen.
    Placard1->setGeometry(-1, 289, 402, 28);

    IconCanvas = new QLabel(this);
    IconCanvas->setObjectName(QStringLiteral("IconCanvas"));
    // Covers y 8 to 39 while the band ends at 27, so the icon overlaps it. It must be created
    // after the band, as later siblings are stacked above earlier ones.
    IconCanvas->setGeometry(350, 8, 32, 32);
    IconCanvas->setFocusPolicy(Qt::NoFocus);
    IconCanvas->setPixmap(QPixmap::fromImage(assit()));

    // A disabled button that serves as the frame of the step number. The label comes after it in
    // order to lie on top.
    BevelButton2 = bevel(this, "BevelButton2", QRect(356, 293, 19, 19), QImage());
    BevelButton2->setEnabled(false);
    CurrentStep = label(this, "CurrentStep", QRect(357, 294, 18, 18), geneva(10, true));
    CurrentStep->setAlignment(Qt::AlignCenter);
    // This text is the state that step() reads, so it has to be a number from the start and match
    // the page Event_Open() shows.
    CurrentStep->setText(QStringLiteral("1"));
    instructionText = label(this, "instructionText", QRect(25, 272, 175, 16), geneva(10));
    instructionText->setText(QStringLiteral("Click the right arrow to continue."));
    QuestionText = label(this, "QuestionText", QRect(25, 41, 310, 16), geneva(10));
    StaticText1 = label(this, "StaticText1", QRect(25, 74, 331, 131), geneva(10));
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Narrower than its prompt area so that it ends before the action button it names.
    StaticText2 = label(this, "StaticText2", QRect(25, 240, 245, 22), system10);
    forwardButton = bevel(this, "forwardButton", QRect(375, 293, 19, 19), rightAssit());
    forwardButton_Open();
    backButton = bevel(this, "backButton", QRect(337, 293, 19, 19), leftAssit());
    backButton->setEnabled(false);

    connect(forwardButton, &QToolButton::clicked, this, &Assistant::forwardButton_Action);
    connect(backButton, &QToolButton::clicked, this, &Assistant::backButton_Action);
    connect(PushButton1, &QPushButton::clicked, this, &Assistant::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &Assistant::PushButton2_Action);
    // The assistant has no Cancel: Escape leaves it as its close box does.
    leaveOnEscape(*this, [this] { close(); });

    // Comes last, because StepChange() writes to the labels and buttons created above.
    Event_Open();
}

void Assistant::windowheading_Open()
{
    HeadingText = QStringLiteral("Setup First Step.");
}

// Sets the limit used by both arrow buttons; it has to equal the number of rows in kSteps.
void Assistant::forwardButton_Open()
{
    NumberOfSteps = 5;
}

// Shows the first page and places the window 400 to the right of and 50 below the main window's
// corner. Without a main window the position is left to the system.
void Assistant::Event_Open()
{
    StepChange(1);
    if (mainWindowLink().window) {
        if (const QWidget* main = mainWindowLink().window())
            move(main->x() + 400, main->y() + 50);
    }
}

// Parses the visible label, so there is no second counter that could drift from what the user
// sees.
int Assistant::step() const
{
    return fw::valInt(CurrentStep->text());
}

// Fills the window for a step from 1 to 5 but does not change CurrentStep, which the caller sets
// first. Step 3, for example, reads kSteps[2]: it has a caption, so the action button appears, and
// Finish stays hidden.
void Assistant::StepChange(int step)
{
    // Hidden before the range test, so an invalid step leaves the old texts but no buttons.
    PushButton1->hide();
    PushButton2->hide();
    if (step < 1 || step > int(std::size(kSteps)))
        return;
    const Step& s = kSteps[step - 1];
    QuestionText->setText(QString::fromUtf8(s.question));
    StaticText1->setText(QString::fromUtf8(s.explanation));
    StaticText2->setText(QString::fromUtf8(s.prompt));
    if (s.actionCaption) {
        PushButton1->setText(QString::fromUtf8(s.actionCaption));
        PushButton1->show();
    }
    if (s.finish)
        PushButton2->show();
    HeadingText = QString::fromUtf8(s.heading);
    drawText();
}

// Asks Qt for a repaint; the new heading is drawn when the paint event reaches
// windowheading_Paint().
void Assistant::drawText()
{
    windowheading->update();
}

// Draws the band as a raised bar: light top and left edges, darker bottom and right ones. The
// order of the lines counts, since they overlap: at the size of 400 by 28 the row y = 27 is first
// drawn in violet and then covered by grey.
void Assistant::windowheading_Paint(QPainter& g)
{
    const int W = windowheading->width();
    const int H = windowheading->height();
    g.fillRect(0, 0, W, H, QColor(204, 204, 255));
    g.setPen(QColor(153, 153, 255));
    g.drawLine(1, H - 2, W, H - 2);
    g.drawLine(1, H - 1, W - 1, H - 1);
    g.drawLine(W - 1, 0, W - 1, H - 1);
    g.setPen(Qt::white);
    g.drawLine(0, 0, 0, H - 2);
    g.drawLine(0, 0, W - 1, 0);
    g.setPen(QColor(119, 119, 119));
    g.drawLine(0, H - 1, W, H - 1);
    // The heading: its area erased, then the text in black on one line.
    g.fillRect(24, 9, 300, 15, QColor(204, 204, 255));
    g.setPen(Qt::black);
    g.setFont(geneva(10, true));
    // The y value is the baseline of the text, not its top; 18 puts the letters inside the erased
    // area, which spans y 9 to 23.
    g.drawText(25, 18, HeadingText);
}

// Moves on one step. From 4 it goes to 5, where the arrow is disabled and the hint points to the
// Finish button; from 1 it goes to 2, where the back arrow becomes usable.
void Assistant::forwardButton_Action()
{
    int s = step();
    if (s < NumberOfSteps) {
        ++s;
        CurrentStep->setText(QString::number(s));
    }
    if (s == NumberOfSteps) {
        forwardButton->setEnabled(false);
        instructionText->setText(QStringLiteral("Click the finish button to continue."));
    }
    if (s > 1)
        backButton->setEnabled(true);
    StepChange(s);
}

// The reverse of forwardButton_Action(). From 5 it goes to 4, which enables the forward arrow
// again and replaces the Finish hint; from 2 it goes to 1, where the back arrow is disabled.
void Assistant::backButton_Action()
{
    int s = step();
    if (s > 1) {
        --s;
        CurrentStep->setText(QString::number(s));
    }
    if (CurrentStep->text() == QLatin1String("1"))
        backButton->setEnabled(false);
    if (s < NumberOfSteps) {
        forwardButton->setEnabled(true);
        if (instructionText->text() != QLatin1String("Click right arrow to continue."))
            instructionText->setText(QStringLiteral("Click right arrow to continue."));
    }
    StepChange(s);
}

// Acts by step number, so these numbers must belong to the rows of kSteps that have an action
// caption. Other steps do nothing here, as their button is hidden.
void Assistant::PushButton1_Action()
{
    const QString s = CurrentStep->text();
    if (s == QLatin1String("1")) {
        // Gives the open window or a new hidden one, so all three calls are needed: show a new
        // one, bring an old one forward and give it the keyboard.
        AddText& add = addText();
        add.show();
        add.raise();
        add.activateWindow();
    } else if (s == QLatin1String("3")) {
        if (mainWindowLink().selectOutputFolder)
            mainWindowLink().selectOutputFolder();
        // The chooser hands the focus back to the main window; the next step is read here.
        raise();
        activateWindow();
    }
}

// Closing merely schedules the deletion, so the button whose click is being handled survives this
// call.
void Assistant::PushButton2_Action()
{
    assistant().close();
}

// Closes on Ctrl+W, which Qt maps to Command+W on macOS. The result is false in either case, and
// keyPressEvent() goes on without looking at it.
bool Assistant::Event_KeyDown(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W)
        close();
    return false;
}

// Return is handled by hand because Qt gives default buttons their key handling in QDialog, and
// this window is a plain QWidget. The visibility test limits it to the last step.
void Assistant::keyPressEvent(QKeyEvent* event)
{
    Event_KeyDown(event);
    // Finish is the window's default button: Return and Enter press it while it is shown.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->modifiers()
        && PushButton2->isVisible() && PushButton2->isEnabled()) {
        PushButton2->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Set at once, since the object lives on until the event loop deletes it; assistant() would
// otherwise return a window that is about to go.
void Assistant::closeEvent(QCloseEvent* event)
{
    m_closed = true;
    QWidget::closeEvent(event);
}

// Replaces a missing or closed assistant. The old window is not deleted here, as it deletes itself
// after closing. The returned reference holds until the window is closed or its parent is
// destroyed.
Assistant& assistant()
{
    QPointer<Assistant>& window = openWindow();
    if (!window || window->isClosed())
        window = new Assistant;
    return *window;
}

void showAssistant()
{
    Assistant& a = assistant();
    a.show();
    a.raise();
    a.activateWindow();
}

// Asks the pointer directly instead of calling assistant(), which would create a window just to
// answer. A minimized assistant still counts as shown, as Qt treats it as visible.
bool assistantIsShown()
{
    const QPointer<Assistant>& window = openWindow();
    return window && !window->isClosed() && window->isVisible();
}

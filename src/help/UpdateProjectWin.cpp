/*
 * Builds the update window from a control table, posts the running version to the maker's page and
 * turns the reply into labels, change texts and enabled buttons. PushButton1_Action sends the
 * form; the reply is handled later in its callback, which stores the body in UpdateData before
 * ParseUpdateData reads it. Parsing fills offer, and the Download and Go handlers take their
 * addresses from there through openOffered, which decides what may reach the browser. The window
 * deletes itself on close, so callers fetch it through updateProjectWin() instead of keeping a
 * pointer.
 */
#include "help/UpdateProjectWin.h"

#include "model/AppModule.h"
#include "model/MakerSite.h"
#include "platform/FormPoster.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "widgets/ControlTable.h"
#include "widgets/WindowPlacement.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QUrl>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// Controls on a page are given in window coordinates; the page's own origin lies at kPageOrigin in the window.
const QPoint kPageOrigin(20, 65);

// The constructor looks each control up by the name given here, so a renamed row needs the same
// change there. "TabPanel1.0" and "TabPanel1.1" put a control on the release or the beta page; an
// empty parent puts it on the window itself.
const ctl::Row kUpdateProjectWinControls[] = {
    { Kind::Tabs, "TabPanel1", -1, "", 20, 39, 511, 237, "Release Version;Beta Version", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::Label, "StaticText1", -1, "TabPanel1.0", 25, 100, 200, 20, "Current Downloadable Version:", Font::Points,
        12, 0, 0, nullptr },
    { Kind::PushButton, "PushButton1", -1, "TabPanel1.0", 270, 238, 140, 20, "Check for updates", Font::Points, 12, 0,
        0, nullptr },
    { Kind::Label, "VersionText", -1, "TabPanel1.0", 236, 100, 150, 20, "NA", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticText3", -1, "TabPanel1.0", 25, 120, 100, 20, "Changes:", Font::Points, 12, 0, 0, nullptr },
    { Kind::Custom, "ChangeField", -1, "TabPanel1.0", 30, 145, 481, 72, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::PushButton, "DownloadButton", -1, "TabPanel1.0", 430, 238, 81, 20, "Download", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::PushButton, "GoButton", -1, "TabPanel1.0", 30, 238, 126, 20, "Go To Website", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::Label, "StaticText4", -1, "", 20, 5, 526, 31,
        "The first step is to click the check for updates button. Then if there is an update you can download it.",
        Font::Points, 12, ctl::WordWrap, 0, nullptr },
    { Kind::Label, "StaticText2", -1, "TabPanel1.1", 25, 84, 210, 20, "Current Downloadable Version:", Font::Points, 12,
        0, 0, nullptr },
    { Kind::Label, "bVersionText", -1, "TabPanel1.1", 236, 84, 150, 20, "NA", Font::Points, 12, 0, 0, nullptr },
    { Kind::Label, "StaticText6", -1, "TabPanel1.1", 25, 110, 100, 20, "Changes:", Font::Points, 12, 0, 0, nullptr },
    { Kind::Custom, "bChangeField", -1, "TabPanel1.1", 30, 145, 481, 72, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::PushButton, "bDownloadButton", -1, "TabPanel1.1", 430, 238, 81, 20, "Download", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::PushButton, "bGoButton", -1, "TabPanel1.1", 30, 238, 126, 20, "Go To Website", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::Label, "StaticText5", -1, "TabPanel1.0", 26, 76, 200, 20, "Current Loaded Version:", Font::Points, 12, 0, 0,
        nullptr },
    { Kind::Label, "CurrentVersionText", -1, "TabPanel1.0", 237, 76, 150, 20, "NA", Font::Points, 12, 0, 0, nullptr },
};

// A dialog of the main window (it opens over it, from the Help menu or the start-up prompt), with a close box and a
// minimise box.
constexpr Qt::WindowFlags kUpdateWindowFlags
    = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;

// Holds the one window as a QPointer, which turns null by itself when the closed window is
// deleted. That null is what tells updateProjectWin() to make a new one.
QPointer<UpdateProjectWin>& instance()
{
    static QPointer<UpdateProjectWin> window;
    return window;
}

} // namespace

QString UpdateProjectWin::updatePage()
{
    return makerPage(QStringLiteral("ver/update.php"));
}

UpdateProjectWin::UpdateProjectWin()
    : QWidget(programMainWindow(), kUpdateWindowFlags)
    , m_poster(new FormPoster(this))
{
    setObjectName(QStringLiteral("UpdateProjectWin"));
    setWindowTitle(QStringLiteral("Check for updates"));
    // Closing destroys the object, and with it UpdateData, offer and the state of the buttons; the
    // next window starts with nothing offered.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(554, 295);

    // The callback supplies the widgets for the two Custom rows, ChangeField and bChangeField. Tab
    // moves the focus on instead of typing a tab into the text.
    const ctl::Controls c = ctl::buildControls(this, kUpdateProjectWinControls,
        int(std::size(kUpdateProjectWinControls)), [](const ctl::Row&, QWidget* parent) -> QWidget* {
            auto* field = new QPlainTextEdit(parent);
            field->setTabChangesFocus(true);
            field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return field;
        });
    // Turns window coordinates into page coordinates for the controls that have a parent:
    // PushButton1 at (270, 238) moves to (250, 173) on its page. TabPanel1 and StaticText4 have no
    // parent and keep their places.
    for (const ctl::Row& row : kUpdateProjectWinControls) {
        if (qstrlen(row.parent) > 0)
            c.byKey.value(ctl::key(row.name, row.index))->move(QPoint(row.left, row.top) - kPageOrigin);
    }
    TabPanel1 = c.get<QTabWidget>(QStringLiteral("TabPanel1"));
    StaticText1 = c.get<QLabel>(QStringLiteral("StaticText1"));
    PushButton1 = c.get<QPushButton>(QStringLiteral("PushButton1"));
    VersionText = c.get<QLabel>(QStringLiteral("VersionText"));
    StaticText3 = c.get<QLabel>(QStringLiteral("StaticText3"));
    ChangeField = c.get<QPlainTextEdit>(QStringLiteral("ChangeField"));
    DownloadButton = c.get<QPushButton>(QStringLiteral("DownloadButton"));
    GoButton = c.get<QPushButton>(QStringLiteral("GoButton"));
    StaticText4 = c.get<QLabel>(QStringLiteral("StaticText4"));
    StaticText2 = c.get<QLabel>(QStringLiteral("StaticText2"));
    bVersionText = c.get<QLabel>(QStringLiteral("bVersionText"));
    StaticText6 = c.get<QLabel>(QStringLiteral("StaticText6"));
    bChangeField = c.get<QPlainTextEdit>(QStringLiteral("bChangeField"));
    bDownloadButton = c.get<QPushButton>(QStringLiteral("bDownloadButton"));
    bGoButton = c.get<QPushButton>(QStringLiteral("bGoButton"));
    StaticText5 = c.get<QLabel>(QStringLiteral("StaticText5"));
    CurrentVersionText = c.get<QLabel>(QStringLiteral("CurrentVersionText"));

    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both Download buttons wait for ParseUpdateData to find a newer version. The Go buttons stay
    // enabled, so they can be pressed before an offer has arrived.
    DownloadButton->setEnabled(false);
    bDownloadButton->setEnabled(false);
    for (QPushButton* b : { PushButton1, DownloadButton, GoButton, bDownloadButton, bGoButton })
        b->setAutoDefault(false);
    CurrentVersionText->setText(App.CurrentVersionKVR);

    // The handlers are plain methods, so the lambdas connect them; `this` as context object ends
    // the connections together with the window.
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(DownloadButton, &QPushButton::clicked, this, [this] { DownloadButton_Action(); });
    connect(GoButton, &QPushButton::clicked, this, [this] { GoButton_Action(); });
    connect(bDownloadButton, &QPushButton::clicked, this, [this] { bDownloadButton_Action(); });
    connect(bGoButton, &QPushButton::clicked, this, [this] { bGoButton_Action(); });
}

// Nothing to free by hand: the poster and the controls are children of the window, and Qt deletes
// them with it.
UpdateProjectWin::~UpdateProjectWin() = default;

// Sends the form and leaves the result to the callback. A press during a running check returns
// without a message, because the busy test stands before the post.
void UpdateProjectWin::PushButton1_Action()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const FormPoster::Fields fields {
        { QStringLiteral("sProNum"), QStringLiteral("4") },
        { QStringLiteral("sUTime"),
            locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
                + locale.toString(now.time(), QLocale::LongFormat) },
        { QStringLiteral("sUMs1"), QSysInfo::prettyProductName() },
        { QStringLiteral("sUMs2"), App.CurrentVersionKVR },
        { QStringLiteral("sUMs3"), QStringLiteral("empty") },
    };
    // A check under way is left to finish: one request at a time.
    if (m_poster->busy())
        return;
    // The return value tells only whether the request was started. Failures after that arrive as
    // an Outcome in the callback, so exactly one of the callback's branches deals with each result
    // it is given.
    const bool started = m_poster->post(QUrl(updatePage()), fields, [this](const FormPoster::Result& result) {
        using Outcome = FormPoster::Result::Outcome;
        switch (result.outcome) {
        case Outcome::Answered:
            // The body is taken as UTF-8 and stored first, because ParseUpdateData has no argument
            // and reads UpdateData.
            UpdateData = QString::fromUtf8(result.body);
            ParseUpdateData();
            break;
        case Outcome::HttpError:
            notifier().message(QStringLiteral("The update server answered with an error (%1). Please try again later")
                                   .arg(result.status));
            break;
        case Outcome::TimedOut:
            notifier().message(QStringLiteral("The update server did not answer in time. Please try again later"));
            break;
        // Both outcomes get the same message, so the user can't tell a refused request from a
        // missing connection.
        case Outcome::NoConnection:
        case Outcome::Refused:
            notifier().message(
                QStringLiteral("Unable to connect to the internet. Please connect to the internet first"));
            break;
        }
    });
    if (!started)
        notifier().message(
            QStringLiteral("The update page's address is not a secure (https) address: ") + updatePage());
}

// Shows what UpdateData offers on both pages, then compares each version with the running one. It
// can be called again for a new reply: offer and the four texts are replaced each time.
void UpdateProjectWin::ParseUpdateData()
{
    offer = UpdateOffer::parse(UpdateData);
    VersionText->setText(offer.VersionData);
    ChangeField->setPlainText(offer.ChangesData);
    bVersionText->setText(offer.bVersionData);
    bChangeField->setPlainText(offer.bChangesData);
    // A reply without a release version ends here: its texts are shown, but no version is
    // compared, no button is enabled and no message appears, even if it names a beta.
    if (offer.VersionData.isEmpty())
        return;
    // Both findings go into one message. With a newer release and a newer beta it reads "A new
    // released version is available", a line break, then "and A new beta version is available";
    // with neither it stays empty and nothing is shown.
    QString message;
    if (offer.releaseIsNewer(App.CurrentVersionKVR)) {
        DownloadButton->setEnabled(true);
        message = QStringLiteral("A new released version is available");
    }
    if (offer.betaIsNewer(App.CurrentVersionKVR)) {
        bDownloadButton->setEnabled(true);
        if (!message.isEmpty())
            message += App.KCr + QStringLiteral("and ");
        message += QStringLiteral("A new beta version is available");
    }
    if (!message.isEmpty())
        notifier().message(message);
}

// The single gate between addresses from the server's reply and the browser; the four button
// handlers all pass through it.
void UpdateProjectWin::openOffered(const QString& address)
{
    // Pressing Go while the offer holds no address does nothing, without a message.
    if (address.isEmpty())
        return;
    // The host must equal makerHost() as a whole, apart from letter case, so a subdomain of it is
    // refused, and so is plain http. The separate test for an empty host matters if makerHost()
    // were empty too, since two empty hosts would compare equal.
    const QUrl url(address);
    // The program never downloads or runs a file itself: the browser opens the maker's own pages, nothing else.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().compare(makerHost(), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        notifier().message(
            QStringLiteral("This address is not on the maker's web site, so it was not opened: ") + address);
        return;
    }
    launchOrTell(url);
}

void UpdateProjectWin::DownloadButton_Action()
{
    openOffered(offer.DownloadURL);
}

void UpdateProjectWin::GoButton_Action()
{
    openOffered(offer.httpURL);
}

void UpdateProjectWin::bDownloadButton_Action()
{
    openOffered(offer.bDownloadURL);
}

void UpdateProjectWin::bGoButton_Action()
{
    openOffered(offer.bhttpURL);
}

// Control need only be among the modifiers, so Ctrl+Shift+W closes as well, while Escape must come
// without a modifier. Other keys go on to QWidget.
void UpdateProjectWin::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+W and Escape close the window.
    if (((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W)
        || (event->key() == Qt::Key_Escape && !event->modifiers())) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returns the open window or makes one, without showing it. The reference holds only until the
// window is closed, so fetch it again instead of storing it.
UpdateProjectWin& updateProjectWin()
{
    // Placed only when new, so a window the user has moved keeps its position on the next request.
    if (!instance()) {
        instance() = new UpdateProjectWin;
        placeOverMainWindow(*instance());
    }
    belongToMainWindow(*instance());
    return *instance();
}

bool updateProjectWinOpen()
{
    return !instance().isNull();
}

// A click() on the button takes the same path as the user's own press. If a check is already
// running, the window only comes to the front and that check goes on.
void showUpdateWindowAndCheck()
{
    UpdateProjectWin& window = updateProjectWin();
    window.show();
    window.raise();
    window.PushButton1->click();
}

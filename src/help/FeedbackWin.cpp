/*
 * Collects the user's feedback in a form and posts it to the maker's page. showFeedbackWindow
 * makes or finds the single window and preselects the kind; Submit checks that an e-mail address
 * is there and hands the fields to the FormPoster, and the handler passed along reports the
 * outcome later. Submit is disabled from a started post until that handler runs. Closing deletes
 * the window with its text and its poster, so only an open form keeps what was typed.
 */
#include "help/FeedbackWin.h"

#include "model/AppModule.h"
#include "model/MakerSite.h"
#include "platform/FormPoster.h"
#include "platform/Notifier.h"
#include "widgets/ControlTable.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// The names must match the strings by which the constructor fetches the controls. The order of
// TypePop's entries counts too: PushButton2_Action looks the index up in kTypes, and
// showFeedbackWindow sets it from FeedbackKind.
const ctl::Row kFeedbackWinControls[] = {
    { Kind::Label, "StaticText1", -1, "", 15, 48, 100, 20, "Name", Font::Small, 0, 0, 0, nullptr },
    { Kind::PlainLine, "nameField", -1, "", 127, 48, 300, 22, "", Font::Points, 10, 0, 0, nullptr },
    { Kind::Label, "StaticText2", -1, "", 15, 85, 110, 20, "Email   *(required)", Font::Small, 0, 0, 0, nullptr },
    { Kind::PlainLine, "EmailField", -1, "", 127, 85, 300, 22, "", Font::Points, 10, 0, 0, nullptr },
    { Kind::Label, "StaticText3", -1, "", 15, 117, 100, 20, "Country", Font::Small, 0, 0, 0, nullptr },
    { Kind::PlainLine, "Countryfield", -1, "", 127, 117, 300, 22, "", Font::Points, 10, 0, 0, nullptr },
    { Kind::Label, "StaticText6", -1, "", 15, 149, 100, 20, "Type", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticText7", -1, "", 15, 182, 100, 20, "Comment", Font::Small, 0, 0, 0, nullptr },
    { Kind::Custom, "CommentField", -1, "", 127, 182, 471, 279, "", Font::Points, 10, 0, 0, nullptr },
    { Kind::PushButton, "PushButton1", -1, "", 20, 473, 69, 22, "Close", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "PushButton2", -1, "", 529, 473, 69, 22, "Submit", Font::System, 0, 0, 0, nullptr },
    { Kind::PopupMenu, "TypePop", -1, "", 127, 151, 217, 20, "Feature Request;Bug Report;Comment;other", Font::Points,
        10, 0, 0, nullptr },
    { Kind::Label, "StaticText4", -1, "", 15, 6, 551, 30,
        "Please send us feedback on what you think. Please specify if this is a bug report or a feature report.",
        Font::Small, 0, 0, 0, nullptr },
};

QPointer<FeedbackWin>& instance()
{
    static QPointer<FeedbackWin> window;
    return window;
}

} // namespace

QString FeedbackWin::feedbackPage()
{
    return makerPage(QStringLiteral("ver/feedback.php"));
}

FeedbackWin::FeedbackWin()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
    , m_poster(new FormPoster(this))
{
    setObjectName(QStringLiteral("FeedbackWin"));
    setWindowTitle(QStringLiteral("User Feedback"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(618, 518);
    // CommentField is the table's only Custom row, so the callback makes a multi-line field
    // without looking at the row. A second Custom row would need a test of its name here.
    const ctl::Controls c = ctl::buildControls(this, kFeedbackWinControls, int(std::size(kFeedbackWinControls)),
        [](const ctl::Row&, QWidget* parent) -> QWidget* {
            auto* field = new QPlainTextEdit(parent);
            // Tab moves on to the next control instead of typing a tab into the comment. Lines
            // wrap at the field's width, the default of QPlainTextEdit, so no sideways scroll bar
            // is needed.
            field->setTabChangesFocus(true);
            field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return field;
        });
    StaticText1 = c.get<QLabel>(QStringLiteral("StaticText1"));
    nameField = c.get<QLineEdit>(QStringLiteral("nameField"));
    StaticText2 = c.get<QLabel>(QStringLiteral("StaticText2"));
    EmailField = c.get<QLineEdit>(QStringLiteral("EmailField"));
    StaticText3 = c.get<QLabel>(QStringLiteral("StaticText3"));
    Countryfield = c.get<QLineEdit>(QStringLiteral("Countryfield"));
    StaticText6 = c.get<QLabel>(QStringLiteral("StaticText6"));
    StaticText7 = c.get<QLabel>(QStringLiteral("StaticText7"));
    CommentField = c.get<QPlainTextEdit>(QStringLiteral("CommentField"));
    PushButton1 = c.get<QPushButton>(QStringLiteral("PushButton1"));
    PushButton2 = c.get<QPushButton>(QStringLiteral("PushButton2"));
    TypePop = c.get<QComboBox>(QStringLiteral("TypePop"));
    StaticText4 = c.get<QLabel>(QStringLiteral("StaticText4"));
    for (QPushButton* b : { PushButton1, PushButton2 })
        b->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // A plain QWidget does not close on Escape as a QDialog does, even with the Qt::Dialog flag,
    // so the key is tied to Close here.
    leaveOnEscape(*this, [this] { PushButton1_Action(); });
}

void FeedbackWin::PushButton1_Action()
{
    close();
}

void FeedbackWin::PushButton2_Action()
{
    // Only the test is trimmed: three blanks count as no address, while the field is posted as
    // typed.
    if (EmailField->text().trimmed().isEmpty()) {
        notifier().message(QStringLiteral("Please enter your  email address so that we can get back to you"));
        return;
    }
    // The disabled button already stops a second click; this also covers a direct call of the
    // method while a post is under way.
    if (m_poster->busy())
        return;
    // Covers the first three entries of TypePop: index 1 posts "Bug Report". Index 3, the entry
    // "other", and -1, no choice, fall outside and post "Other".
    static const char* const kTypes[] = { "Feature Request", "Bug Report", "Comment" };
    const int type = TypePop->currentIndex();
    const FormPoster::Fields fields {
        { QStringLiteral("User_name"), nameField->text() },
        { QStringLiteral("User_email"), EmailField->text() },
        { QStringLiteral("User_country"), Countryfield->text() },
        { QStringLiteral("Support_Type"),
            type >= 0 && type < 3 ? QString::fromLatin1(kTypes[type]) : QStringLiteral("Other") },
        { QStringLiteral("User_OS"), QSysInfo::prettyProductName() },
        { QStringLiteral("User_QuickTime"), QStringLiteral("Installed") },
        { QStringLiteral("Aut"), feedbackMarker() },
        { QStringLiteral("App_main"), QStringLiteral("Kestrix Tarvel") },
        { QStringLiteral("App_version"), App.CurrentVersionKVR },
        { QStringLiteral("User_comment"), CommentField->toPlainText() },
    };
    const bool started = m_poster->post(QUrl(feedbackPage()), fields, [this](const FormPoster::Result& result) {
        // Comes before the outcome is looked at, so that after any failure the same text can be
        // submitted again.
        PushButton2->setEnabled(true);
        using Outcome = FormPoster::Result::Outcome;
        // Only Answered closes the window and so drops the text. There is no default branch: an
        // outcome added to the enum needs its own case, or the user would hear nothing.
        switch (result.outcome) {
        case Outcome::Answered:
            notifier().message(QStringLiteral("The feedback was received. Thanks"));
            close();
            return;
        case Outcome::HttpError:
            notifier().message(
                QStringLiteral("The feedback could not be delivered: the server answered with an error (%1). "
                               "Please try again later")
                    .arg(result.status));
            return;
        case Outcome::TimedOut:
            notifier().message(QStringLiteral("The feedback could not be delivered: the server did not answer in time. "
                                              "Please try again later"));
            return;
        case Outcome::NoConnection:
        case Outcome::Refused:
            notifier().message(
                QStringLiteral("Unable to connect to the internet. Please connect to the internet first"));
            return;
        }
    });
    // A post that did not start leaves Submit enabled, since the handler that enables it again
    // belongs to a started post.
    if (started)
        PushButton2->setEnabled(false); // one post at a time
    else
        notifier().message(
            QStringLiteral("The feedback page's address is not a secure (https) address: ") + feedbackPage());
}

void FeedbackWin::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

FeedbackWin& feedbackWin()
{
    // Placed only when made: an open form stays where the user moved it.
    if (!instance()) {
        instance() = new FeedbackWin;
        placeOverMainWindow(*instance());
    }
    return *instance();
}

void showFeedbackWindow(FeedbackKind kind)
{
    FeedbackWin& window = feedbackWin();
    // The kind's number serves as the position in TypePop, where 0 is "Feature Request" and 1 "Bug
    // Report"; reordering one side alone would preselect the wrong kind.
    window.TypePop->setCurrentIndex(int(kind));
    window.show();
    window.raise();
}

/*
 * Shows the help topics in a window with the titles on the left and the chosen topic's text on the
 * right. The constructor builds the controls, reads all topics from one resource file into
 * m_topicTexts and only then calls Event_Open, which places the window and fills the list. After
 * that a selection runs through TopicsBox_Change to LoadTopicInfo, with the row number as the
 * index into m_topicTexts. Presses on the support address reach Canvas1_MouseDown through the
 * event filter.
 */
#include "help/Help2Win.h"

#include "model/MakerSite.h"
#include "model/Resources.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowPlacement.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// Rows with -1 are fetched by name alone, the two StaticTextx rows by ctl::key with their index.
// The order matters as well: the constructor takes the link's font from row 5, counted from 0.
const ctl::Row kHelp2WinControls[] = {
    { Kind::Canvas, "Canvas1", -1, "", 375, 26, 150, 19, "", Font::System, 0, 0, 0, nullptr },
    { Kind::Custom, "Line1", -1, "", 167, 0, 1, 549, "", Font::System, 0, 0, 0, nullptr },
    { Kind::Custom, "TopicsBox", -1, "", 7, 13, 155, 527, "Topics", Font::Points, 11, 0, 0, nullptr },
    { Kind::EditText, "ContentField", -1, "", 172, 50, 388, 475, "", Font::Points, 12, ctl::VScroll, 0, nullptr },
    { Kind::Label, "StaticTextx", 0, "", 176, 8, 156, 33, "Kestrix Help", Font::Points, 15, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 337, 10, 144, 28, "For Additional Help:\nEmail", Font::Points, 12,
        ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "PushButton1", -1, "", 504, 4, 69, 20, "Close", Font::Points, 12, 0, 0, nullptr },
};

constexpr int kListedTopics = 28; // topics 28 to 32 exist but are never listed

QPointer<Help2Win>& instance()
{
    static QPointer<Help2Win> window;
    return window;
}

} // namespace

// Topics are separated by a line that holds just %%: the lines Title, Body, %%, Other give two
// texts, the first of two lines and the second of one. Line ends are made uniform first, since the
// separator is searched with plain line feeds. A file that cannot be opened gives an empty list,
// which later reads as empty topics.
QStringList Help2Win::topicTexts()
{
    QFile file(QStringLiteral(":/texts/helptopics.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromUtf8(file.readAll());
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList texts = all.split(QStringLiteral("\n%%\n"));
    for (QString& text : texts) {
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
    }
    return texts;
}

Help2Win::Help2Win()
    : QWidget(nullptr, kDialogWithWindowBoxes)
{
    setObjectName(QStringLiteral("Help2Win"));
    setWindowTitle(QStringLiteral("Kestrix Tarvel Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(783, 537);

    const ctl::Controls c = ctl::buildControls(this, kHelp2WinControls, int(std::size(kHelp2WinControls)),
        [](const ctl::Row& row, QWidget* parent) -> QWidget* {
            // Whatever Custom row is not Line1 becomes the topic list, so a new one needs a branch
            // of its own.
            if (qstrcmp(row.name, "Line1") == 0) {
                auto* line = new QFrame(parent);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Plain);
                line->setLineWidth(1);
                return line;
            }
            auto* list = new QTreeWidget(parent);
            list->setColumnCount(1);
            list->setHeaderLabels({ QString::fromLatin1(row.caption) });
            list->header()->setSectionsClickable(false);
            list->setRootIsDecorated(false);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setWordWrap(true);
            list->setTextElideMode(Qt::ElideNone);
            return list;
        });
    Canvas1 = c.get<ctl::CanvasControl>(QStringLiteral("Canvas1"));
    Line1 = c.get<QFrame>(QStringLiteral("Line1"));
    TopicsBox = c.get<QTreeWidget>(QStringLiteral("TopicsBox"));
    ContentField = c.get<EditSelectAllTextArea>(QStringLiteral("ContentField"));
    StaticTextx[0] = c.get<QLabel>(ctl::key("StaticTextx", 0));
    StaticTextx[1] = c.get<QLabel>(ctl::key("StaticTextx", 1));
    PushButton1 = c.get<QPushButton>(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);

    // The support address stands on the link area, which opens a new mail to it.
    StaticTextx[2] = new QLabel(makerSupportEmail(), Canvas1);
    StaticTextx[2]->setObjectName(QStringLiteral("StaticTextx(2)"));
    // Counted from Canvas1, which starts at x 375: 384 - 375 = 9 puts the address at x 384 of the
    // window.
    StaticTextx[2]->setGeometry(384 - 375, 0, 135, 18);
    QFont linkFont = ctl::rowFont(kHelp2WinControls[5]);
    linkFont.setUnderline(true);
    StaticTextx[2]->setFont(linkFont);
    StaticTextx[2]->setStyleSheet(QStringLiteral("color: #1822CD"));
    StaticTextx[2]->setAttribute(Qt::WA_TransparentForMouseEvents);
    Canvas1->setCursor(WebCursor());
    Canvas1->installEventFilter(this);

    connect(TopicsBox, &QTreeWidget::itemSelectionChanged, this, [this] { TopicsBox_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    leaveOnEscape(*this, [this] { PushButton1_Action(); });

    // Must come before Event_Open, whose LoadTopicNames takes the titles from m_topicTexts; the
    // other way round the list would get 28 blank rows.
    m_topicTexts = topicTexts();
    Event_Open();
}

void Help2Win::Event_Open()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred, then 50 pixels up: on a 1920 x 1080 screen the 783 x 537 window goes to x 568,
        // y 221, fractions cut off.
        move(int(area.width() / 2.0 - width() / 2.0), int(area.height() / 2.0 - height() / 2.0 - 50));
    }
    LoadTopicNames();
    relayout();
    ContentField->setPlainText(QStringLiteral(" Select the topic from the left to get more help"));
}

// Gives the controls the room the window leaves: at 783 x 537 the text gets 608 x 472 and the list
// a height of 502. The window may shrink to 64 x 64, where w - 175 is negative, hence the floor of
// 0.
void Help2Win::relayout()
{
    const int w = width();
    const int h = height();
    Line1->setGeometry(167, 0, 1, h);
    ContentField->resize(qMax(0, w - 175), qMax(0, h - 65));
    TopicsBox->resize(TopicsBox->width(), qMax(0, h - 35));
}

void Help2Win::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // ContentField is fetched last of the three controls that relayout sizes, so once it is set
    // they all are.
    if (ContentField)
        relayout();
}

void Help2Win::LoadTopicNames()
{
    try {
        topics.clear();
        for (int i = 0; i < kListedTopics; ++i) {
            // value() gives an empty text past the end, so the list gets its 28 rows in any case
            // and row numbers stay equal to topic indexes. A topic of a single line has no line
            // feed and gets a blank title.
            const QString text = m_topicTexts.value(i);
            const qsizetype end = text.indexOf(QLatin1Char('\n'));
            topics << (end < 0 ? QString() : text.left(end));
        }
        // A long title wraps onto further lines of its row, which is made as high as they need (the list itself
        // sizes rows by one line), so that no title ends in "...".
        const QFontMetrics fm(TopicsBox->font());
        const int margin = TopicsBox->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TopicsBox) + 1;
        // The scroll bar's width is taken off even while no bar shows; otherwise a title could
        // need one more line than its row has once the bar appears.
        const int room = TopicsBox->width() - 2 * TopicsBox->frameWidth()
            - TopicsBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TopicsBox) - 2 * margin;
        for (const QString& row : topics) {
            auto* item = new QTreeWidgetItem(QStringList { row });
            // The height of 10000 leaves room for any wrapping. With font lines of 15 pixels a
            // title on two lines measures 30 and its row becomes 34; the minimum of one line
            // serves blank titles.
            const int lines = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, row).height();
            item->setSizeHint(0, QSize(1, std::max(lines, fm.height()) + 4)); // the width is the column's
            TopicsBox->addTopLevelItem(item);
        }
    } catch (...) {
        notifier().message(QStringLiteral("Error in LoadTopicNames"));
    }
}

void Help2Win::TopicsBox_Change()
{
    try {
        // With nothing selected, which Ctrl+click can bring about, choice stays 0 and the first
        // topic is shown.
        int choice = 0;
        for (int row = 0; row < topics.size(); ++row) {
            if (QTreeWidgetItem* item = TopicsBox->topLevelItem(row); item && item->isSelected()) {
                choice = row;
                break;
            }
        }
        LoadTopicInfo(choice);
    } catch (...) {
        notifier().message(QStringLiteral("Error in Topicsbox in help"));
    }
}

void Help2Win::LoadTopicInfo(int index)
{
    try {
        ContentField->clear();
        QString text = m_topicTexts.value(index);
        if (text.isEmpty() || text == QLatin1String(" "))
            text = QStringLiteral("No matches found. Please try again");
        ContentField->setPlainText(text);
    } catch (...) {
        notifier().message(QStringLiteral("Error in LoadTopicInfo"));
    }
}

void Help2Win::PushButton1_Action()
{
    close();
}

void Help2Win::Canvas1_MouseDown()
{
    launchOrTell(QUrl(QStringLiteral("mailto:") + makerSupportEmail()));
}

bool Help2Win::eventFilter(QObject* watched, QEvent* event)
{
    // A press of any mouse button opens the mail, and the event still goes on to Canvas1, as the
    // base class filters nothing out.
    if (watched == Canvas1 && event->type() == QEvent::MouseButtonPress)
        Canvas1_MouseDown();
    return QWidget::eventFilter(watched, event);
}

void Help2Win::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

Help2Win& helpWin()
{
    if (!instance())
        instance() = new Help2Win;
    return *instance();
}

void showHelpWindow()
{
    Help2Win& window = helpWin();
    window.show();
    window.raise();
    window.activateWindow();
}

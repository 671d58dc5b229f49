/*
 * Builds a window that turns an HTML page into a template and optionally makes it the current one.
 * Opening a file fills the text field, the base name and a hidden field with the file's path, and
 * saving later draws on all three. Pressing a tag label starts a text drag of its placeholder,
 * which the user drops into the field. Both create buttons go through one save routine that checks
 * the text, asks for a target and writes it; an empty result means that nothing was saved and
 * keeps the window open. One window exists at a time and deletes itself on closing.
 */
#include "templates/CustomWiz.h"

#include "model/Prefs.h"
#include "model/Resources.h"
#include "platform/FileCopy.h"
#include "platform/Notifier.h"
#include "sitekit/PageTemplate.h"
#include "widgets/ControlTable.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowKeys.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

#include <iterator>

namespace {

using ctl::Font;
using ctl::Kind;

// Positions are laid out for a window of 665 by 470, the same size the constructor gives to the
// anchors. The names are the keys by which the constructor fetches each control, so a renamed row
// needs the same change there. EditField1 and HiddenText have no anchors; the height of 300 given
// for EditField1 is replaced in code.
const ctl::Row kCustomWizControls[] = {
    { Kind::Canvas, "QTitle", -1, "", 5, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::Canvas, "QHead", -1, "", 113, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::Canvas, "Qbody", -1, "", 220, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::EditText, "EditField1", -1, "", 5, 129, 646, 300, "", Font::Points, 11, ctl::VScroll, 0, nullptr },
    { Kind::Canvas, "QHeader", -1, "", 332, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::Canvas, "QTable", -1, "", 438, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::Canvas, "QFooter", -1, "", 546, 60, 100, 25, "", Font::System, 0, 0, ctl::Top, nullptr },
    { Kind::Label, "StaticText7", -1, "", 19, 13, 275, 20,
        "1. Select the html file to make into the template:", Font::Points, 11, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "OpenButton", -1, "", 295, 12, 69, 20, "Select", Font::Points, 11, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "VCUButton", -1, "", 442, 437, 208, 25, "Create, and Use Template", Font::Points, 12,
        ctl::DefaultButton, ctl::BottomRight, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 10, 437, 65, 25, "Cancel", Font::Points, 12, 0, ctl::BottomLeft,
        nullptr },
    { Kind::PlainLine, "EditField2", -1, "", 514, 12, 43, 18, "", Font::Points, 8, ctl::Hidden, ctl::TopLeft, nullptr },
    { Kind::Label, "HiddenText", -1, "", 20, 92, 586, 28, "", Font::Points, 11, ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "VCButton", -1, "", 312, 437, 118, 25, "Create Template", Font::Points, 12, 0, ctl::BottomRight,
        nullptr },
    { Kind::Label, "Step2text", -1, "", 24, 39, 617, 15,
        "2. Drag the tag below into the html file (move the mouse over the tags for more information)", Font::Points,
        11, 0, ctl::TopLeft, nullptr },
};

// The position in this array is the tag number used throughout the class. The placeholders, the
// help texts and the constructor's pictures follow the same order, so a tag moved in one must be
// moved in all four.
const char* const kTagNames[6] = { "QTitle", "QHead", "Qbody", "QHeader", "QTable", "QFooter" };

// The spacing before the closing dashes differs between entries: the title has a blank there, the
// head has none. This exact text is what a drag drops into the page.
const char* const kPlaceholders[6] = {
    "<!--ZippetTitle -->",
    "<!--ZippetHead-->",
    "<!--ZippetBody -->",
    "<!--ZippetHeader-->",
    "<!--ZippetTable -->",
    "<!--ZippetFooter-->",
};

// Shown in HiddenText while the pointer is over the label with the same index.
const char* const kTagHelp[6] = {
    " This is the title tag. Place it between the <title> and </title> tags. This will be where the title in the html "
    "is placed.",
    " This is the Head tag. Place it between the <head> and </head> tags. It contains any head content that is entered "
    "such as meta tags.",
    " This is the Body tag. Place it after the <body> tag, but before the ZippetHeader tag. It just lets Kestrix "
    "Bramic know where the body tag is.",
    " This is the Header tag. This let Kestrix Bramic know where to put header information (the text that goes above "
    "the image table).",
    " This is the table tag. Put this where you want the image table to go. The table with all the images and "
    "descriptions will go here.",
    " This is the Footer tag. This let Kestrix Bramic know where to put Footer information (the text that goes below "
    "the image table).",
};

// Pairs a button's name in the control table with the text shown while the pointer is over it.
struct ButtonHelp {
    const char* name;
    const char* text;
};
const ButtonHelp kButtonHelp[] = {
    { "OpenButton", "This is the first step to creating a template by selecting the html file to use as a reference" },
    { "VCUButton", "This will save the template as the currently used template" },
    { "CancelButton1", "This will close the custom template wizard" },
    { "VCButton", "This will create the template, but will not make it the currently used template" },
};

// Returned by reference so that setDragRunner() can replace the stored function in place.
CustomWiz::DragRunner& dragRunner()
{
    // The mime data passes to the drag object, and exec() holds the caller until the drop or the
    // cancel. Offering just a copy means that the label, as the source, has nothing to remove
    // afterwards.
    static CustomWiz::DragRunner runner = [](QWidget* source, const QString& text) {
        auto* drag = new QDrag(source);
        auto* data = new QMimeData;
        data->setText(text);
        drag->setMimeData(data);
        QPixmap bar(1, 12);
        bar.fill(Qt::black);
        drag->setPixmap(bar);
        drag->exec(Qt::CopyAction);
    };
    return runner;
}

// The guarded pointer turns null by itself when the closed window is deleted, which is how
// customWiz() knows to make a new one.
QPointer<CustomWiz>& instance()
{
    static QPointer<CustomWiz> window;
    return window;
}

} // namespace

// A number outside 0 to 5 gives an empty string rather than reading past the array; tagHelp() does
// the same.
QString CustomWiz::placeholder(int tag)
{
    return tag >= 0 && tag < 6 ? QString::fromLatin1(kPlaceholders[tag]) : QString();
}

QString CustomWiz::tagHelp(int tag)
{
    return tag >= 0 && tag < 6 ? QString::fromLatin1(kTagHelp[tag]) : QString();
}

QString CustomWiz::baseName(const QString& fileName)
{
    QString name = fileName;
    // ".html" has to go before ".htm": the other way round, "page.html" would lose ".htm" and
    // become "pagel". Matches are removed wherever they stand in the name, so "index.php.html"
    // becomes "index".
    for (const char* ext : { ".html", ".htm", ".shtml", ".asp", ".php" })
        name.remove(QLatin1String(ext), Qt::CaseInsensitive);
    return name;
}

void CustomWiz::setDragRunner(DragRunner runner)
{
    // The static is filled on the first call, before the assignment below, and so keeps the real
    // drag. An empty runner puts that one back.
    static const DragRunner platform = dragRunner();
    dragRunner() = runner ? std::move(runner) : platform;
}

CustomWiz::CustomWiz()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("CustomWiz"));
    setWindowTitle(QStringLiteral("Custom Template Wizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(600, 500);
    setMaximumSize(32000, 32000);
    resize(665, 470); // raised to the minimum height

    const ctl::Controls c = ctl::buildControls(this, kCustomWizControls, int(std::size(kCustomWizControls)));
    const QImage pictures[6] = { Wiztitle(), Wizhead(), Wizbody(), Wizheader(), Wiztable(), Wizfooter() };
    for (int i = 0; i < 6; ++i) {
        // The filter on each label delivers its presses and hovering to eventFilter(), where the
        // label's index becomes the tag number.
        tagLabels[i] = c.get<ctl::CanvasControl>(QString::fromLatin1(kTagNames[i]));
        tagLabels[i]->setBackdrop(pictures[i]);
        tagLabels[i]->installEventFilter(this);
    }
    EditField1 = c.get<EditSelectAllTextArea>(QStringLiteral("EditField1"));
    StaticText7 = c.get<QLabel>(QStringLiteral("StaticText7"));
    OpenButton = c.get<QPushButton>(QStringLiteral("OpenButton"));
    VCUButton = c.get<QPushButton>(QStringLiteral("VCUButton"));
    CancelButton1 = c.get<QPushButton>(QStringLiteral("CancelButton1"));
    EditField2 = c.get<QLineEdit>(QStringLiteral("EditField2"));
    HiddenText = c.get<QLabel>(QStringLiteral("HiddenText"));
    VCButton = c.get<QPushButton>(QStringLiteral("VCButton"));
    Step2text = c.get<QLabel>(QStringLiteral("Step2text"));
    EditField1->setAcceptDrops(true);
    // Without this, a push button in a dialog takes over as the default when it gets the focus,
    // and Return would press it instead of VCUButton.
    for (QPushButton* b : { OpenButton, CancelButton1, VCButton })
        b->setAutoDefault(false);

    // The size given is the one the table was laid out for, not the window's actual height, which
    // the minimum has already raised to 500.
    m_anchors = new ctl::ControlAnchors(this, QSize(665, 470));
    for (const ctl::Row& row : kCustomWizControls) {
        if (row.anchors)
            m_anchors->anchor(c.byKey.value(QString::fromLatin1(row.name)), row.anchors);
    }
    for (const ButtonHelp& help : kButtonHelp) {
        QWidget* button = c.byKey.value(QString::fromLatin1(help.name));
        // eventFilter() recognises a help button by this property, so a further button needs just
        // an entry in kButtonHelp.
        button->setProperty("hoverHelp", QString::fromLatin1(help.text));
        button->installEventFilter(this);
    }

    connect(OpenButton, &QPushButton::clicked, this, [this] { OpenButton_Action(); });
    connect(VCButton, &QPushButton::clicked, this, [this] { VCButton_Action(); });
    connect(VCUButton, &QPushButton::clicked, this, [this] { VCUButton_Action(); });
    connect(CancelButton1, &QPushButton::clicked, this, [this] { CancelButton1_Action(); });
    leaveOnEscape(*this, [this] { CancelButton1_Action(); });

    // The text field takes the window's width and what is left of its height under the tags.
    EditField1->setGeometry(5, 129, width() - 10, height() - 200);
    m_anchors->apply();
}

void CustomWiz::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize while the window is hidden leaves the constructor's geometry alone. Once visible, a
    // window 600 high gets a field 430 high that ends at 559, which leaves a strip of 41 for the
    // buttons.
    if (EditField1 && isVisible())
        EditField1->setGeometry(5, 129, width() - 10, height() - 170);
}

bool CustomWiz::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 6; ++i) {
        if (watched != tagLabels[i])
            continue;
        if (event->type() == QEvent::MouseButtonPress)
            tagLabelPressed(i);
        else if (event->type() == QEvent::Enter)
            HiddenText->setText(tagHelp(i));
        else if (event->type() == QEvent::Leave)
            HiddenText->setText(QStringLiteral(" "));
        // The event is passed on to the base class instead of being swallowed, so the label still
        // gets its own mouse handling.
        return QDialog::eventFilter(watched, event);
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->property("hoverHelp").isValid()) {
        if (event->type() == QEvent::Enter)
            HiddenText->setText(w->property("hoverHelp").toString());
        else if (event->type() == QEvent::Leave)
            HiddenText->clear();
    }
    return QDialog::eventFilter(watched, event);
}

// With an empty field the press leads to the file dialog and ends there; the user has to press the
// label again to drag.
void CustomWiz::tagLabelPressed(int tag)
{
    if (EditField1->toPlainText().isEmpty()) {
        notifier().message(QStringLiteral("Please select an html file to use as a basis for the template"));
        OpenButton->click();
        return;
    }
    dragRunner()(tagLabels[tag], placeholder(tag));
}

void CustomWiz::OpenButton_Action()
{
    const QString path = fileChoosers().chooseOpenFile(QStringLiteral("Select the html file to make into the template"),
        QString(), { QStringLiteral("All files (*)") });
    // A cancelled choice leaves the text, name and path of the previous file in place.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        notifier().message(QStringLiteral("Error in InButton2"));
        return;
    }
    // These three are set together, after the file has opened, so a failed open cannot pair one
    // file's text with another's name or folder.
    EditField1->setPlainText(PageTemplate::decodeText(file.readAll()));
    filename = baseName(QFileInfo(path).fileName());
    EditField2->setText(QFileInfo(path).absoluteFilePath());
}

// The result is left in failedtoValidateCustom, which is reset on each call so that an earlier
// refusal does not block a corrected text.
void CustomWiz::CheckCustom(const QString& text)
{
    // The check only judges the text: the page segments in force stay those of the current template, which every
    // build loads afresh.
    failedtoValidateCustom = false;
    if (!PageTemplate::accepts(PageTemplate::cut(text))) {
        notifier().message(PageTemplate::missingPlaceholdersMessage());
        failedtoValidateCustom = true;
    }
}

QString CustomWiz::templateText() const
{
    // The field's plain text would turn no-break spaces into blanks and line separators into line breaks, which
    // changes the page the template is made from.
    QString text = EditField1->document()->toRawText();
    // The raw text separates paragraphs with U+2029, so two lines "a" and "b" come out as "a", a
    // line feed and "b".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString CustomWiz::saveTemplate()
{
    const QString text = templateText();
    CheckCustom(text);
    if (failedtoValidateCustom)
        return QString();
    const QString opened = EditField2->text();
    // An opened "/site/index.htm" proposes "/site/index_template.html". Text typed in without
    // opening a file proposes "_template.html" in the home folder.
    const QString folder = opened.isEmpty() ? QDir::homePath() : QFileInfo(opened).absolutePath();
    const QString target = fileChoosers().chooseSaveFile(QStringLiteral("Save the template"),
        QDir(folder).filePath(filename + QStringLiteral("_template.html")),
        { QStringLiteral("HTML files (*.html *.htm)") });
    if (target.isEmpty())
        return QString();
    // The template is written as UTF-8, whatever encoding the page was read in.
    if (!writeFileReplacing(target, text.toUtf8())) {
        notifier().message(QStringLiteral("The template could not be written to ") + target);
        return QString();
    }
    return QFileInfo(target).absoluteFilePath();
}

void CustomWiz::LoadCustom1()
{
    // A refused, cancelled or failed save keeps the window open with the text still in it.
    if (!saveTemplate().isEmpty())
        close();
}

void CustomWiz::LoadCustom2()
{
    const QString written = saveTemplate();
    if (written.isEmpty())
        return;
    // The file just written holds the placeholders; it becomes the current template.
    prefs.CustomPathField = written;
    // The two flags are switched as a pair so that the custom and basic choices are not both set.
    prefs.CustomBox = true;
    prefs.BasicBox = false;
    close();
}

// Other keys go to QDialog, which among other things lets Return press the default button.
void CustomWiz::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The reference is good until the window closes, so callers should fetch it anew rather than keep
// it.
CustomWiz& customWiz()
{
    if (!instance())
        instance() = new CustomWiz;
    return *instance();
}

// When the window is already open, it comes to the front with its text untouched.
void showCustomWiz()
{
    CustomWiz& window = customWiz();
    window.show();
    window.raise();
    window.activateWindow();
}

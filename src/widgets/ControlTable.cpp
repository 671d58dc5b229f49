/*
 * Turns tables of rows into Qt widgets and supplies the behaviour those widgets share afterwards.
 * Both public builders end in one build loop, which makes a widget per row, sets its font, place
 * and state, and files it under its key so that later rows can name it as their parent. The event
 * filters then work on finished widgets: one handles a list's focus and keys, one moves anchored
 * controls when the content is resized, one reports hover texts. Order matters twice: a
 * container's row must precede the rows inside it, and a control must have its built geometry
 * before it is anchored.
 */
#include "widgets/ControlTable.h"

#include "widgets/ColourSwatch.h"
#include "widgets/EditSelectAllField.h"
#include "widgets/WindowPlacement.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

namespace ctl {

// A negative index means a single control and gives the bare name; otherwise the index follows in
// brackets, so "Box" with 2 gives "Box(2)". The build loop files widgets under exactly this
// string, so a row's parent text must be spelled the same way.
QString key(const char* name, int index)
{
    const QString n = QString::fromLatin1(name);
    return index < 0 ? n : n + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Sizes are set in pixels, not points, so the text keeps its proportion to row places, which are
// pixels too. Font::Points never goes below 9: a row asking for 7 gets 9.
QFont rowFont(const Row& row)
{
    QFont font;
    switch (row.font) {
    case Font::System:
        font.setPixelSize(13);
        break;
    case Font::Small:
        font.setPixelSize(11);
        break;
    case Font::Points:
        font.setPixelSize(std::max(row.points, 9));
        break;
    }
    font.setBold((row.flags & Bold) != 0);
    font.setItalic((row.flags & Italic) != 0);
    return font;
}

namespace {
    // A null pointer becomes an empty string, so a row may leave out its caption or parent; a null
    // parent then counts as the content itself.
    QString text(const char* s)
    {
        return s ? QString::fromUtf8(s) : QString();
    }

    // Makes the bare widget for a row, owned by `parent`, with only what depends on its kind.
    // Font, geometry, object name and the Hidden and Disabled flags are left to build(), which
    // applies them alike to every kind. A null result means the row yields no control.
    QWidget* makeControl(const Row& row, QWidget* parent, const CustomFactory& custom)
    {
        const QString caption = text(row.caption);
        switch (row.kind) {
        case Kind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setWordWrap((row.flags & WordWrap) != 0);
            // Centred wins when a row carries both Centred and RightAligned. Wrapped text starts
            // at the top of its box, while a single line is centred in its height.
            const Qt::Alignment across = (row.flags & Centred) ? Qt::AlignHCenter
                : (row.flags & RightAligned)                   ? Qt::AlignRight
                                                               : Qt::AlignLeft;
            label->setAlignment(across | ((row.flags & WordWrap) ? Qt::AlignTop : Qt::AlignVCenter));
            return label;
        }
        case Kind::PushButton: {
            auto* button = new QPushButton(caption, parent);
            if (row.flags & DefaultButton)
                button->setDefault(true);
            return button;
        }
        case Kind::BevelButton: {
            auto* button = new QToolButton(parent);
            // Without a focus policy, a click on the button leaves the focus in the field the user
            // was working in.
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The icon gets the button's size less 8 pixels each way, but at least 8: a 32 by 20
            // button shows a 24 by 12 icon, and one 12 wide still gets 8.
            button->setIconSize(QSize(std::max(row.width - 8, 8), std::max(row.height - 8, 8)));
            return button;
        }
        case Kind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            box->setChecked((row.flags & Checked) != 0);
            return box;
        }
        case Kind::EditLine: {
            auto* field = new EditSelectAllField(parent);
            field->setText(caption);
            if (row.flags & Password)
                field->setEchoMode(QLineEdit::Password);
            field->setReadOnly((row.flags & ReadOnly) != 0);
            return field;
        }
        case Kind::EditText: {
            auto* field = new EditSelectAllTextArea(parent);
            field->setPlainText(caption);
            field->setVerticalScrollBarPolicy((row.flags & VScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Tab moves on to the next control instead of putting a tab character into the text.
            field->setTabChangesFocus(true);
            field->setReadOnly((row.flags & ReadOnly) != 0);
            return field;
        }
        case Kind::EditNum: {
            auto* field = new EditNumField(parent);
            field->setText(caption);
            return field;
        }
        case Kind::PlainLine: {
            auto* field = new QLineEdit(caption, parent);
            if (row.flags & Password)
                field->setEchoMode(QLineEdit::Password);
            field->setReadOnly((row.flags & ReadOnly) != 0);
            return field;
        }
        case Kind::PlainText: {
            auto* field = new QPlainTextEdit(parent);
            field->setPlainText(caption);
            field->setVerticalScrollBarPolicy((row.flags & VScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            field->setTabChangesFocus(true);
            field->setReadOnly((row.flags & ReadOnly) != 0);
            return field;
        }
        case Kind::RadioButton: {
            auto* radio = new QRadioButton(caption, parent);
            radio->setChecked((row.flags & Checked) != 0);
            return radio;
        }
        case Kind::Line: {
            auto* line = new QFrame(parent);
            // A rule has no direction flag; its longer side decides, and a square one counts as
            // horizontal.
            line->setFrameShape(row.width >= row.height ? QFrame::HLine : QFrame::VLine);
            line->setFrameShadow(QFrame::Plain);
            return line;
        }
        case Kind::Swatch: {
            auto* swatch = new ColourSwatch(parent);
            swatch->setColourText(caption);
            return swatch;
        }
        case Kind::PopupMenu: {
            auto* menu = new QComboBox(parent);
            // Splitting an empty caption would yield one empty string, and so a blank item; the
            // test keeps such a menu empty for the window to fill.
            if (!caption.isEmpty())
                menu->addItems(caption.split(QLatin1Char(';')));
            return menu;
        }
        case Kind::Canvas:
            return new CanvasControl(parent);
        case Kind::Rectangle:
            return new RectangleControl(parent);
        case Kind::GroupBox:
            return new QGroupBox(caption, parent);
        case Kind::Tabs: {
            auto* tabs = new QTabWidget(parent);
            // Empty titles are kept, so the number of pages is the number of semicolons plus one:
            // "A;B" gives two pages, and an empty caption still gives one untitled page.
            const QStringList titles = caption.split(QLatin1Char(';'));
            for (int i = 0; i < titles.size(); ++i) {
                auto* page = new QWidget(tabs);
                page->setObjectName(QString::fromLatin1(row.name) + QLatin1Char('.') + QString::number(i));
                tabs->addTab(page, titles.at(i));
            }
            return tabs;
        }
        case Kind::Custom: {
            // Without a factory, or when the factory returns null, the row is skipped. The cast
            // below passes a null on harmlessly.
            QWidget* made = custom ? custom(row, parent) : nullptr;
            if (auto* list = qobject_cast<QAbstractItemView*>(made))
                makeOneTabStop(*list);
            return made;
        }
        }
        return nullptr;
    }

    // The keys of a list that is one Tab stop (makeOneTabStop).
    class ListKeys : public QObject {
    public:
        explicit ListKeys(QAbstractItemView& list)
            : QObject(&list)
            , m_list(list)
        {
            // makeOneTabStop finds the filter again by this name, so the two strings must stay
            // equal.
            setObjectName(QStringLiteral("ListKeys"));
            list.setTabKeyNavigation(false);
            list.installEventFilter(this);
        }

        std::function<void(const QModelIndex&)> chosenByKey;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != &m_list)
                return false;
            switch (event->type()) {
            case QEvent::FocusIn:
                // A list that has no current row takes its first one as it takes the focus in any way but a click:
                // here it takes none, so that arriving by Tab moves no row; the first arrow key chooses one.
                if (!m_resending && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason
                    && !m_list.currentIndex().isValid()) {
                    // The list gets a substitute event that looks like a click, and returning true
                    // keeps the original from it. The substitute passes through this filter as
                    // well, and the list still has no current row then, so m_resending is what
                    // stops an endless recursion.
                    QFocusEvent asByClick(QEvent::FocusIn, Qt::MouseFocusReason);
                    m_resending = true;
                    QCoreApplication::sendEvent(&m_list, &asByClick);
                    m_resending = false;
                    return true;
                }
                break;
            case QEvent::KeyPress:
                // The list has not handled the key yet, so this is still the old row. A persistent
                // index follows that row if the model inserts or removes rows before the key comes
                // up.
                m_beforeKey = QPersistentModelIndex(m_list.currentIndex());
                m_keyDown = true;
                break;
            case QEvent::KeyRelease:
            case QEvent::FocusOut:
                // Losing the focus ends the key press too, since the release would then go to
                // another widget. Clearing m_keyDown first means one press is reported at most
                // once, even if the callback itself moves the focus.
                if (m_keyDown) {
                    m_keyDown = false;
                    const QModelIndex now = m_list.currentIndex();
                    if (chosenByKey && now.isValid() && now != m_beforeKey)
                        chosenByKey(now);
                }
                break;
            default:
                break;
            }
            return false;
        }

    private:
        QAbstractItemView& m_list;
        QPersistentModelIndex m_beforeKey;
        bool m_keyDown = false;
        bool m_resending = false;
    };
}

void makeOneTabStop(QAbstractItemView& list, std::function<void(const QModelIndex&)> chosenByKey)
{
    // ListKeys has no meta-object of its own, so it is looked up as a plain QObject by name and
    // cast. Only direct children are searched, so a filter belonging to some nested list is not
    // picked up.
    auto* keys
        = static_cast<ListKeys*>(list.findChild<QObject*>(QStringLiteral("ListKeys"), Qt::FindDirectChildrenOnly));
    if (!keys)
        keys = new ListKeys(list);
    // An empty function leaves an earlier callback in place. A list the build loop has already
    // treated can thus be given its callback by a later call, and a further call without one does
    // not take it away.
    if (chosenByKey)
        keys->chosenByKey = std::move(chosenByKey);
}

namespace {
    // Places are relative to the container when `origin` is null, else measured in one frame whose point `origin`
    // is content's top-left corner.
    Controls build(
        QWidget* content, const std::optional<QPoint>& origin, const Row* rows, int count, const CustomFactory& custom)
    {
        Controls out;
        QHash<QString, QWidget*> containers;
        QHash<QWidget*, QPoint> framePlace; // a container's top-left corner in the rows' frame
        for (int i = 0; i < count; ++i) {
            const Row& row = rows[i];
            const QString parentKey = text(row.parent);
            // An unknown parent key falls back to the content instead of dropping the row. That is
            // also what happens to a row listed before its container, because containers are
            // entered only once they are made.
            QWidget* parent = parentKey.isEmpty() ? content : containers.value(parentKey);
            if (!parent)
                parent = content;
            QWidget* w = makeControl(row, parent, custom);
            if (!w)
                continue;
            const QString k = key(row.name, row.index);
            w->setObjectName(QString::fromLatin1(row.name));
            if (row.index >= 0)
                w->setProperty("index", row.index);
            w->setFont(rowFont(row));
            QPoint place(row.left, row.top);
            // Qt wants places relative to the parent. With origin (10, 20), a group box at (110,
            // 70) goes to (100, 50) in the content; a row inside it at (122, 94) goes to (12, 24)
            // in the box. Without an origin the row's numbers are used as they stand.
            if (origin)
                place -= parent == content ? *origin : framePlace.value(parent);
            w->setGeometry(QRect(place, QSize(row.width, row.height)));
            if (row.flags & Hidden)
                w->hide();
            if (row.flags & Disabled)
                w->setEnabled(false);
            // Keys should be unique within a table: a second row with the same key replaces the
            // first here, though both widgets exist.
            out.byKey.insert(k, w);
            if (row.help)
                out.helpTexts.append({ w, QString::fromUtf8(row.help) });
            if (row.kind == Kind::GroupBox || row.kind == Kind::Rectangle || row.kind == Kind::Swatch) {
                containers.insert(k, w);
                // This keeps the place as the row gives it, not the converted one, so for a box
                // within a box subtracting the immediate parent's place is enough.
                framePlace.insert(w, QPoint(row.left, row.top));
            }
            if (row.kind == Kind::Tabs) {
                auto* tabs = static_cast<QTabWidget*>(w);
                // The tab widget itself is not a container; rows go into its pages, counted from
                // 0, so "TabPanel1.1" is the second page.
                for (int p = 0; p < tabs->count(); ++p)
                    containers.insert(k + QLatin1Char('.') + QString::number(p), tabs->widget(p));
            }
        }
        return out;
    }
}

Controls buildControls(QWidget* content, const Row* rows, int count, const CustomFactory& custom)
{
    return build(content, std::nullopt, rows, count, custom);
}

Controls buildControlsAt(
    QWidget* content, const QPoint& origin, const Row* rows, int count, const CustomFactory& custom)
{
    return build(content, origin, rows, count, custom);
}

// ---- anchors

ControlAnchors::ControlAnchors(QWidget* content, const QSize& builtSize)
    : QObject(content)
    , m_content(content)
    , m_builtSize(builtSize)
    , m_least(builtSize)
{
    // The filter makes every resize of the content run apply(), so a window need not call it from
    // its own resize handling.
    content->installEventFilter(this);
    setLeastSizeOfControls(*content, m_least); // below it the controls keep their places
}

void ControlAnchors::anchor(QWidget* control, unsigned anchors)
{
    anchor(control, anchors, anchors);
}

// Records the control's present geometry as its built place, so call this while the content's
// layout still has its built size. A null control is ignored, which lets a failed lookup by key be
// passed straight in.
void ControlAnchors::anchor(QWidget* control, unsigned anchors, unsigned shrinkAnchors)
{
    if (control)
        m_entries.append({ control, control->geometry(), anchors, shrinkAnchors });
}

void ControlAnchors::allowShrinking(const QSize& least)
{
    // The least size never exceeds the built one in either direction, so a larger request simply
    // allows no shrinking there. The controls do not move until the next resize or call of
    // apply().
    m_least = least.boundedTo(m_builtSize);
    setLeastSizeOfControls(*m_content, m_least);
}

void ControlAnchors::keepSizeOf(QWidget* control)
{
    for (Entry& e : m_entries) {
        // Only the size is replaced; the built corner stays. Without this, the next apply() would
        // put the control back to the size it had when it was anchored.
        if (e.control == control)
            e.built.setSize(control->size());
    }
}

// Each place is worked out from the built geometry, not from the current one, so repeated resizing
// adds up no error and returning to the built size restores the layout exactly.
void ControlAnchors::apply()
{
    // Below the least size the layout stops following: built 400 wide with a least width of 380, a
    // content 350 wide gives dw = -20, not -50.
    const QSize size = m_content->size().expandedTo(m_least);
    const int dw = size.width() - m_builtSize.width();
    const int dh = size.height() - m_builtSize.height();
    for (const Entry& e : std::as_const(m_entries)) {
        QRect r = e.built;
        // The two directions choose separately, so a content grown wider but made lower uses the
        // normal anchors across and the shrink anchors down.
        const unsigned across = dw < 0 ? e.shrinkAnchors : e.anchors;
        const unsigned down = dh < 0 ? e.shrinkAnchors : e.anchors;
        const bool left = across & Left;
        const bool right = across & Right;
        const bool top = down & Top;
        const bool bottom = down & Bottom;
        // With dw = 100, a control at 10 and 200 wide becomes 300 wide when anchored to both
        // sides, moves to 110 when anchored right only, and stays as it is when anchored left only
        // or to neither side.
        if (left && right)
            r.setWidth(r.width() + dw);
        else if (right)
            r.moveLeft(r.left() + dw);
        if (top && bottom)
            r.setHeight(r.height() + dh);
        else if (bottom)
            r.moveTop(r.top() + dh);
        if (e.control->geometry() != r)
            e.control->setGeometry(r);
    }
}

// Resize events arrive after the content has taken its new size, so apply() can read it directly.
// The event is passed on, and the content still handles it itself.
bool ControlAnchors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

// ---- hover help

HoverHelp::HoverHelp(QObject* parent, std::function<void(const QString&)> show)
    : QObject(parent)
    , m_show(std::move(show))
{
}

// Adding a control again replaces its text, and Qt does not install the same filter twice, so each
// entry is still reported once. Null controls are ignored. The `show` function must be set, as it
// is called without a test.
void HoverHelp::add(QWidget* control, const QString& text)
{
    if (!control)
        return;
    m_texts.insert(control, text);
    control->installEventFilter(this);
}

bool HoverHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const auto it = m_texts.constFind(watched);
        if (it != m_texts.constEnd())
            m_show(it.value());
    } else if (event->type() == QEvent::Leave) {
        // Leaving sends an empty text. Moving straight to a neighbouring control brings its Enter
        // after this Leave, so the new text is the one that remains.
        if (m_texts.contains(watched))
            m_show(QString());
    }
    return QObject::eventFilter(watched, event);
}

// ---- canvas and rectangle

CanvasControl::CanvasControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasControl::setBackdrop(const QImage& picture)
{
    m_backdrop = picture;
    // The canvas erases its background before it draws its picture; without one it shows what lies beneath it (a
    // frame's own shade), so that no box of the picture it showed before is left in sight.
    setAutoFillBackground(!picture.isNull());
    QWidget::update();
}

// The picture is drawn unscaled: one larger than the canvas is cut off at the right and bottom,
// and a smaller one leaves the background showing there.
void CanvasControl::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_backdrop);
}

RectangleControl::RectangleControl(QWidget* parent)
    : QWidget(parent)
{
}

void RectangleControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, QColor(0xD3, 0xD3, 0xD3));
    const int b = 2;
    painter.fillRect(QRect(0, 0, r.width(), b), QColor(0x7E, 0x7E, 0x7E));
    painter.fillRect(QRect(0, 0, b, r.height()), QColor(0x7E, 0x7E, 0x7E));
    painter.fillRect(QRect(0, r.height() - b, r.width(), b), QColor(0xE8, 0xE8, 0xE8));
    // The strips overlap at the corners, so their order counts. This one starts below the top
    // border, leaving the upper right corner dark, while the bottom strip, drawn after the left
    // one, makes the lower left corner light. At 100 by 40 it covers x 98 to 99 and y 2 to 39.
    painter.fillRect(QRect(r.width() - b, b, b, r.height() - b), QColor(0xE8, 0xE8, 0xE8));
}

} // namespace ctl

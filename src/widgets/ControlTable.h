#pragma once

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>

class QAbstractItemView;
class QModelIndex;

/**
 * Windows whose layout is given as a table of controls: one row per control with its name, kind, place, caption,
 * font, state at start, anchoring and hover help. buildControls() makes the widgets (objectName = the control's
 * name, property "index" = its place in a control array), ControlAnchors keeps them at their distances from the
 * window edges they are anchored to, and the hover help writes each control's text into a help line.
 */
namespace ctl {

enum class Kind {
    Label, // static text
    PushButton,
    BevelButton, // picture button, no caption, never takes the focus
    CheckBox,
    EditLine, // EditSelectAllField, one line
    EditText, // EditSelectAllTextArea, several lines
    EditNum, // EditNumField
    PlainLine, // the platform's plain one-line field
    PopupMenu, // items in the caption, split at ";"
    Canvas, // CanvasControl
    Rectangle, // RectangleControl
    GroupBox, // caption = title; a container for rows placed in it
    Tabs, // caption = page titles split at ";"; pages are containers "<name>.<page>"
    Custom, // made by the window's own factory
    RadioButton, // radio buttons with one parent form one group
    PlainText, // the platform's plain multi-line field
    Line, // a horizontal or vertical rule, one pixel wide
    Swatch, // ColourSwatch: a colour the user picks; caption = its colour text
};

enum Flag : unsigned {
    NoFlags = 0,
    Bold = 1u << 0,
    Centred = 1u << 1,
    Hidden = 1u << 2,
    DefaultButton = 1u << 3,
    WordWrap = 1u << 4,
    VScroll = 1u << 5, // multi-line field with a vertical scroll bar (else none)
    Checked = 1u << 6,
    Password = 1u << 7, // a one-line field that masks what is typed
    ReadOnly = 1u << 8, // a field whose text can be selected and copied but not changed
    Disabled = 1u << 9,
    RightAligned = 1u << 10, // a label's text against its right edge
    Italic = 1u << 11,
    NoScroll = 1u << 12, // a multi-line field without scroll bars
};

enum Anchor : unsigned {
    Left = 1u << 0,
    Top = 1u << 1,
    Right = 1u << 2,
    Bottom = 1u << 3,
    TopLeft = Left | Top,
    TopRight = Top | Right,
    BottomLeft = Left | Bottom,
    BottomRight = Right | Bottom,
    AllSides = Left | Top | Right | Bottom,
};

enum class Font { System, Small, Points };

struct Row {
    Kind kind;
    const char* name;
    int index; // place in a control array, -1 for a single control
    const char* parent; // "" for the window's content, else a container's key ("GroupBoxx(0)", "TabPanel1.1")
    int left, top, width, height;
    const char* caption; // caption, initial text, items or page titles
    Font font;
    int points; // size for Font::Points (the layout's points, shown as pixels)
    unsigned flags;
    unsigned anchors;
    const char* help; // hover help, nullptr for none
};

// "name" for a single control, "name(index)" for a member of a control array.
QString key(const char* name, int index);

struct Controls {
    QHash<QString, QWidget*> byKey;
    QList<QPair<QWidget*, QString>> helpTexts; // control and its hover help, in table order
    template <class T> T* get(const QString& k) const { return qobject_cast<T*>(byKey.value(k)); }
};

using CustomFactory = std::function<QWidget*(const Row& row, QWidget* parent)>;

// Makes every row's control inside `content`, in table order (a container's row comes before the rows placed in
// it), and returns them by key. A row's place is measured from its container's top-left corner.
Controls buildControls(QWidget* content, const Row* rows, int count, const CustomFactory& custom = {});
// The same for tables whose places are all measured in one frame, the window's: `origin` is where `content`'s
// top-left corner lies in that frame, and a row placed in a container is moved by the container's own place.
Controls buildControlsAt(
    QWidget* content, const QPoint& origin, const Row* rows, int count, const CustomFactory& custom = {});
template <std::size_t N>
Controls buildControlsAt(QWidget* content, const QPoint& origin, const Row (&rows)[N], const CustomFactory& custom = {})
{
    return buildControlsAt(content, origin, rows, int(N), custom);
}

/**
 * Makes a list (a list, tree or table view) one Tab stop of its window: Tab and Shift+Tab go on to the next or the
 * previous control instead of from cell to cell, and neither moves the list's selected or current row, not even as
 * the list takes the focus. The arrow keys (and Home, End, Page Up, Page Down and typed letters) move within it;
 * `chosenByKey`, where given, is told the row they move to, as a click on that row tells the window. buildControls
 * does this for every list it makes; a window that makes a list by hand calls it. Called again, it takes the new
 * `chosenByKey`.
 */
void makeOneTabStop(QAbstractItemView& list, std::function<void(const QModelIndex&)> chosenByKey = {});

// The font of a row: the system font (13 px), the small system font (11 px) or the given size.
QFont rowFont(const Row& row);

/**
 * Keeps each anchored control at its distances from the edges of `content` it is anchored to. The controls are
 * children of `content` or of a container inside it that keeps its distances to content's edges (a tab panel's
 * pages).
 *
 * Content is laid out for its built size and grows from there. Where it may also become smaller (allowShrinking),
 * a control follows its shrink anchors while the content is below its built size: a control that keeps its size
 * while the content grows can give up room when it shrinks, and one that grows can keep its size.
 */
class ControlAnchors : public QObject {
public:
    ControlAnchors(QWidget* content, const QSize& builtSize);
    void anchor(QWidget* control, unsigned anchors);
    void anchor(QWidget* control, unsigned anchors, unsigned shrinkAnchors);
    // Lets the layout follow the content down to `least` (the controls keep their least places below it).
    void allowShrinking(const QSize& least);
    // Applies the anchors for the content's current size.
    void apply();
    // A control whose size code changes (a preview canvas) keeps its new size; only its place follows.
    void keepSizeOf(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* control;
        QRect built;
        unsigned anchors;
        unsigned shrinkAnchors;
    };
    QWidget* m_content;
    QSize m_builtSize;
    QSize m_least;
    QList<Entry> m_entries;
};

/** Writes a control's hover help into the help line when the mouse enters it and empties the line when it leaves. */
class HoverHelp : public QObject {
public:
    HoverHelp(QObject* parent, std::function<void(const QString&)> show);
    void add(QWidget* control, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_show;
    QHash<QObject*, QString> m_texts;
};

/** A canvas: shows its backdrop picture from its top-left corner; never takes the focus. */
class CanvasControl : public QWidget {
    Q_OBJECT

public:
    explicit CanvasControl(QWidget* parent = nullptr);
    void setBackdrop(const QImage& picture);
    const QImage& backdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_backdrop;
};

/** A filled rectangle with a two-pixel bevelled border (dark top and left, light bottom and right). */
class RectangleControl : public QWidget {
    Q_OBJECT

public:
    explicit RectangleControl(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ctl

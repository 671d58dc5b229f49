/*
 * Moves values between settings and widgets, and finds the user's edits by comparing each control
 * with a remembered snapshot. bind() records rows and starts watching their controls; load() shows
 * the settings and then takes the snapshots through shownValue(). changed() compares against
 * those, and check(), store() and refresh() all rely on its result. Controls must be in the table
 * before rows naming them are bound, because watching looks the widget up at once.
 */
#include "widgets/SettingsForm.h"

#include "platform/FrameworkText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace settings {

namespace {

    // Gives the pointer held directly, or calls the held function at each access, so a setting
    // whose address changes is found anew. Null means that the target holds another type, and
    // callers then skip the setting.
    template <class T> T* resolve(const auto& ref)
    {
        if (auto p = std::get_if<T*>(&ref))
            return *p;
        if (auto f = std::get_if<T* (*)()>(&ref))
            return (*f)();
        return nullptr;
    }

    QString controlText(const QWidget* control)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(control))
            return line->text();
        if (const auto* area = qobject_cast<const QPlainTextEdit*>(control))
            return area->toPlainText();
        if (const auto* menu = qobject_cast<const QComboBox*>(control))
            return menu->currentText();
        // Other controls (colour swatches) keep their value in their user property.
        const QMetaProperty user = control->metaObject()->userProperty();
        // A control without a user property reads as an empty text.
        return user.isValid() ? user.read(control).toString() : QString();
    }

    void setControlText(QWidget* control, const QString& text)
    {
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            line->setText(text);
            line->setCursorPosition(0); // a text longer than the field shows its beginning
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(control))
            area->setPlainText(text);
        else if (const QMetaProperty user = control->metaObject()->userProperty(); user.isValid())
            user.write(control, text);
    }

    // A radio button of an automatic group refuses to be turned off while it is the one turned on; loading a
    // setting that is false must still show it off.
    void setChecked(QAbstractButton* button, bool on)
    {
        // Exclusivity is lifted just for this one call, which may leave the group with no button
        // on until a later row turns one on.
        if (!on && button->isChecked() && button->autoExclusive()) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
            return;
        }
        button->setChecked(on);
    }

} // namespace

bool* Target::boolean() const
{
    return resolve<bool>(m_ref);
}
int* Target::number() const
{
    return resolve<int>(m_ref);
}
QString* Target::text() const
{
    return resolve<QString>(m_ref);
}

// The link alone fixes the type of the result, so a snapshot and a later reading compare like with
// like. A widget that does not fit its link gives a constant (false or -1) and therefore never
// looks changed.
QVariant shownValue(const QWidget* control, Link link)
{
    if (!control)
        return {};
    switch (link) {
    case Link::Check:
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            return button->isChecked();
        return false;
    case Link::Index:
    case Link::IndexText:
        if (const auto* menu = qobject_cast<const QComboBox*>(control))
            return menu->currentIndex();
        return -1;
    // Numbers are compared as typed text: changing "7" to "07" counts as a change even though the
    // number is the same.
    case Link::Text:
    case Link::Number:
    case Link::Item:
        return controlText(control);
    }
    return {};
}

void Form::show(QWidget* control, const Target& setting, Link link)
{
    if (!control)
        return;
    const QSignalBlocker hold(control);
    auto* menu = qobject_cast<QComboBox*>(control);
    switch (link) {
    case Link::Check:
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && setting.boolean())
            setChecked(button, *setting.boolean());
        break;
    case Link::Text:
        if (setting.text())
            setControlText(control, *setting.text());
        break;
    case Link::Number:
        if (setting.number())
            setControlText(control, QString::number(*setting.number()));
        break;
    case Link::IndexText:
    case Link::Index: {
        // Both menu links accept either kind of storage here; a target that is neither text nor
        // number gives -1 and leaves the menu alone. With four items, a stored 4 is out of range
        // too, since the last index is 3.
        const int index = setting.text() ? fw::valInt(*setting.text()) : setting.number() ? *setting.number() : -1;
        // A stored index that no item has leaves the menu as it stands: Save keeps the stored value unless the
        // user picks an item.
        if (menu && index >= 0 && index < menu->count())
            menu->setCurrentIndex(index);
        break;
    }
    case Link::Item:
        if (menu && setting.text()) {
            for (int i = 0; i < menu->count(); ++i) {
                // The first match wins. If "left" finds the item "Left", the snapshot is taken
                // from the menu afterwards, so the control counts as unchanged and store() keeps
                // the stored spelling.
                if (fw::equals(menu->itemText(i), *setting.text())) {
                    menu->setCurrentIndex(i);
                    break;
                }
            }
        }
        break;
    }
}

// Reads through shownValue(), as changed() does, so what is stored is what was compared. A target
// whose type does not fit the link is left unwritten.
void Form::write(const QWidget* control, const Target& setting, Link link)
{
    if (!control)
        return;
    const QVariant shown = shownValue(control, link);
    switch (link) {
    case Link::Check:
        if (setting.boolean())
            *setting.boolean() = shown.toBool();
        break;
    case Link::Text:
    case Link::Item:
        if (setting.text())
            *setting.text() = shown.toString();
        break;
    case Link::Number:
        if (setting.number())
            *setting.number() = fw::valInt(shown.toString());
        break;
    case Link::IndexText:
        if (setting.text())
            *setting.text() = QString::number(shown.toInt());
        break;
    case Link::Index:
        if (setting.number())
            *setting.number() = shown.toInt();
        break;
    }
}

Form::Form(const ctl::Controls& controls)
    : m_controls(controls)
{
}

void Form::addControls(const ctl::Controls& controls)
{
    // A key already in the table is given the new widget, but an entry watched earlier keeps the
    // old one; add controls before binding or tracking their keys.
    for (auto it = controls.byKey.cbegin(); it != controls.byKey.cend(); ++it)
        m_controls.byKey.insert(it.key(), it.value());
    m_controls.helpTexts += controls.helpTexts;
}

void Form::bind(const Binding* rows, int count)
{
    // Rows are copied, but the key and field strings are only pointed to, so they must outlive the
    // form, as string literals do.
    for (int i = 0; i < count; ++i) {
        m_bindings.append(rows[i]);
        track(QString::fromLatin1(rows[i].control), rows[i].link);
    }
}

void Form::bindEnabling(const EnablingPair* pairs, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* box = get<QAbstractButton>(QString::fromLatin1(pairs[i].box));
        QWidget* dependent = control(QString::fromLatin1(pairs[i].dependent));
        // A missing key, or a box that is no button, drops the whole pair and leaves the dependent
        // control as it was.
        if (!box || !dependent)
            continue;
        dependent->setEnabled(box->isChecked());
        // toggled is raised also while load() holds the box's signals back; load() brings the dependants in step
        // afterwards through refreshEnabling.
        QObject::connect(box, &QAbstractButton::toggled, dependent, &QWidget::setEnabled);
        m_enabling.append({ box, dependent });
    }
}

void Form::track(const QString& key, Link link)
{
    // One entry exists per key: tracking a key again replaces its link and snapshot. An unknown
    // key is kept with a null control, which changed() reports as unchanged.
    m_watched.insert(key, { control(key), link, shownValue(control(key), link) });
}

void Form::load()
{
    for (const Binding& b : std::as_const(m_bindings))
        show(control(QString::fromLatin1(b.control)), b.setting, b.link);
    // show() blocks the signals of the box it sets, so the toggled connection cannot be relied on
    // to update the dependants.
    for (const auto& [box, dependent] : std::as_const(m_enabling)) {
        if (box && dependent)
            dependent->setEnabled(box->isChecked());
    }
    // Snapshots wait until all rows are shown, because turning on one radio button can turn off
    // another that was shown earlier.
    rememberShown();
}

void Form::refresh()
{
    for (const Binding& b : std::as_const(m_bindings)) {
        const QString key = QString::fromLatin1(b.control);
        // An edited control keeps its old snapshot as well. If "A" was loaded, the user typed "B"
        // and another window stored "C", the field still shows "B", still counts as changed, and a
        // Save here stores "B".
        if (changed(key))
            continue;
        QWidget* c = control(key);
        show(c, b.setting, b.link);
        if (auto it = m_watched.find(key); it != m_watched.end())
            it->shown = shownValue(c, b.link);
    }
    for (const auto& [box, dependent] : std::as_const(m_enabling)) {
        if (box && dependent)
            dependent->setEnabled(box->isChecked());
    }
}

void Form::rememberShown()
{
    for (Watched& w : m_watched)
        w.shown = shownValue(w.control, w.link);
}

bool Form::changed(const QString& key) const
{
    // An unknown key or a widget already destroyed counts as unchanged, so check() and store()
    // pass over it.
    const auto it = m_watched.constFind(key);
    if (it == m_watched.cend() || !it->control)
        return false;
    // Only the end result counts: a field edited from 10 to 12 and back to 10 is unchanged and is
    // not stored.
    return shownValue(it->control, it->link) != it->shown;
}

bool Form::changed(const QWidget* control) const
{
    // The table is hashed by key, so finding a widget takes a walk through the entries; one that
    // is not watched gives false.
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it) {
        if (it->control == control)
            return changed(it.key());
    }
    return false;
}

std::optional<Refusal> Form::check() const
{
    for (const Binding& b : m_bindings) {
        const QString key = QString::fromLatin1(b.control);
        // Unchanged controls are not checked, so an unfit value that was already stored does not
        // block saving other fields.
        if (!b.check || !changed(key))
            continue;
        QWidget* c = control(key);
        const QString reason = b.check(shownValue(c, b.link).toString());
        if (!reason.isEmpty()) {
            const QString field = b.field ? QString::fromUtf8(b.field) : key;
            // The two-argument arg() fills both places in one pass, so a percent sign in the field
            // name stays literal. Field "Width" with reason "must be a whole number from 1" gives
            // "Width: must be a whole number from 1".
            return Refusal { QStringLiteral("%1: %2").arg(field, reason), c };
        }
    }
    return std::nullopt;
}

// Does no checking itself, so check() must have passed first. Snapshots are not renewed: the
// stored controls still count as changed until load() or rememberShown() runs.
void Form::store() const
{
    for (const Binding& b : m_bindings) {
        const QString key = QString::fromLatin1(b.control);
        if (changed(key))
            write(control(key), b.setting, b.link);
    }
}

} // namespace settings

#pragma once

#include "widgets/ControlTable.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <optional>
#include <variant>

/**
 * The binding of a settings window's controls to the settings they show. A window describes each control that
 * shows a setting by one row (control, setting, link kind) and hands the rows to a Form, which:
 * - copies the settings into the controls when the window opens (load), writing nothing;
 * - remembers what each control showed after loading, so that Save can tell what the user changed;
 * - checks the changed controls before anything is stored (check), naming the field that cannot be stored;
 * - stores the changed controls only (store), so that a setting saved meanwhile in another window is not
 *   reverted by a control the user left alone, and a stored value that no item fits stays as it is.
 * Controls are found by their key in the window's control table ("name" or "name(index)").
 */
namespace settings {

// How a control shows its setting.
enum class Link {
    Check, // check box or radio button: a Boolean
    Text, // edit field (one or several lines) or colour swatch: a text, unchanged
    Number, // edit field: a whole number written in decimal; stored as the number the text starts with
    IndexText, // pop-up menu: the selected index, kept as decimal text
    Index, // pop-up menu: the selected index, kept as a whole number
    Item, // pop-up menu: the selected item's text (found again without regard to letter case)
};

// Where a setting is kept: a member of a module (`&prefs.outputFolder`), or a function that finds it (for a setting
// that another module points at when it is made).
class Target {
public:
    constexpr Target(bool* p)
        : m_ref(p)
    {
    }
    constexpr Target(int* p)
        : m_ref(p)
    {
    }
    constexpr Target(QString* p)
        : m_ref(p)
    {
    }
    constexpr Target(bool* (*find)())
        : m_ref(find)
    {
    }
    constexpr Target(int* (*find)())
        : m_ref(find)
    {
    }
    constexpr Target(QString* (*find)())
        : m_ref(find)
    {
    }
    // The setting, or nullptr when it is not of that type.
    bool* boolean() const;
    int* number() const;
    QString* text() const;

private:
    std::variant<bool*, int*, QString*, bool* (*)(), int* (*)(), QString* (*)()> m_ref;
};

// Why a control's value cannot be stored ("must be a whole number from 1"), or an empty text when it can.
using Check = QString (*)(const QString& shown);

struct Binding {
    const char* control; // key in the window's control table
    Target setting;
    Link link;
    const char* field = nullptr; // how a refused Save names the field, as its label reads
    Check check = nullptr;
};

// A check box and a control that is enabled exactly while the box is checked.
struct EnablingPair {
    const char* box;
    const char* dependent;
};

// A Save that cannot go ahead: the message (already naming the field) and the control to show.
struct Refusal {
    QString message;
    QWidget* control = nullptr;
};

// What a control shows, in the form its link compares and stores: a bool, an int or a QString.
QVariant shownValue(const QWidget* control, Link link);

class Form {
public:
    explicit Form(const ctl::Controls& controls);

    // Adds controls made after the first table (further pages).
    void addControls(const ctl::Controls& controls);
    void bind(const Binding* rows, int count);
    template <std::size_t N> void bind(const Binding (&rows)[N]) { bind(rows, int(N)); }

    // Keeps each dependent control enabled exactly while its box is checked, from now on.
    void bindEnabling(const EnablingPair* pairs, int count);
    template <std::size_t N> void bindEnabling(const EnablingPair (&pairs)[N]) { bindEnabling(pairs, int(N)); }

    // Copies every bound setting into its control, with the controls' signals held back, and then remembers what
    // every bound and tracked control shows. Nothing is written.
    void load();
    // Remembers what every bound and tracked control shows now, as if it had been loaded so.
    void rememberShown();
    // Shows again the setting of every bound control that the user has not changed (another window may have
    // stored it meanwhile) and remembers it as loaded; a changed control keeps what the user made of it.
    void refresh();
    // A control that the window loads and stores by hand: it takes part in changed() like a bound one.
    void track(const QString& key, Link link);

    // True when the control shows something other than what it showed after loading.
    bool changed(const QString& key) const;
    bool changed(const QWidget* control) const;

    // The first changed bound control whose value its check refuses, in table order.
    std::optional<Refusal> check() const;
    // Stores every changed bound control into its setting, in table order.
    void store() const;

    QWidget* control(const QString& key) const { return m_controls.byKey.value(key); }
    template <class T> T* get(const QString& key) const { return qobject_cast<T*>(control(key)); }
    const QList<Binding>& bindings() const { return m_bindings; }

    // Shows a setting in a control as its link says (the control's signals held back).
    static void show(QWidget* control, const Target& setting, Link link);
    // Writes what a control shows into its setting as its link says.
    static void write(const QWidget* control, const Target& setting, Link link);

private:
    struct Watched {
        QPointer<QWidget> control;
        Link link;
        QVariant shown;
    };

    ctl::Controls m_controls;
    QList<Binding> m_bindings;
    QHash<QString, Watched> m_watched;
    QList<QPair<QPointer<QAbstractButton>, QPointer<QWidget>>> m_enabling;
};

} // namespace settings

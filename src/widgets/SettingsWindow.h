#pragma once

#include "widgets/SettingsForm.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class QCloseEvent;
class QStackedWidget;

// Tells every open settings window that one of them has stored its settings.
class SettingsStoredHub : public QObject {
    Q_OBJECT
signals:
    void stored(QObject* window);
};

/**
 * The frame that every settings window stands on. Opening copies the settings into the controls and writes
 * nothing; Save checks first and stores after: a refused Save names the field through the notifier, shows the
 * field's page and keeps the window open with nothing stored; a Save that goes ahead stores only what the user
 * changed and closes the window. Cancel, Escape, Ctrl+W and the close box close it without storing anything, so the
 * next opening shows the stored settings again.
 *
 * Windows with several pages keep each page in a scroll area on one stacked widget; the window shows its own list
 * of pages beside it. The window's size (when it can be resized) and the page last shown are remembered in the
 * program's QSettings under the window's name, never in the project.
 *
 * When a window has stored its settings, every other open settings window shows them in the controls its user
 * has not changed, so two windows that edit one setting never show or store a stale value.
 *
 * A window made with WA_DeleteOnClose ends with its closing; its accessor keeps a QPointer.
 */
class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    // `name` is the window's objectName and the group of its remembered size and page.
    explicit SettingsWindow(const QString& name, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // The one open window of a kind: made with `make` (which loads it) when none is open, then shown and raised.
    template <class Window, class Make> static Window& showOnly(QPointer<Window>& open, Make make)
    {
        if (!open)
            open = make();
        open->show();
        open->raise();
        open->activateWindow();
        return *open;
    }

    settings::Form& form() { return *m_form; }
    const settings::Form& form() const { return *m_form; }

    // ---- pages
    // The stacked widget of the pages, made on first use; the window places it.
    QStackedWidget* pageStack();
    // Adds a page whose content has the given size and returns the content (inside a frameless scroll area).
    QWidget* addPage(const QSize& contentSize);
    int pageCount() const;
    void showPage(int index);
    int currentPage() const;
    // The page that holds the control, or -1.
    int pageOf(const QWidget* control) const;
    // The page shown when the window was last closed, or `fallback` when none is remembered or it is out of range.
    int rememberedPage(int fallback) const;
    // Gives the window the size it had when it was last closed (resizable windows only), else `fallback`.
    void restoreSize(const QSize& fallback);

    // ---- Save and Cancel
    // Checks and, when nothing is refused, stores and closes. False when refused: the window stays open.
    bool save();
    // Closes the window without storing anything.
    void discard();

    // Raises stored(window) after any settings window has stored its settings.
    static SettingsStoredHub& storedHub();

signals:
    void pageShown(int index);

protected:
    // Another window has stored its settings: shows them where the user left this window's controls alone.
    // The form's bound controls by default; windows that load controls by hand add those.
    virtual void settingsStoredElsewhere();
    // ---- the steps every settings window's constructor takes
    enum class Sizing { Fixed, Least };
    // The window ends with its closing and bears its title; with a size, it has that size (Fixed) or may be made no
    // smaller (Least).
    void setUpWindow(const QString& title);
    void setUpWindow(const QString& title, Sizing sizing, const QSize& size);
    // Installs the form once the controls exist (the window's constructor calls it after building them).
    void setForm(std::unique_ptr<settings::Form> form);
    // Installs a form over the controls and returns it, for the window to bind its settings before it loads them.
    settings::Form& installForm(const ctl::Controls& controls);
    // The checks of Save, before anything is stored: the form's checks; windows add their own.
    virtual std::optional<settings::Refusal> checkSave();
    // Stores what the user changed: the form's bound controls; windows add their own steps.
    virtual void storeSettings();
    // Tells the refusal, shows the page of its control and gives the control the focus.
    void refuse(const settings::Refusal& refusal);

    void closeEvent(QCloseEvent* event) override;

private:
    QString settingsKey(const char* what) const;

    std::unique_ptr<settings::Form> m_form;
    QStackedWidget* m_pages = nullptr;
};

#pragma once

#include <QList>
#include <QString>

/**
 * Every message the program shows to the user, in its exact words. The windows install a notifier that shows a
 * modal box; tools print to stderr; tests install a recording notifier and answer questions in advance.
 * Core code reaches the installed one through notifier().
 */
class Notifier {
public:
    enum class Answer { Ok, Cancel, Save, DontSave, Yes, No };
    virtual ~Notifier() = default;
    virtual void message(const QString& text) = 0;
    // Information that reports no failure: shown like a message, but a build or a tool run that shows only notices
    // still succeeded.
    virtual void notice(const QString& text) { message(text); }
    // Asks a question; the first button is the default answer.
    virtual Answer ask(const QString& text, const QList<Answer>& buttons) = 0;
};

// The notifier in force. Until one is installed, messages go to stderr and questions get their first button.
Notifier& notifier();
// Installs a notifier (not owned); nullptr goes back to the stderr one.
void setNotifier(Notifier* n);

// Prints every message to stderr and counts them; questions get their first button.
class StderrNotifier : public Notifier {
public:
    void message(const QString& text) override;
    void notice(const QString& text) override;
    Answer ask(const QString& text, const QList<Answer>& buttons) override;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

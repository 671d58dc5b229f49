#pragma once

#include <QImage>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <atomic>

#include <gtest/gtest.h>

#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"

// Keeps every message; questions take the answers queued with setNextAnswer, else their first button.
class RecordingNotifier : public Notifier {
public:
    void message(const QString& text) override { messages << text; }
    Answer ask(const QString& text, const QList<Answer>& buttons) override
    {
        questions << text;
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons.isEmpty() ? Answer::Ok : buttons.first();
    }
    void setNextAnswer(Answer a) { answers.enqueue(a); }
    void clear()
    {
        messages.clear();
        questions.clear();
        answers.clear();
    }

    QStringList messages;
    QStringList questions;
    QQueue<Answer> answers;
};

// Keeps what the progress window would show; cancelRequested() turns true once setValue reaches cancelAt.
class RecordingProgress : public Progress {
public:
    void setTexts(const QString& top, const QString& bottom) override { texts << (top + QLatin1Char('|') + bottom); }
    void setRange(int maximum) override { ranges << maximum; }
    void setValue(int value) override
    {
        values << value;
        if (cancelAt >= 0 && value >= cancelAt)
            cancelled = true;
    }
    void setThumbnail(const QImage& image) override { thumbnails << image.size(); }
    bool cancelRequested() const override { return cancelled; }

    QStringList texts;
    QList<int> ranges;
    QList<int> values;
    QList<QSize> thumbnails;
    int cancelAt = -1;
    std::atomic_bool cancelled { false };
};

// Keeps every address it was asked to open and opens nothing; reports that no program started while `fails`.
class RecordingLauncher : public Launcher {
public:
    bool open(const QUrl& url) override
    {
        opened << url;
        return !fails;
    }
    QList<QUrl> opened;
    bool fails = false;
};

// The recorders installed for the whole test program; each test starts with them empty.
RecordingNotifier& testNotifier();
RecordingLauncher& testLauncher();

class TestServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

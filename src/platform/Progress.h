#pragma once

#include <QImage>
#include <QString>

/**
 * What the progress window shows during a long task: two texts, a bar, a thumbnail, and the user's Cancel.
 * The build writes to it; the progress window shows it; tests record it. cancelRequested() may be asked from
 * any thread, the other calls come from the GUI thread.
 */
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setTexts(const QString& top, const QString& bottom) = 0;
    virtual void setRange(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setThumbnail(const QImage& image) = 0;
    virtual bool cancelRequested() const = 0;
};

// Shows nothing and is never cancelled: for headless runs.
class NullProgress : public Progress {
public:
    void setTexts(const QString&, const QString&) override { }
    void setRange(int) override { }
    void setValue(int) override { }
    void setThumbnail(const QImage&) override { }
    bool cancelRequested() const override { return false; }
};

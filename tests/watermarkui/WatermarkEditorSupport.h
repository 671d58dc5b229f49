#pragma once

#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "watermarkui/watermark.h"
#include "widgets/ColourSwatch.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QPainter>
#include <QQueue>

#include <gtest/gtest.h>

#include <optional>

#include "support/PictureCompare.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ScriptedChoosers.h"

// Answers the colour chooser from a queue (nothing queued: cancelled) and keeps where each showing started.
class ScriptedColours : public ColourChooser {
public:
    std::optional<QColor> choose(const QString& prompt, const QColor& start) override
    {
        prompts << prompt;
        starts << start;
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
    QQueue<std::optional<QColor>> answers;
    QStringList prompts;
    QList<QColor> starts;
};

// The watermark and frame settings at the program's start values, the choosers answered by the test, and the
// editor closed again after each test.
class WatermarkEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        WaterVars.reset();
        FrameVars.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        setColourChooser(&colours);
        setFileChoosers(&files);
        setTokenTextEditor([this](const QString& text, QWidget*) {
            edited << text;
            return editorAnswer.value_or(text);
        });
    }
    void TearDown() override
    {
        if (watermark* w = watermark::ifOpen())
            w->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setColourChooser(nullptr);
        setFileChoosers(nullptr);
        setTokenTextEditor({});
        WaterVars.reset();
        FrameVars.reset();
    }

    // The editor as the site properties window's button opens it, with its first preview drawn.
    static watermark& open()
    {
        openWatermarkEditor();
        watermark* w = watermark::ifOpen();
        EXPECT_NE(w, nullptr);
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    static bool isOpen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watermark::ifOpen() != nullptr;
    }
    // Lets the coalesced preview run.
    static void settle() { QApplication::processEvents(); }

    ScriptedColours colours;
    ScriptedChoosers files;
    QStringList edited;
    std::optional<QString> editorAnswer;
};

// A picture with soft gradients and shapes, like a photo without grain.
inline QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(230, 200, 140));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 120, 60));
    p.drawEllipse(QRectF(w * 0.1, h * 0.5, w * 0.4, h * 0.4));
    p.setBrush(QColor(200, 60, 40));
    p.drawEllipse(QRectF(w * 0.6, h * 0.1, w * 0.3, h * 0.3));
    return image;
}

/*
 * Keeps a colour as text and parses it afresh at each paint, so the stored text and the picture
 * cannot drift apart. The setters store a value and schedule a repaint. Picking a colour is
 * separate: a left press only emits a signal, and the dialog is reached through a replaceable
 * chooser.
 */
#include "widgets/ColourSwatch.h"

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

ColourSwatch::ColourSwatch(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ColourSwatch::setColourText(const QString& text)
{
    m_text = text;
    update();
}

void ColourSwatch::setBorderWidth(int pixels)
{
    m_border = std::max(0, pixels);
    update();
}

namespace {

// Stops at the first non-digit and keeps what it has: "1G" gives 1. Callers pass at most two
// characters, so the result stays within 0 to 255.
int hexPart(const QString& part)
{
    int value = 0;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor ColourSwatch::colourFromText(const QString& text)
{
    const QString t = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    // In short text the parts overlap: "FF" gives red 255, green 0, blue 255.
    return QColor(hexPart(t.left(2)), hexPart(t.mid(2, 2)), hexPart(t.right(2)));
}

QString ColourSwatch::textFromColour(const QColor& colour)
{
    // Zero padding keeps two digits per channel (10 becomes "0A"); alpha is dropped.
    return QStringLiteral("%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
    // Painted second, leaving the first fill visible only as the border.
    painter.fillRect(rect().adjusted(m_border, m_border, -m_border, -m_border), colour());
}

void ColourSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

std::optional<QColor> ColourChooser::choose(const QString& prompt, const QColor& start)
{
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow(), prompt);
    // The dialog reports cancelling as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

namespace {

ColourChooser*& installedChooser()
{
    static ColourChooser* chooser = nullptr;
    return chooser;
}

} // namespace

ColourChooser& colourChooser()
{
    static ColourChooser platform;
    return installedChooser() ? *installedChooser() : platform;
}

void setColourChooser(ColourChooser* chooser)
{
    // Only the pointer is kept, so the chooser must outlive its installation.
    installedChooser() = chooser;
}

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

/**
 * A colour that the user picks: a filled rectangle with a black border. It holds the colour as the settings keep
 * it, six hexadecimal digits red, green, blue without "#" ("colour text"), and shows the colour that text reads
 * as. A click on an enabled swatch emits clicked(); what the click does is the window's.
 */
class ColourSwatch : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString colourText READ colourText WRITE setColourText USER true)

public:
    explicit ColourSwatch(QWidget* parent = nullptr);

    QString colourText() const { return m_text; }
    // Keeps the text as given (a stored text may be in lower case or malformed) and shows the colour it reads as.
    void setColourText(const QString& text);
    QColor colour() const { return colourFromText(m_text); }
    void setBorderWidth(int pixels);

    // The colour a colour text stands for. The text is cut into its first two, its third and fourth and its last
    // two characters, each read as a hexadecimal number from its start up to the first character that is not a
    // hexadecimal digit (none: 0). A "#" in front, as colours are usually typed, is passed over first.
    static QColor colourFromText(const QString& text);
    // Six upper-case hexadecimal digits, red, green, blue.
    static QString textFromColour(const QColor& colour);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    int m_border = 2;
};

/**
 * The colour chooser of the settings windows. The program shows the platform's dialog; tests install their own and
 * answer in advance, so that no dialog waits for a user.
 */
class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    // The colour the user confirmed, or nothing when the chooser was cancelled.
    virtual std::optional<QColor> choose(const QString& prompt, const QColor& start);
};

// The installed chooser: the platform's dialog until another is installed.
ColourChooser& colourChooser();
// Installs a chooser (not owned); nullptr goes back to the platform's dialog.
void setColourChooser(ColourChooser* chooser);

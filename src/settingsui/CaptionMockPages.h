#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

/**
 * The six mock pages of the page captions window (Index, Order, Album, View Cart, Shipping, Checkout): sample
 * tables painted from a table of texts and rules, with the controls that show the merchant's captions kept as
 * widgets, so the window can copy each caption into them as it is typed. Places are given in the window's
 * frame, as the captions window's layout gives them; the stack stands at its own place in that frame.
 */
class CaptionMockPages : public QStackedWidget {
    Q_OBJECT

public:
    // The stack's place in the window's frame.
    static constexpr int kLeft = 381;
    static constexpr int kTop = 31;

    explicit CaptionMockPages(QWidget* parent = nullptr);

    // The caption controls by name ("PushButton6", "StaticText19", "DeleteTitleText"): labels and buttons.
    QWidget* target(const QString& name) const { return m_targets.value(name); }
    const QHash<QString, QWidget*>& targets() const { return m_targets; }
    // Sets a target's caption (a button's text or a label's text) as it stands.
    void setTargetText(const QString& name, const QString& text);
    QString targetText(const QString& name) const;

    // The fixed texts that page `page` (0 to 5) paints, in the order of its table: its sample values among them.
    static QStringList pageTexts(int page);

    // The picture of the index page's logo area.
    void setLogo(const QImage& picture);

private:
    QHash<QString, QWidget*> m_targets;
    QHash<const QWidget*, QFont> m_fonts; // each caption control's own font, before it shrinks to fit
    QWidget* m_indexPage = nullptr;
};

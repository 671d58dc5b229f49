/*
 * Looks a window up by name in the catalog, opens it, turns to the view asked for and saves its
 * picture as a PNG, answering an unknown name with the list of known ones.
 */
#include "Shoot.h"

#include "WindowCatalog.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

QString shootableWindows()
{
    QString out;
    for (const windowcatalog::Entry& w : windowcatalog::entries())
        out += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(w.name), QString::fromLatin1(w.what));
    return out;
}

int shoot(const QString& name, const QString& file)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const windowcatalog::Entry* entry = windowcatalog::find(base);
    if (!entry) {
        std::fprintf(stderr, "kestrix-devtool: no window named %s; known windows:\n%s", qPrintable(name),
            qPrintable(shootableWindows()));
        return 1;
    }
    QWidget* window = entry->open();
    if (!window) {
        std::fprintf(stderr, "kestrix-devtool: the window %s could not be made\n", qPrintable(base));
        return 1;
    }
    if (name.contains(QLatin1Char('.'))) {
        // NAME.3 gives 3, shown as index 2 because showView counts from 0. Text that is no whole
        // number, as in NAME.x or NAME.2.5, becomes 0 and is refused by the range check.
        const int view = name.section(QLatin1Char('.'), 1).toInt();
        if (view < 1 || view > windowcatalog::viewCount(*window)) {
            std::fprintf(
                stderr, "kestrix-devtool: %s has views 1 to %d\n", qPrintable(base), windowcatalog::viewCount(*window));
            return 1;
        }
        windowcatalog::showView(*window, view - 1);
    }
    // Events still pending from opening the window or changing its view run before the picture is
    // taken.
    QApplication::processEvents();
    // The result is kept until the end, so a failed save still closes the window.
    const bool written = window->grab().save(file, "PNG");
    if (entry->close)
        entry->close(window);
    else
        window->close();
    QApplication::processEvents();
    if (!written)
        std::fprintf(stderr, "kestrix-devtool: cannot write %s\n", qPrintable(file));
    return written ? 0 : 1;
}

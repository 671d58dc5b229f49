#include "Shoot.h"

#include "settingsui/JavaScriptWin.h"
#include "settingsui/Main.h"
#include "watermarkui/watermark.h"

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

struct Shootable {
    const char* name;
    const char* what;
    std::function<QWidget*()> make; // the window, shown; closed again after the picture
};

// Each window issue adds its windows here. "Main.N" is page N of the site properties window.
const QList<Shootable>& windows()
{
    static const QList<Shootable> all = [] {
        QList<Shootable> list;
        list.append({ "Main", "the site properties window (Main.N: its page N)", [] { return &Main::showWindow(); } });
        list.append({ "JavaScriptWin", "the JavaScript options window", [] { return &JavaScriptWin::showWindow(); } });
        list.append({ "watermark", "the watermark editor (watermark.N: its tab N)",
            [] { return &watermark::showWindow(); } });
        return list;
    }();
    return all;
}

} // namespace

QString shootableWindows()
{
    QString out;
    for (const Shootable& w : windows())
        out += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(w.name), QString::fromLatin1(w.what));
    return out;
}

int shoot(const QString& name, const QString& file)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const int page = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 1).toInt() : 0;
    for (const Shootable& w : windows()) {
        if (base != QLatin1String(w.name))
            continue;
        QWidget* window = w.make();
        if (auto* main = qobject_cast<Main*>(window); main && page > 0)
            main->showPageNumber(page);
        if (auto* editor = qobject_cast<watermark*>(window); editor && page > 0)
            editor->TabPanel1->setCurrentIndex(page - 1);
        QApplication::processEvents();
        const bool written = window->grab().save(file, "PNG");
        window->close();
        QApplication::processEvents();
        if (!written)
            std::fprintf(stderr, "kestrix-devtool: cannot write %s\n", qPrintable(file));
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "kestrix-devtool: no window named %s; known windows:\n%s", qPrintable(name),
        qPrintable(shootableWindows()));
    return 1;
}

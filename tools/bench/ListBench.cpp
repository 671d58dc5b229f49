// kestrix-listbench: times the main window's product list at work on a long list. It opens the main window (offscreen)
// on N text products (default 50,000), then ROUNDS times (default 20) changes the shown product's name and moves the
// focus on, as Tab does, which stores the field into the product; and ROUNDS times clicks another product's row. It
// prints, for each, the processor time of one (the median), and how many rows of the list were made anew and how many
// rows changed, over all rounds: storing one field changes that product's row, not the list.
//
// Usage: kestrix-listbench [N] [ROUNDS]      (QT_QPA_PLATFORM=offscreen where there is no display)
#include <QAbstractItemModel>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "mainwindow/Main4.h"
#include "mainwindow/OrderListBox.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "project/ProductText.h"
#include "widgets/EditSelectAllField.h"

namespace {

double processorSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rows the list made anew, and rows whose cells changed.
struct RowCounts {
    long long inserted = 0;
    long long changed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 50000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    App.KCr = QStringLiteral("\r");
    App.kBreak = QStringLiteral(":");
    Main4& w = main4(); // opening, the window starts an empty product list
    w.Timer1->stop();
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QApplication::processEvents();
    prefs.ThumbField = QStringLiteral("100");
    prefs.dollars = QStringLiteral("$");
    for (int i = 0; i < count; ++i) {
        Product p { .name = QStringLiteral("Product %1").arg(i),
            .description = QStringLiteral("A description of product %1").arg(i),
            .shortDescription = QString(),
            .optionFlags = QStringLiteral("1") + QString(30, QLatin1Char('0')),
            .imagePath = QString(),
            .rotation = Rotation::None,
            .ownOptions = {} };
        productText::setOwnOptions(p, QString(), QStringLiteral("%1.00").arg(1 + i % 90), QStringLiteral("0"));
        prefs.products.append(p);
    }
    w.productsReplaced();
    QApplication::processEvents();

    RowCounts counts;
    QAbstractItemModel* model = w.OrderBox->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
        [&counts](const QModelIndex&, int first, int last) { counts.inserted += last - first + 1; });
    QObject::connect(model, &QAbstractItemModel::dataChanged,
        [&counts](const QModelIndex& from, const QModelIndex& to) { counts.changed += to.row() - from.row() + 1; });

    // Tab out of the name field after an edit: the edit is stored into the shown product.
    std::vector<double> tabs;
    w.NameField->setFocus();
    QApplication::processEvents();
    for (int r = 0; r < rounds; ++r) {
        w.NameField->setFocus();
        QApplication::processEvents();
        w.NameField->setPlainText(QStringLiteral("Renamed %1").arg(r));
        const double start = processorSeconds();
        w.descField->setFocus();
        QApplication::processEvents();
        tabs.push_back(processorSeconds() - start);
    }
    const RowCounts afterTabs = counts;

    // A click on another product's row: the shown product is stored, and the clicked one shown.
    std::vector<double> clicks;
    for (int r = 0; r < rounds; ++r) {
        const int row = (r * 7919 + 1) % count;
        const double start = processorSeconds();
        w.OrderBox_CellClick(row, OrderListBox::Name);
        QApplication::processEvents();
        clicks.push_back(processorSeconds() - start);
    }

    if (w.OrderBox->rowCount() != count || QApplication::focusWidget() != w.descField) {
        std::fprintf(stderr, "kestrix-listbench: the list shows %d of %d products, and the focus is %s\n",
            w.OrderBox->rowCount(), count, QApplication::focusWidget() == w.descField ? "where it went" : "elsewhere");
        return 1;
    }
    std::printf("%d products, %d rounds\n", count, rounds);
    std::printf("tab out of an edited field: %.2f ms of processor (median); %lld rows made anew, %lld rows changed\n",
        median(tabs) * 1e3, afterTabs.inserted, afterTabs.changed);
    std::printf("click on another row:       %.2f ms of processor (median); %lld rows made anew\n",
        median(clicks) * 1e3, counts.inserted - afterTabs.inserted);
    delete main4IfMade();
    return 0;
}

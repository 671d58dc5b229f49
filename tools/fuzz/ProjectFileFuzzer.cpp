// Feeds arbitrary bytes to the project file loader as the contents of a project file: it must load or refuse
// without a crash, a hang or unbounded memory, and whatever it loads must be a project it can keep: saved and loaded
// again, it gives the same products.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "project/ShopletFile.h"

namespace {

// Messages and questions are expected on damaged files; they go nowhere.
class QuietNotifier : public Notifier {
public:
    void message(const QString&) override { }
    Answer ask(const QString&, const QList<Answer>& buttons) override
    {
        return buttons.isEmpty() ? Answer::Cancel : buttons.last();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "projectfile_fuzzer";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static QuietNotifier quiet;
    static QTemporaryDir dir;
    static const bool ready = [] {
        QStandardPaths::setTestModeEnabled(true);
        setNotifier(&quiet);
        return dir.isValid();
    }();
    if (!ready)
        return 0;
    const QString path = dir.filePath(QStringLiteral("fuzz.shoplet"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    prefs.reset();
    shoppingcart.reset();
    if (!PrefsLoadAllXML1(path))
        return 0;
    const QList<Product> loaded = prefs.products;
    const std::optional<QString> text = buildShopletText();
    if (!text)
        std::abort(); // a loaded project that cannot be saved
    QFile again(path);
    if (!again.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    again.write(text->toUtf8());
    again.close();
    prefs.reset();
    shoppingcart.reset();
    if (!PrefsLoadAllXML1(path) || !(prefs.products == loaded))
        std::abort(); // what was saved does not load back as it was
    return 0;
}

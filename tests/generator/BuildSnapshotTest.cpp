#include "DriverFixture.h"

#include "model/WaterVars.h"
#include "project/CartSettingsTable.h"
#include "project/PrefsSettings.h"
#include "project/ShopletFile.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/ProjectSettings.h"

#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

// Other values for a stored setting, as the project file spells them, most likely taken first: the other truth
// value, the next number, no text, another text.
QStringList otherValues(const QString& now)
{
    if (now.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return { QStringLiteral("false") };
    if (now.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return { QStringLiteral("true") };
    QStringList values;
    bool number = false;
    const int n = now.toInt(&number);
    if (number)
        values << QString::number(n + 1) << QString::number(n - 1);
    if (!now.isEmpty())
        values << QString();
    values << now + QStringLiteral("9") << QStringLiteral("1") << QStringLiteral("true") << QStringLiteral("changed");
    return values;
}

// Changes one stored setting through its load: to the first other value whose saved form differs. A setting that
// the file only reads cannot be looked at, so it is given the first other value. False when the setting took none.
bool changeSetting(const std::function<QString()>& save, const std::function<void(const QString&)>& load, bool written)
{
    const QString now = save ? save() : QString();
    for (const QString& value : otherValues(now)) {
        load(value);
        if (!written || save() != now)
            return true;
    }
    return false;
}

// What a window could do to the project while the progress window keeps the program answering: every row of every
// settings table of the project file given another value, and the product list replaced.
struct Meddling {
    QStringList changed;
    QStringList unchanged; // the settings that keep one value whatever the file says

    template <class Module> void changeTable(SettingTable<Module> table, Module& module)
    {
        for (const SettingRow<Module>& row : table) {
            // Changed as loading a project file changes them: the rows the loader reads.
            if (!row.load || !(row.direction & SettingRow<Module>::Read))
                continue;
            const bool written = row.save && (row.direction & SettingRow<Module>::Written);
            const bool took = changeSetting(
                written ? std::function<QString()>([&] { return row.save(module); }) : std::function<QString()>(),
                [&](const QString& v) { row.load(module, v); }, written);
            (took ? changed : unchanged) << QLatin1String(row.tag);
        }
    }

    // The watermark section is reached through its own text: every element it writes.
    void changeWatermarkSection()
    {
        static const QRegularExpression element(QStringLiteral("<([^<>/]+)>([^<]*)</\\1>"));
        const QString section = WaterVars.CreateSaveSettingXML();
        for (auto it = element.globalMatch(section); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString tag = m.captured(1);
            const QString now = WaterVars.CreateSaveSettingXML();
            bool took = false;
            for (const QString& value : otherValues(m.captured(2))) {
                WaterVars.CreateLoadSettingXML(tag, value);
                if (WaterVars.CreateSaveSettingXML() != now) {
                    took = true;
                    break;
                }
            }
            (took ? changed : unchanged) << tag;
        }
    }

    void changeEverything()
    {
        changeTable(prefsSettingRows(), prefs);
        changeTable(cartSettingsTable(), shoppingcart);
        changeWatermarkSection();
        const QList<Product> products = prefs.products;
        prefs.products.clear();
        for (qsizetype i = products.size() - 1; i >= 0; --i) {
            Product p = products.at(i);
            p.name += QStringLiteral(" changed");
            p.description += QStringLiteral(" changed");
            prefs.products << p;
        }
        recordAdHocItem(
            { QStringLiteral("77"), QStringLiteral("Changed item"), QStringLiteral("3"), QStringLiteral("1"), false });
        // Saved under another name: the site's list still names the project the build copied.
        prefs.albumFilePath += QStringLiteral(".saved-as");
        prefs.AlbumFile = prefs.albumFilePath;
        prefs.albumname += QStringLiteral(".saved-as");
    }
};

// Changes everything at the first step the build reports once it has taken its copy of the project.
class MeddlingProgress : public RecordingProgress {
public:
    explicit MeddlingProgress(Meddling& meddling)
        : m_meddling(meddling)
    {
    }
    void setTexts(const QString& top, const QString& bottom) override
    {
        RecordingProgress::setTexts(top, bottom);
        // Every step the build reports comes after its run took the copy.
        if (m_done)
            return;
        m_done = true;
        m_meddling.changeEverything();
    }
    bool meddled() const { return m_done; }

private:
    Meddling& m_meddling;
    bool m_done = false;
};

} // namespace

class BuildSnapshotTest : public DriverTest {
protected:
    // The settings the cart section carries for other modules live in those modules, which the fixture does not make
    // anew: what the meddling left there is put back for the tests that follow.
    struct LinkedValues {
        int theme;
        ButtonImageUrls images;
        bool descriptionAlignText;
        QString deleteTitle;
        bool showCount;
        QString showCountText;
    };
    static LinkedValues linkedValues()
    {
        const CartLinkedSettings& l = cartLinkedSettings();
        return { *l.CurrentTheme, *l.buttonImages, *l.descriptionAlignText, *l.DeleteTitle, *l.ShowNumberOfItemsInCart,
            *l.ShowNumberOfItemsInCarttext };
    }
    void SetUp() override
    {
        if (!m_linkedBefore)
            m_linkedBefore = linkedValues();
        DriverTest::SetUp();
    }
    void TearDown() override
    {
        if (m_linkedBefore) {
            const CartLinkedSettings& l = cartLinkedSettings();
            *l.CurrentTheme = m_linkedBefore->theme;
            *l.buttonImages = m_linkedBefore->images;
            *l.descriptionAlignText = m_linkedBefore->descriptionAlignText;
            *l.DeleteTitle = m_linkedBefore->deleteTitle;
            *l.ShowNumberOfItemsInCart = m_linkedBefore->showCount;
            *l.ShowNumberOfItemsInCarttext = m_linkedBefore->showCountText;
        }
        DriverTest::TearDown();
    }
    std::optional<LinkedValues> m_linkedBefore;

    inline static const QRegularExpression kFileTimes { QStringLiteral("\"(changed|modified)\": [0-9]+,?") };

    struct Site {
        BuildOutcome outcome;
        QStringList messages;
        QMap<QString, QByteArray> files;
    };

    // Builds the project into the folder "site" (emptied first) and reads back every file written there.
    Site build(Progress& progress)
    {
        const QString folder = out(QStringLiteral("site"));
        EXPECT_TRUE(QDir(folder).removeRecursively());
        prefs.outputFolder = folder;
        testNotifier().clear();
        Site site;
        site.outcome = createSite(progress);
        site.messages = testNotifier().messages;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
            const QString name = QDir(folder).relativeFilePath(path);
            // The site's list of its files holds the times they were written.
            if (name == QLatin1String("kestrix-files.json"))
                bytes = QString::fromUtf8(bytes).remove(kFileTimes).toUtf8();
            site.files.insert(name, bytes);
        }
        return site;
    }

    // Builds the project twice, the second time with every stored setting changed while the build runs: both sites
    // are the same, byte for byte.
    void expectTheSameSite(const std::function<void()>& makeProject)
    {
        SetUp();
        makeProject();
        RecordingProgress plain;
        const Site expected = build(plain);
        ASSERT_FALSE(expected.files.isEmpty());

        SetUp();
        makeProject();
        Meddling meddling;
        MeddlingProgress meddlingProgress(meddling);
        const Site site = build(meddlingProgress);
        ASSERT_TRUE(meddlingProgress.meddled());
        for (const char* tag : { "CurrentTheme", "ButtonViewCartURL", "ShoppingcartBackend.DeleteTitle",
                 "ShoppingcartBackend.ShowNumberOfItemsInCart", "ShoppingcartBackend.ShowNumberOfItemsInCarttext",
                 "descriptionAlignText", "AdHocItems", "outfield", "ZNT.W1Text" })
            EXPECT_TRUE(meddling.changed.contains(QLatin1String(tag))) << tag;

        EXPECT_EQ(site.outcome, expected.outcome);
        EXPECT_EQ(site.messages, expected.messages);
        EXPECT_EQ(site.files.keys(), expected.files.keys());
        for (auto it = expected.files.cbegin(); it != expected.files.cend(); ++it) {
            const QByteArray now = site.files.value(it.key());
            if (now == it.value())
                continue;
            qsizetype at = 0;
            while (at < std::min(now.size(), it.value().size()) && now.at(at) == it.value().at(at))
                ++at;
            ADD_FAILURE() << it.key().toStdString() << " differs near: " << it.value().mid(at - 60, 160).toStdString()
                          << "\nnow: " << now.mid(at - 60, 160).toStdString();
        }
    }

    QString pictures()
    {
        const QString folder = out(QStringLiteral("pictures"));
        if (!QDir(folder).exists()) {
            EXPECT_TRUE(QDir().mkpath(folder));
            for (const char* name : { "red.png", "green.png", "blue.png" }) {
                QImage picture(80, 60, QImage::Format_RGB32);
                picture.fill(Qt::gray);
                EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(name))));
            }
        }
        return folder;
    }
};

// A small store that shows the settings the cart section carries for other modules: a button theme, the delete
// title, the item count, the description beside the name, and an ad hoc item.
TEST_F(BuildSnapshotTest, EveryStoredSettingChangedWhileTheBuildRunsReachesNoFile)
{
    expectTheSameSite([this] {
        addProduct(QStringLiteral("Mug"), QStringLiteral("12"), QStringLiteral("Long mug"));
        addProduct(QStringLiteral("Cap"), QStringLiteral("8``2"), QStringLiteral("Long cap"));
        prefs.products[0].imagePath = QDir(pictures()).filePath(QStringLiteral("red.png"));
        shoppingcart.EAF = true;
        CartLinkedSettings& linked = cartLinkedSettings();
        *linked.CurrentTheme = 1;
        *linked.DeleteTitle = QStringLiteral("Remove");
        *linked.ShowNumberOfItemsInCart = true;
        *linked.ShowNumberOfItemsInCarttext = QStringLiteral("Items: ");
        *linked.descriptionAlignText = true;
        recordAdHocItem(
            { QStringLiteral("A1"), QStringLiteral("Gift card"), QStringLiteral("25"), QStringLiteral("0"), false });
    });
}

// The stores of the store table take every road of the build: payment processors, order scripts, coupons, ad hoc
// items, watermarks and frames.
TEST_F(BuildSnapshotTest, EveryStoredSettingChangedWhileAStoreOfTheTableBuildsReachesNoFile)
{
    const QDir stores(QStringLiteral(KESTRIX_SOURCE_DIR "/tools/storetable/stores"));
    const QStringList names = stores.entryList({ QStringLiteral("*.shoplet") }, QDir::Files, QDir::Name);
    ASSERT_GT(names.size(), 10);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        expectTheSameSite([&] {
            const QString project = out(QStringLiteral("projects/") + name);
            ASSERT_TRUE(QDir().mkpath(out(QStringLiteral("projects"))));
            QFile source(stores.filePath(name));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            ASSERT_TRUE(writeFile(project, source.readAll().replace("@PICTURES@", pictures().toUtf8())));
            prefs.products.clear();
            prefs.RollList.clear();
            ASSERT_TRUE(PrefsLoadAllXML1(project));
        });
    }
}

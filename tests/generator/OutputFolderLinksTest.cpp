#include "DriverFixture.h"

#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "project/ProjectCommands.h"
#include "project/SiteFiles.h"
#include "sitekit/SiteOutput.h"
#include "support/FileBytes.h"
#include "support/FolderSwap.h"

#include <QDirIterator>
#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool symlinkTo(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

bool hardLinkTo(const QString& target, const QString& link)
{
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace

class OutputFolderLinksTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(m_outside.isValid());
    }

    QString outside(const QString& relative) const { return m_outside.filePath(relative); }

    // The user's own files outside the output folder, as a build must leave them: keys and a shell start file, a
    // folder with a file named as the project copy, a folder of the user's files named as the site's files, a photo,
    // the products' picture and a folder holding a project copy of its own.
    void makeOutside()
    {
        QDir(m_outside.path()).removeRecursively();
        for (const char* folder : { "folder", "own", "pictures", "start" })
            ASSERT_TRUE(QDir().mkpath(outside(QLatin1String(folder))));
        writeFile(outside("authorized_keys"), "ssh-ed25519 AAAA user@host\n");
        writeFile(outside("bashrc"), "export PATH=$HOME/bin:$PATH\n");
        writeFile(outside("folder/shoplet.xml"), "theirs");
        writeFile(outside("start/shoplet.xml"), "mine");
        writeFile(outside("own/letter.txt"), "the user's own");
        QImage photo(16, 12, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ASSERT_TRUE(photo.save(outside("photo.jpg"), "JPEG"));
        photo.fill(Qt::blue);
        ASSERT_TRUE(photo.save(outside("pictures/mug.jpg"), "JPEG"));
    }

    // An empty output folder; links in it are removed as links, never followed.
    void emptyOutputFolder()
    {
        for (const char* folder : { "images", "thumbnails", "pages", "shoplet.xml" }) {
            if (QFileInfo(out(QLatin1String(folder))).isSymLink())
                QFile::remove(out(QLatin1String(folder)));
        }
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The project: a product with a picture and a text product.
    void makeProject()
    {
        prefs.products.clear();
        addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
        prefs.products.last().imagePath = outside("pictures/mug.jpg");
        addProduct(QStringLiteral("Poster"), QStringLiteral("8"));
        prefs.albumname = QStringLiteral("<title>planted");
    }

    // The name of the one file in a folder of the site.
    QString onlyFileIn(const char* folder) const
    {
        const QStringList files = QDir(out(QLatin1String(folder))).entryList(QDir::Files);
        return files.size() == 1 ? QLatin1String(folder) + QLatin1Char('/') + files.first() : QString();
    }

    // The site folder replaced by a link to the user's folder, which holds files of the same names.
    void folderAsLink(const char* folder)
    {
        for (const QString& name : QDir(out(QLatin1String(folder))).entryList(QDir::Files))
            writeFile(outside("own/" + name), "the user's own");
        QDir(out(QLatin1String(folder))).removeRecursively();
        ASSERT_TRUE(symlinkTo(outside("own"), out(QLatin1String(folder))));
    }

    QTemporaryDir m_outside;
    std::optional<bool> m_copied; // what the Create road's refresh of the project copy answered, when it came to it
};

// Output folders that others have filled with links and hard links, built the two ways a build starts: Create (the
// window's own checks and project copy, then the build) and the headless build. Whatever the folder holds, every file
// outside it is byte-identical afterwards, with its modification time, and none is removed or added.
TEST_F(OutputFolderLinksTest, NoBuildChangesAnythingOutsideTheOutputFolder)
{
    const QString refused = QStringLiteral("is a link to another place");
    struct Case {
        std::string what;
        bool rebuild; // a build of the project made the site there first
        std::function<void()> plant;
        BuildOutcome outcome;
        QString message; // a part of the first message; "" for no message at all
        std::function<void()> after; // further checks of the output folder
    };
    const auto relativeLinkTo = [this](const char* target) {
        return [this, target]() {
            ASSERT_TRUE(symlinkTo(QDir(m_dir.path()).relativeFilePath(outside(QLatin1String(target))),
                out(QStringLiteral("shoplet.xml"))));
        };
    };
    const auto copyIsLink = [this]() {
        EXPECT_TRUE(QFileInfo(out(QStringLiteral("shoplet.xml"))).isSymLink()) << "the link itself is left";
        EXPECT_NE(m_copied, std::optional<bool>(true));
    };
    const auto copyRefreshed = [this]() {
        EXPECT_FALSE(QFileInfo(out(QStringLiteral("shoplet.xml"))).isSymLink());
        EXPECT_TRUE(readBytes(QStringLiteral("shoplet.xml")).contains("<Img0_Name>Mug</Img0_Name>"));
        if (m_copied) {
            EXPECT_TRUE(*m_copied);
        }
    };
    const auto replacedByPage = [this](const char* file) {
        return [this, file]() {
            EXPECT_FALSE(QFileInfo(out(QLatin1String(file))).isSymLink());
            EXPECT_TRUE(read(QLatin1String(file)).contains(QStringLiteral("</html>")));
        };
    };
    const auto nothing = []() {};
    std::vector<Case> cases;
    for (const bool rebuild : { false, true }) {
        // A first build refuses a folder with a link named as the project copy; a rebuild of the site there goes on
        // and says the copy was not refreshed. A hard link is a plain file of the folder: the copy replaces its name.
        const BuildOutcome linkOutcome = rebuild ? BuildOutcome::Finished : BuildOutcome::Stopped;
        // The refusal names the link; the rebuild's notice names the copy with its folder.
        const QString copyNamed = rebuild ? out(QStringLiteral("shoplet.xml")) : QStringLiteral("\"shoplet.xml\"");
        cases.push_back({ "shoplet.xml: a relative link to a file outside", rebuild, relativeLinkTo("authorized_keys"),
            linkOutcome, copyNamed, copyIsLink });
        cases.push_back({ "shoplet.xml: a link to a shell start file", rebuild,
            [this]() { ASSERT_TRUE(symlinkTo(outside(QStringLiteral("bashrc")), out(QStringLiteral("shoplet.xml")))); },
            linkOutcome, copyNamed, copyIsLink });
        cases.push_back(
            { "shoplet.xml: a dangling link", rebuild, relativeLinkTo("none"), linkOutcome, copyNamed, copyIsLink });
        cases.push_back({ "shoplet.xml: a link to a folder", rebuild, relativeLinkTo("folder"), linkOutcome, copyNamed,
            copyIsLink });
        cases.push_back({ "shoplet.xml: a hard link of a file outside", rebuild,
            [this]() {
                ASSERT_TRUE(hardLinkTo(outside(QStringLiteral("authorized_keys")), out(QStringLiteral("shoplet.xml"))));
            },
            BuildOutcome::Finished, QString(), copyRefreshed });
    }
    // A site folder replaced by a link to the user's own folder whose files are named as those of the site's list: the
    // rebuild of the project that the list names is refused before anything is written there or removed from it.
    for (const char* folder : { "images", "pages", "thumbnails" }) {
        cases.push_back({ std::string(folder) + " as a link to the user's folder", true,
            [this, folder]() { folderAsLink(folder); }, BuildOutcome::Stopped, refused, nothing });
    }
    // The folder the program was started in, which holds a project copy of its own.
    cases.push_back({ "\".\" as the output folder", false,
        [this]() {
            ASSERT_TRUE(QDir::setCurrent(outside(QStringLiteral("start"))));
            prefs.outputFolder = QStringLiteral(".");
        },
        BuildOutcome::Stopped, QStringLiteral("is not a full path"), nothing });
    // Below the site's folders: the files of an earlier build replaced by links and hard links to the user's files.
    cases.push_back({ "a page that is a link to a file outside", true,
        [this]() {
            ASSERT_TRUE(QFile::remove(out(QStringLiteral("pages/p001.html"))));
            ASSERT_TRUE(symlinkTo(outside(QStringLiteral("bashrc")), out(QStringLiteral("pages/p001.html"))));
        },
        BuildOutcome::Finished, QString(), replacedByPage("pages/p001.html") });
    cases.push_back({ "the index page and style sheet as links to files outside", true,
        [this]() {
            for (const char* name : { "index.html", "KVRDefault.css" }) {
                ASSERT_TRUE(QFile::remove(out(QLatin1String(name))));
                ASSERT_TRUE(symlinkTo(outside(QStringLiteral("authorized_keys")), out(QLatin1String(name))));
            }
        },
        BuildOutcome::Finished, QString(), replacedByPage("index.html") });
    for (const char* folder : { "images", "thumbnails" }) {
        cases.push_back({ std::string(folder) + ": a picture that is a hard link of a file outside", true,
            [this, folder]() {
                const QString picture = out(onlyFileIn(folder));
                ASSERT_TRUE(QFile::remove(picture));
                ASSERT_TRUE(hardLinkTo(outside(QStringLiteral("photo.jpg")), picture));
            },
            BuildOutcome::Finished, QString(),
            [this, folder]() {
                struct stat st { };
                ASSERT_EQ(::stat(QFile::encodeName(out(onlyFileIn(folder))).constData(), &st), 0);
                EXPECT_EQ(st.st_nlink, 1u) << "the picture is the site's own file again";
            } });
        cases.push_back({ std::string(folder) + ": a picture that is a link to a file outside", true,
            [this, folder]() {
                const QString picture = out(onlyFileIn(folder));
                ASSERT_TRUE(QFile::remove(picture));
                ASSERT_TRUE(symlinkTo(outside(QStringLiteral("photo.jpg")), picture));
            },
            BuildOutcome::Finished, QString(),
            [this, folder]() { EXPECT_FALSE(QFileInfo(out(onlyFileIn(folder))).isSymLink()); } });
    }
    // A marked picture gets its date and comment after it is written: on the site's own file, never on the file it
    // replaced.
    cases.push_back({ "images: a marked and dated picture that is a hard link of a file outside", true,
        [this]() {
            const QString picture = out(onlyFileIn("images"));
            ASSERT_TRUE(QFile::remove(picture));
            ASSERT_TRUE(hardLinkTo(outside(QStringLiteral("photo.jpg")), picture));
            shoppingcart.WATERMARKBox = true;
            WaterVars.W1Text = QStringLiteral("PROOF");
            WaterVars.nonvisual_modifiedbox = true;
            WaterVars.nonvisual_modified = QStringLiteral("2001-02-03 04:05:06");
            WaterVars.nonvisual_commentbox = true;
            WaterVars.nonvisual_comment = QStringLiteral("a comment");
        },
        BuildOutcome::Finished, QString(),
        [this]() {
            const QFileInfo picture(out(onlyFileIn("images")));
            EXPECT_EQ(picture.lastModified(), QDateTime::fromString("2001-02-03 04:05:06", "yyyy-MM-dd HH:mm:ss"));
            struct stat st { };
            ASSERT_EQ(::stat(QFile::encodeName(picture.filePath()).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, 1u);
        } });
    // Entries of the site's list whose files the rebuild no longer writes, now links to the user's files: the
    // rebuild removes at most the links, never what they lead to.
    cases.push_back({ "list entries that name links", true,
        [this]() {
            ASSERT_TRUE(QFile::remove(out(QStringLiteral("pages/p002.html"))));
            ASSERT_TRUE(symlinkTo(outside(QStringLiteral("bashrc")), out(QStringLiteral("pages/p002.html"))));
            prefs.products.removeLast(); // the poster's page is no longer written
        },
        BuildOutcome::Finished, QString(), nothing });

    const struct Road {
        const char* name;
        std::function<BuildOutcome()> build;
    } roads[] = {
        { "Create",
            [this] {
                if (!acceptOutputFolder(liveProject()))
                    return BuildOutcome::Stopped;
                m_copied = PrefsSaveAllXML1(true);
                RecordingProgress progress;
                return createSite(progress, ProjectCopy::AlreadySaved);
            } },
        { "headless build",
            [] {
                RecordingProgress progress;
                return createSite(progress);
            } },
    };
    const QString startedIn = QDir::currentPath();
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.what + (c.rebuild ? ", a rebuild" : ", a first build"));
            QDir::setCurrent(startedIn);
            SetUp(); // the settings as a new project has them
            makeOutside();
            emptyOutputFolder();
            prefs.outputFolder = m_dir.path();
            makeProject();
            if (c.rebuild) {
                RecordingProgress progress;
                ASSERT_EQ(createSite(progress), BuildOutcome::Finished)
                    << testNotifier().messages.join('|').toStdString();
            }
            c.plant();
            const FolderState before = folderStateOf(m_outside.path());
            testNotifier().clear();
            m_copied.reset();
            EXPECT_EQ(road.build(), c.outcome) << testNotifier().messages.join('|').toStdString();
            EXPECT_EQ(folderStateOf(m_outside.path()), before) << "a file outside the output folder changed";
            if (c.message.isEmpty()) {
                EXPECT_EQ(testNotifier().messages, QStringList());
            } else {
                ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
                EXPECT_TRUE(testNotifier().messages.at(0).contains(c.message))
                    << testNotifier().messages.at(0).toStdString();
            }
            QDir::setCurrent(startedIn);
            c.after();
        }
    }
    QDir::setCurrent(startedIn);
}

// Someone who may write the output folder's parent (a shared web folder, a stick others use) swaps the output folder,
// or one of its site folders, for a link to the user's own folder while Create runs. At every step of the build's
// writes (each folder made, file made, named, renamed, removed or stamped), on both roads a build starts by, the
// folder is swapped for a link to a folder of the user's files named as the site's, and put back once the build is
// done: every file outside the output folder is byte-identical afterwards, with its time, and none is added or
// removed. The output folder swapped leaves the build as it was (it goes on in the folder it opened); a site folder
// swapped before the build first uses it stops the build with a message that names it.
class FolderSwappedWhileBuildingTest : public OutputFolderLinksTest {
protected:
    enum class Road { Create, Headless };

    static BuildOutcome build(Road road)
    {
        if (road == Road::Headless) {
            RecordingProgress progress;
            return createSite(progress);
        }
        // As the main window's Create: the folder opened once at the start, its checks, the project copy, the build.
        const std::shared_ptr<const OutputFolder> held = OutputFolder::open(PathCodec::toNative(prefs.outputFolder));
        if (!acceptOutputFolder(liveProject(), held))
            return BuildOutcome::Stopped;
        PrefsSaveAllXML1(true, held.get());
        RecordingProgress progress;
        return createSite(progress, ProjectCopy::AlreadySaved, {}, held);
    }

    // Builds the site once, then rebuilds it over that site with each folder (relative; "" the output folder
    // itself) swapped at each step in turn.
    void swapAtEveryStep(Road road, const std::vector<const char*>& folders)
    {
        prefs.outputFolder = m_dir.path();
        makeOutside();
        makeProject();
        addProduct(QStringLiteral("Lamp"), QStringLiteral("3")); // the rebuild no longer has it: its page goes
        prefs.BevelNone = false;
        prefs.BevelPHPEmail = true; // the order scripts and their folder orderdata
        prefs.phpto = QStringLiteral("shop@example.com");
        prefs.phpfrom = QStringLiteral("shop@example.com");
        prefs.phpsubject = QStringLiteral("Order");
        writeFile(out(QStringLiteral("shoplet.xml")), "an older copy"); // the project copy, refreshed by Create
        ASSERT_EQ(build(Road::Headless), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        prefs.products.removeLast();
        ASSERT_TRUE(m_built.isValid());
        ASSERT_TRUE(copyTree(m_dir.path(), m_built.filePath("site")));
        // The user's folder holds files of the same names as the site's.
        const QString user = outside(QStringLiteral("own/site"));
        ASSERT_TRUE(copyTree(m_dir.path(), user));
        FolderState before = folderStateOf(m_outside.path());

        putBackSite(m_built.filePath("site"), m_dir.path());
        int steps = 0;
        std::map<std::string, int> lastIn;
        {
            FolderSwap counting(m_dir.path(), user, -1);
            ASSERT_EQ(build(road), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
            steps = counting.steps();
            for (const char* folder : folders)
                lastIn[folder] = *folder ? counting.lastStepIn(QLatin1String(folder)) : steps - 1;
        }
        ASSERT_GT(steps, 40) << "every write and removal is a step";
        for (const char* folder : folders) {
            const QString swapped = *folder ? out(QLatin1String(folder)) : m_dir.path();
            const QString link = *folder ? QDir(user).filePath(QLatin1String(folder)) : user;
            // A site folder swapped after the build's last change in it leads the build nowhere new: every step up to
            // that one and a few more (the picture work's steps on its own thread may come a little earlier or later).
            // A folder the build only makes is swapped around the early steps, where the build makes its folders.
            const int until = std::min(steps, lastIn[folder] >= 0 ? lastIn[folder] + 4 : 12);
            for (int at = 0; at < until; ++at) {
                SCOPED_TRACE(std::string(*folder ? folder : "the output folder") + " swapped at step "
                    + std::to_string(at) + " of " + std::to_string(steps));
                putBackSite(m_built.filePath("site"), m_dir.path());
                testNotifier().clear();
                BuildOutcome outcome;
                {
                    FolderSwap swap(swapped, link, at);
                    outcome = build(road);
                    swap.restore();
                }
                if (folderStateOf(m_outside.path()) != before) {
                    ADD_FAILURE() << "a file outside the output folder changed";
                    ASSERT_TRUE(copyTree(m_built.filePath("site"), user));
                    before = folderStateOf(m_outside.path());
                    continue;
                }
                // The notice that card orders come by plain mail is no failure.
                QStringList messages = testNotifier().messages;
                messages.removeIf([](const QString& m) { return m.startsWith(QLatin1String("Orders paid by card")); });
                if (!*folder) {
                    EXPECT_EQ(outcome, BuildOutcome::Finished) << messages.join('|').toStdString();
                    EXPECT_EQ(messages, QStringList());
                } else if (outcome != BuildOutcome::Finished) {
                    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
                    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("is a link to another place")))
                        << messages.at(0).toStdString();
                }
            }
        }
    }

    QTemporaryDir m_built; // the site of the first build
};

// The roads, and the folders swapped: the output folder itself, the picture and page folders, the script and order
// folders (one test each, so that they run side by side).
struct SwapCase {
    const char* name;
    bool headless;
    std::vector<const char*> folders;
};

void PrintTo(const SwapCase& c, std::ostream* os)
{
    *os << c.name;
}

class FolderSwappedAtEveryStep : public FolderSwappedWhileBuildingTest,
                                 public testing::WithParamInterface<SwapCase> { };

TEST_P(FolderSwappedAtEveryStep, LeadsNothingOutsideTheOutputFolder)
{
    swapAtEveryStep(GetParam().headless ? Road::Headless : Road::Create, GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(Roads, FolderSwappedAtEveryStep,
    testing::Values(SwapCase { "CreateTheOutputFolder", false, { "" } },
        SwapCase { "CreatePicturesOrPages", false, { "images", "thumbnails", "pages" } },
        SwapCase { "CreateScriptsOrOrders", false, { "scripts", "includes", "orderdata" } },
        SwapCase { "HeadlessTheOutputFolder", true, { "" } },
        SwapCase { "HeadlessPicturesOrPages", true, { "images", "thumbnails", "pages" } },
        SwapCase { "HeadlessScriptsOrOrders", true, { "scripts", "includes", "orderdata" } }),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

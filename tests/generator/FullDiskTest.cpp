// A rebuild over a whole site on a disk that fills part way: the image writer removed the earlier pictures after a
// failed copy or write, and the site showed broken pictures until it was built again. Every file of the earlier site
// ends as its old copy or its new one, a file is gone only when the new site has no place for it, and the build's
// message names the files that are still the earlier site's.

#include "DriverFixture.h"

#include "generator/SiteFolder.h"
#include "platform/OutputFolder.h"
#include "project/SiteFiles.h"
#include "support/FileBytes.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/**
 * A disk that fills at a moment the test chooses, on whatever thread writes then. Where this process may mount a file
 * system (as root, which CI is), the site lies on a small tmpfs of its own, and filling it writes a file of its own to
 * the last byte: every later write fails as on a real full disk (ENOSPC). Elsewhere no process may write a file beyond
 * 0 bytes from that moment (EFBIG). Emptied again with empty(), and with the object.
 */
class FillingDisk {
public:
    explicit FillingDisk(const QString& at)
        : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted
            = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755")
            == 0;
    }
    ~FillingDisk()
    {
        empty();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;

    // The system's words for the failure a write meets once the disk is full.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

    void fill()
    {
        if (m_full.exchange(true))
            return;
        if (!m_mounted) {
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            rlimit none = m_limit;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &none);
            return;
        }
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(65536, 'x');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) { }
        const QByteArray byte(1, 'x');
        while (fd >= 0 && ::write(fd, byte.constData(), 1) > 0) { }
        if (fd >= 0)
            ::close(fd);
    }

    void empty()
    {
        if (!m_full.exchange(false))
            return;
        if (!m_mounted) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_handler);
            return;
        }
        QFile::remove(filler());
    }

private:
    QString filler() const { return m_at + QStringLiteral("/filler"); }

    const QString m_at;
    bool m_mounted = false;
    std::atomic_bool m_full { false };
    rlimit m_limit {};
    void (*m_handler)(int) = SIG_DFL;
};

// Every file below folder with its bytes and the file it is (a file written anew is another one), by relative path.
struct Found {
    QByteArray bytes;
    ino_t inode = 0;
};

QHash<QString, Found> filesBelow(const QString& folder)
{
    QHash<QString, Found> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st { };
        ::lstat(QFile::encodeName(path).constData(), &st);
        files.insert(QDir(folder).relativeFilePath(path), Found { contents(path), st.st_ino });
    }
    return files;
}

// A picture of one colour with a mark that tells the builds apart.
bool writePicture(const QString& path, const QColor& colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 32; ++x)
        image.setPixelColor(x, x % 48, Qt::white);
    return image.save(path, "JPEG");
}

} // namespace

class FullDiskTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(m_elsewhere.isValid());
        m_home = qgetenv("HOME");
        qputenv("HOME", m_elsewhere.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(m_elsewhere.filePath(QStringLiteral("home")));
    }
    void TearDown() override
    {
        setFolderChangeHook(nullptr);
        qputenv("HOME", m_home);
    }

    BuildOutcome build()
    {
        RecordingProgress progress;
        return createSite(progress);
    }

    QString picture(int i) const
    {
        return m_elsewhere.filePath(QStringLiteral("photos/photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    }

    QTemporaryDir m_elsewhere;
    QByteArray m_home;
};

// One table over an earlier whole site: the disk fills when a picture is copied, a picture is scaled, a thumbnail, a
// product page, the index page or the checkout page is written, or the site's list of its files. The rebuild also
// drops a product and moves the orders from the ASP script to the PHP one, so the earlier site has files the new one
// no longer needs.
TEST_F(FullDiskTest, ARebuildOnADiskThatFillsLeavesEachFileOldOrNewAndSaysWhichAreOld)
{
    struct Step {
        const char* name;
        const char* file; // the file whose write meets the full disk
        bool scaled;
    };
    const Step steps[] = {
        { "a copied picture", "images/photo_002.jpg", false },
        { "a scaled picture", "images/photo_002.jpg", true },
        { "a thumbnail", "thumbnails/photo_002.jpg", false },
        { "a product page", "pages/p002.html", false },
        { "the index page", "index.html", false },
        { "the checkout page", "checkout1.html", false },
        { "the list of the site's files", kSiteFileListName, false },
    };
    ASSERT_TRUE(QDir().mkpath(m_elsewhere.filePath(QStringLiteral("photos"))));
    const QString reference = m_elsewhere.filePath(QStringLiteral("reference"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        FillingDisk disk(m_elsewhere.filePath(QStringLiteral("disk")));
        const QString site = m_elsewhere.filePath(QStringLiteral("disk/site"));
        ASSERT_TRUE(QDir().mkpath(site));
        QDir(reference).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(reference));

        // The earlier site: four photos, orders by the ASP script.
        prefs.products.clear();
        prefs.ImgHeight = step.scaled;
        prefs.ImgHeightSize = QStringLiteral("30");
        prefs.BevelNone = false;
        prefs.BevelPHPEmail = false;
        prefs.BevelASPEmail = true;
        prefs.aspTo = prefs.phpto = QStringLiteral("shop@example.com");
        prefs.aspFrom = prefs.phpfrom = QStringLiteral("shop@example.com");
        prefs.aspSubject = prefs.phpsubject = QStringLiteral("Order");
        for (int i = 10; i <= 13; ++i)
            prefs.BI[i] = false; // no card fields: no note that card numbers go by plain mail
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(writePicture(picture(i), QColor(40 * i, 90, 200)));
            addProduct(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("5"),
                QStringLiteral("as first built"));
            prefs.products.last().imagePath = picture(i);
        }
        prefs.outputFolder = site;
        ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        const QHash<QString, Found> earlier = filesBelow(site);
        ASSERT_TRUE(earlier.contains(QLatin1String(step.file)));
        ASSERT_TRUE(earlier.contains(QStringLiteral("process.asp")));

        // The rebuild: new pictures and descriptions, one product fewer, orders by the PHP script. Its site, made
        // whole in a folder of its own, holds the new copy of each file.
        prefs.products.removeLast();
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(writePicture(picture(i), QColor(200, 40 * i, 60)));
            prefs.products[i - 1].description = QStringLiteral("as built again");
        }
        prefs.BevelASPEmail = false;
        prefs.BevelPHPEmail = true;
        prefs.outputFolder = reference;
        testNotifier().clear();
        ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        const QHash<QString, Found> fresh = filesBelow(reference);

        prefs.outputFolder = site;
        testNotifier().clear();
        const QString failing = QDir(site).filePath(QLatin1String(step.file));
        std::mutex lock;
        int made = 0; // times the failing file was made: the list is written once, at the end
        setFolderChangeHook([&](FolderChange change, const QString& path) {
            const std::lock_guard<std::mutex> hold(lock);
            if (change == FolderChange::NewFile && path == failing && ++made == 1)
                disk.fill();
        });
        const BuildOutcome outcome = build();
        setFolderChangeHook(nullptr);
        disk.empty();
        EXPECT_EQ(outcome, BuildOutcome::Failed);
        EXPECT_EQ(made, 1) << "the step was reached once";
        const QHash<QString, Found> after = filesBelow(site);

        // Each earlier file is its old copy (the same file as before, untouched) or its new one, or gone when the new
        // site has no such file and the build wrote the whole new site (which only the list follows): the earlier
        // pages that still link to a file keep it.
        const bool whole = qstrcmp(step.file, kSiteFileListName) == 0;
        QStringList old;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            const QString& path = it.key();
            SCOPED_TRACE(path.toStdString());
            if (path == QLatin1String(kSiteFileListName))
                continue;
            if (!after.contains(path)) {
                EXPECT_TRUE(whole && !fresh.contains(path)) << "a file of the site is gone";
                continue;
            }
            const Found& now = after.value(path);
            if (now.inode == it->inode) {
                EXPECT_EQ(now.bytes, it->bytes) << "changed in place";
                old << path;
            } else {
                EXPECT_TRUE(fresh.contains(path) && now.bytes == fresh.value(path).bytes) << "neither old nor new";
            }
        }
        // The failure left files of the earlier site, the failing one among them; the list is one of the two lists, and
        // still the earlier one when it could not be written.
        EXPECT_EQ(old.contains(QLatin1String(step.file)), !whole);
        EXPECT_TRUE(readSiteFileList(site).has_value());
        if (whole) {
            const QString list = QLatin1String(kSiteFileListName);
            EXPECT_EQ(after.value(list).inode, earlier.value(list).inode);
            old << list;
        }

        // One message: the file, the system's reason, and how many of the site's files and which are still old.
        ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
        const QString said = testNotifier().messages.at(0);
        // The first write to fail: the step's, or one that a picture thread made meanwhile.
        static const QRegularExpression failed(QStringLiteral(
            "(?:: |\n\n)the [^\"]+ \"([^\"]+)\"(?: of the product \"[^\"]+\")? could not be written: ([^.]+)\\. "));
        const QRegularExpressionMatch first = failed.match(said);
        ASSERT_TRUE(first.hasMatch()) << said.toStdString();
        EXPECT_TRUE(first.captured(1).startsWith(site + QLatin1Char('/'))) << said.toStdString();
        EXPECT_EQ(first.captured(2), disk.reason());
        static const QRegularExpression stillOld(QStringLiteral(
            "The site in \"[^\"]+\" is incomplete: (\\d+) of its files (?:is|are) still (?:that|those) of an earlier "
            "build \\(([^)]+)\\)"));
        const QRegularExpressionMatch m = stillOld.match(said);
        if (old.isEmpty()) {
            EXPECT_FALSE(m.hasMatch()) << said.toStdString();
            continue;
        }
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), old.size()) << said.toStdString();
        QString named = m.captured(2);
        named.remove(QRegularExpression(QStringLiteral(" and \\d+ more$")));
        for (const QString& file : named.split(QStringLiteral(", ")))
            EXPECT_TRUE(old.contains(file)) << file.toStdString() << " is named but was written anew";
    }
}

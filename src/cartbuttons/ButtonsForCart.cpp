#include "cartbuttons/ButtonsForCart.h"

#include <QFileInfo>

#include "cartbuttons/ButtonText.h"
#include "model/GetFolderItemModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PortableNames.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

ButtonsForCartModule ButtonsForCart;

namespace {

// The cart section of the project file saves and loads the theme and the custom images through these links.
// Only the one program-wide module is linked (a copy made in a test must never take the links over); the
// values the fallback held until now are kept.
[[maybe_unused]] const bool g_linked = [] {
    CartLinkedSettings& links = cartLinkedSettings();
    const auto link = [](auto*& entry, auto& member) {
        member = *entry;
        entry = &member;
    };
    link(links.CurrentTheme, ButtonsForCart.CurrentTheme);
    link(links.buttonImages, ButtonsForCart.customImages);
    return true;
}();

} // namespace

namespace ButtonText {

QString depthPrefix(int depth)
{
    return QStringLiteral("../").repeated(depth);
}

void reportFailure(const char* writer)
{
    notifier().message(QStringLiteral("Error in ") + QLatin1String(writer));
}

} // namespace ButtonText

QString ButtonsForCartModule::themeFileName(Image image)
{
    return QLatin1String(buttonImageRow(image).themeFile);
}

QString ButtonsForCartModule::copyName(Image image)
{
    return QLatin1String(buttonImageRow(image).copyName);
}

int ButtonsForCartModule::theme(const SiteRun& run)
{
    return *run.project().linked.CurrentTheme;
}

ButtonsForCartModule::Source ButtonsForCartModule::imageSource(const SiteRun& run, SiteRun::CopiedButtonImages& copies,
    Image image, const QString& prefix, const char* writer, const char* notFound)
{
    const int theme = ButtonsForCartModule::theme(run);
    const QString& custom = (*run.project().linked.buttonImages)[std::size_t(image)];
    if (theme == 7)
        return { true, custom };

    QString sourcePath;
    QString name;
    if (theme == 6) {
        // A custom file that is not there fails like a path that names no folder: the site would only get a
        // broken image in its place.
        const QString item = custom.trimmed().isEmpty() ? QString() : GetFolderItemFromAbsolutePath(custom);
        if (item.isEmpty() || !QFileInfo(item).isFile()) {
            notifier().message(QLatin1String(notFound));
            ButtonText::reportFailure(writer);
            return { false, QString() };
        }
        sourcePath = item;
        name = portableNameOfFile(item);
    } else {
        sourcePath = AppPaths::shippedDataPath(QStringLiteral("buttons/cart%1/").arg(theme) + themeFileName(image));
        name = copyName(image);
    }

    const SiteWriter site = run.output();
    // Images copied into another output folder are not in this one. A failure is reported once per phase: the button
    // keeps its link, only the picture would be missing.
    if (copies.firstCopy(image, site.root()) && !site.copyPicture(sourcePath, QString(), name))
        ButtonText::reportFailure(writer);
    return { true, prefix + Prefs::URLEncode(name) };
}

void ButtonsForCartModule::clearCopiedFlags(SiteRun::CopiedButtonImages& copies)
{
    copies.clear();
}

void ButtonsForCartModule::reset()
{
    CurrentTheme = 0;
    customImages.fill(QString());
}

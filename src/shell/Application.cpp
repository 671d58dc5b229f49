#include "shell/Application.h"

#include "Version.h"
#include "model/AppModule.h"
#include "model/MakerSite.h"
#include "model/Prefs.h"
#include "model/StartupValues.h"
#include "platform/AppPaths.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "project/ProjectCommands.h"
#include "project/RecentItemsFile.h"
#include "shell/AboutWin.h"
#include "shell/Menu.h"
#include "shell/RecentItemsMenuItem.h"
#include "widgets/WindowSeams.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <iterator>

namespace {
Application* g_instance = nullptr;

// Runs a command; a failure it does not handle itself is reported with the command's own message.
bool caught(const char* message, const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        notifier().message(QString::fromLatin1(message));
    }
    return true;
}

void showMakerPage(const QString& page)
{
    launchOrTell(QUrl(page.isEmpty() ? makerSiteRoot() : makerPage(page)));
}

// The user's own settings of the program, kept apart from every project.
QString userSettingsFile()
{
    return PathCodec::join(AppPaths::configDir(), QStringLiteral("kestrix.ini"));
}

// A newcomer meets the Setup Assistant without knowing it is in the Help menu: the first start offers it, once.
void offerSetupAssistantOnce()
{
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    const QString offered = QStringLiteral("SetupAssistantOffered");
    if (settings.value(offered).toBool())
        return;
    settings.setValue(offered, true);
    settings.sync();
    const Notifier::Answer answer = notifier().ask(
        QStringLiteral("New to Kestrix Tarvel? The Setup Assistant walks you through making your first Shoplet, step "
                       "by step. Open it now? (Later it is in the Help menu as \"Assistant\".)"),
        { Notifier::Answer::Yes, Notifier::Answer::No });
    if (answer == Notifier::Answer::Yes)
        openAssistant();
}
}

const Application::Binding Application::kBindings[] = {
    { "AppleAbout", &Application::AppleAbout_Action },
    { "FileRestoreDefaults", &Application::FileRestoreDefaults_Action },
    { "KVRHome", &Application::KVRHome_Action },
    { "KVRSupport", &Application::KVRSupport_Action },
    { "KVRDownloads", &Application::KVRDownloads_Action },
    { "FileNew", &Application::FileNew_Action },
    { "FileSave", &Application::FileSave_Action },
    { "FileLoad", &Application::FileLoad_Action },
    { "OptionsDatabaseDump", &Application::OptionsDatabaseDump_Action },
    { "OptionsDatabaseLoad", &Application::OptionsDatabaseLoad_Action },
    { "OptionsEditHTMLCaptions", &Application::OptionsEditHTMLCaptions_Action },
    { "OptionsPagePoperties", &Application::OptionsPagePoperties_Action },
    { "OptionsExportOptions", &Application::OptionsExportOptions_Action },
    { "HelpHelp", &Application::HelpHelp_Action },
    { "OptionsJavascriptOptions", &Application::OptionsJavascriptOptions_Action },
    { "HelpViewReadme", &Application::HelpViewReadme_Action },
    { "FileSaveasdefaults", &Application::FileSaveasdefaults_Action },
    { "HelpAssistant", &Application::HelpAssistant_Action },
    { "OptionsTemplateWizard", &Application::OptionsTemplateWizard_Action },
    { "FileSaveShopletas", &Application::FileSaveShopletas_Action },
    { "HelpCheckforUpdates", &Application::HelpCheckforUpdates_Action },
    { "OpenRecentClear", &Application::OpenRecentClear_Action },
    { "HelpRequestnewfeature", &Application::HelpRequestnewfeature_Action },
    { "HelpSendComment", &Application::HelpSendComment_Action },
    { "HelpSendbugreport", &Application::HelpSendbugreport_Action },
    { "OptionsLoadExampleSites", &Application::OptionsLoadExampleSites_Action },
};
const int Application::kBindingCount = int(std::size(kBindings));

Application::Application()
{
    g_instance = this;
    Menu& bar = appMenuBar();
    bar.setEnableMenuItemsHook([this] { Event_EnableMenuItems(); });
    bar.setQuitHandler([this] { quit(); });
    // Quitting goes through Event_Close; the last window closing alone does not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_quitting)
            Event_Close();
    });
}

Application::~Application()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance()
{
    return g_instance;
}

void Application::ApplicationAddMenuHandlers()
{
    for (const Binding& binding : kBindings) {
        const auto handler = binding.handler;
        appMenuBar().addMenuHandler(
            QString::fromLatin1(binding.itemName), [this, handler] { return (this->*handler)(); });
    }
}

void Application::start(const QStringList& documents)
{
    QTimer::singleShot(0, this, [this, documents] {
        Event_Open();
        for (const QString& path : documents)
            Event_OpenDocument(QFileInfo(path).absoluteFilePath());
    });
}

void Application::Event_Open()
{
    try {
        // 1. The Open Recent list, shown in the submenu whenever it changes.
        App.RecentItems.setLimit(5);
        if (QMenu* recent = appMenuBar().submenu(QStringLiteral("FileOpenRecent"))) {
            QPointer<QMenu> menu = recent;
            connect(&App.RecentItems, &RecentItemsManager::changed, recent, [menu] {
                if (menu)
                    rebuildRecentItemsMenu(App.RecentItems, *menu);
            });
            rebuildRecentItemsMenu(App.RecentItems, *recent);
        }
        // 2. Last run's recent items.
        loadRecentItems(App.RecentItems);
        // 3., 4. The version text and the About item's caption.
        App.CurrentVersionKVR = makeVersionText(BuildVersion::major, BuildVersion::minor, BuildVersion::patch,
            QString::fromLatin1(BuildVersion::stage), BuildVersion::nonRelease);
        AppleAbout()->setText(QStringLiteral("About Kestrix Tarvel..."));
        // 5., 6. The media layer is always present here; line end and path separator of stored texts.
        App.quick = 1;
        App.KCr = QStringLiteral("\r");
        App.kBreak = QStringLiteral(":");
        // 7.-10. The start values in layers, the later winning: built in, factory defaults, the default folders,
        // the user's default project.
        applyBuiltInValues();
        applyFactoryDefaults();
        prefs.SetDefaultFolders();
        const QString mainPrefs = AppPaths::userDataFile(QStringLiteral("main_prefs"));
        if (QFileInfo(mainPrefs).isFile())
            projectLoadFile(mainPrefs);
        // 11. The main window.
        showMainWindow();
        // 12. The project starts untitled even when "main_prefs" was loaded: the first Save asks for a name.
        prefs.AlbumFile.clear();
        prefs.albumFilePath.clear();
        prefs.albumname.clear();
        // what the program starts with is nothing to save
        markProjectUnchanged();
        appMenuBar().runEnablingPass();
        offerSetupAssistantOnce();
    } catch (...) {
        notifier().message(QStringLiteral("startup error 001  open"));
    }
}

void Application::Event_OpenDocument(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The document replaces the products without a question; settings the file lacks keep their values. A load
    // that fails leaves the open project as it was.
    projectOpenDocument(path);
}

void Application::Event_EnableMenuItems()
{
    for (const char* name : { "FileSave", "FileLoad", "FileSaveShopletas", "OptionsDatabaseLoad", "FileSaveasdefaults",
             "FileRestoreDefaults" }) {
        if (QAction* item = appMenuBar().item(QString::fromLatin1(name)))
            item->setEnabled(true);
    }
}

void Application::Event_Close()
{
    m_quitting = true; // the main window closing below must not start a second quit
    SaveRecentItems();
    // Every window, from the last to the first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isVisible())
            (*it)->close();
    }
}

void Application::quit()
{
    if (m_quitting || !saveChangesFirst())
        return;
    Event_Close();
    QCoreApplication::quit();
}

// ---- menu handlers

bool Application::AppleAbout_Action()
{
    try {
        AboutWin& box = aboutWin();
        box.show();
        box.raise();
        box.activateWindow();
    } catch (...) {
    }
    return true;
}

bool Application::FileRestoreDefaults_Action()
{
    return caught("Error in FileRestoreDefaults menu", [] {
        if (!saveChangesFirst())
            return;
        const QString file = prefs.AlbumFile.isEmpty() ? QString() : PathCodec::toNative(prefs.AlbumFile);
        clearProductList();
        // The products go with the list's rows, and the project with its file, so that a later Save or Create
        // cannot write products the list no longer shows, nor a project without them over its file.
        projectRestoreDefaults();
        // Nothing else the user can see changes now, so the user is told when the rest does.
        notifier().notice(restoreDefaultsNotice(file));
    });
}

bool Application::KVRHome_Action()
{
    return caught("Error in KVRHome menu", [] { showMakerPage(QString()); });
}

bool Application::KVRSupport_Action()
{
    return caught("Error in KVRSupport menu", [] { showMakerPage(QStringLiteral("support.html")); });
}

bool Application::KVRDownloads_Action()
{
    return caught("error in KVRDownloads menu", [] { showMakerPage(QStringLiteral("software.html")); });
}

bool Application::FileNew_Action()
{
    return caught("Error in New Document Button", projectNew);
}

bool Application::FileSave_Action()
{
    return caught("Error in File save menu", projectSave);
}

bool Application::FileLoad_Action()
{
    return caught("Error in FileLoad menu", projectLoad);
}

bool Application::OptionsDatabaseDump_Action()
{
    exportProductsCsv(); // reports its own failures
    return true;
}

bool Application::OptionsDatabaseLoad_Action()
{
    importProductsCsv(); // reports its own failures
    return true;
}

bool Application::OptionsEditHTMLCaptions_Action()
{
    return caught("Error in OptionsEditHTMLCaptions menu", openPageCaptionsWindow);
}

bool Application::OptionsPagePoperties_Action()
{
    return caught("error in OptionsPagePoperties menu", openSitePropertiesWindow);
}

bool Application::OptionsExportOptions_Action()
{
    return caught("Error in OptionsExportOptions menu", openShippingWindow);
}

bool Application::HelpHelp_Action()
{
    return caught("Error in Helphelp menu", openHelpWindow);
}

bool Application::OptionsJavascriptOptions_Action()
{
    return caught("Error in optionsJavascriptOptions menu", openJavaScriptWindow);
}

bool Application::HelpViewReadme_Action()
{
    return caught("Error in HelpViewReadme menu", [] {
        const QString readme = AppPaths::shippedDataPath(QStringLiteral("Kt_Readme.pdf"));
        if (QFileInfo(readme).isFile())
            launchOrTell(QUrl::fromLocalFile(readme));
        else
            notifier().message(QStringLiteral("The readme \"%1\" is missing.").arg(readme));
    });
}

bool Application::FileSaveasdefaults_Action()
{
    if (projectSaveAsDefault()) {
        notifier().notice(QStringLiteral("The settings are saved as your defaults: every start of the program begins "
                                         "with them. The products are not part of them."));
    }
    return true;
}

bool Application::HelpAssistant_Action()
{
    openAssistant();
    return true;
}

bool Application::OptionsTemplateWizard_Action()
{
    openTemplateWizard();
    return true;
}

bool Application::FileSaveShopletas_Action()
{
    return caught("Error in File save menu as", projectSaveAs);
}

bool Application::HelpCheckforUpdates_Action()
{
    openUpdateWindowAndCheck();
    return true;
}

bool Application::OpenRecentClear_Action()
{
    App.RecentItems.Clear(); // the file keeps the old entries until its next write
    return true;
}

// Each feedback command opens the form with its own kind chosen.
bool Application::HelpRequestnewfeature_Action()
{
    openFeedbackWindow(FeedbackKind::FeatureRequest);
    return true;
}

bool Application::HelpSendComment_Action()
{
    openFeedbackWindow(FeedbackKind::Comment);
    return true;
}

bool Application::HelpSendbugreport_Action()
{
    openFeedbackWindow(FeedbackKind::BugReport);
    return true;
}

bool Application::OptionsLoadExampleSites_Action()
{
    openExampleSitesWindow();
    return true;
}

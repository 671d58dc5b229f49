#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

/**
 * The application object: start-up (Event_Open), documents to open (Event_OpenDocument), the menu-enabling pass
 * (Event_EnableMenuItems) and quit (Event_Close), and one handler per menu command. The values the rest of the
 * program reads (line end, version text, recent items) live in `App` (AppModule.h); this class is the window side.
 * Exactly one exists while the program runs.
 */
class Application : public QObject {
    Q_OBJECT

public:
    Application();
    ~Application() override;

    // The one application object, or nullptr before it is made.
    static Application* instance();

    // Binds every command item of the menu bar to its handler.
    void ApplicationAddMenuHandlers();
    // Runs Event_Open once the event loop has started, then opens the documents given on the command line.
    void start(const QStringList& documents = {});

    void Event_Open();
    void Event_OpenDocument(const QString& path);
    void Event_EnableMenuItems();
    void Event_Close();

    // Quits: Event_Close once, then the event loop ends. Closing the main window and the Quit item come here.
    void quit();

    // Menu handlers, one per bound item; each gives true.
    bool AppleAbout_Action();
    bool FileRestoreDefaults_Action();
    bool KVRHome_Action();
    bool KVRSupport_Action();
    bool KVRDownloads_Action();
    bool FileNew_Action();
    bool FileSave_Action();
    bool FileLoad_Action();
    bool OptionsDatabaseDump_Action();
    bool OptionsDatabaseLoad_Action();
    bool OptionsEditHTMLCaptions_Action();
    bool OptionsPagePoperties_Action();
    bool OptionsExportOptions_Action();
    bool HelpHelp_Action();
    bool OptionsJavascriptOptions_Action();
    bool HelpViewReadme_Action();
    bool FileSaveasdefaults_Action();
    bool HelpAssistant_Action();
    bool OptionsTemplateWizard_Action();
    bool FileSaveShopletas_Action();
    bool HelpCheckforUpdates_Action();
    bool OpenRecentClear_Action();
    bool HelpRequestnewfeature_Action();
    bool HelpSendComment_Action();
    bool HelpSendbugreport_Action();
    bool OptionsLoadExampleSites_Action();

    struct Binding {
        const char* itemName;
        bool (Application::*handler)();
    };
    // The bound items in binding order.
    static const Binding kBindings[];
    static const int kBindingCount;

private:
    bool m_quitting = false;
};

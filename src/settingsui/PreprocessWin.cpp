/*
 * Builds the window that edits shoppingcart.PreprocessingText and puts ready-made snippets into
 * it. The constructor makes widgets from the control table, anchors them, ties the text field to
 * the setting and loads it. Insert changes the field alone; the setting follows through the form's
 * binding on Save.
 */
#include "settingsui/PreprocessWin.h"

#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/PreprocessSnippets.h"
#include "sitekit/ProjectSettings.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using ctl::Font;
using ctl::Kind;

// The names are the keys by which the constructor finds the widgets. The order of the InsertPop
// entries matters too, because insertbutton_Action tests the index and not the text.
const ctl::Row kControls[] = {
    { Kind::Label, "StaticText1", -1, "", 20, 8, 483, 41,
        "This is any text that will go before the first html tag. Usually this is for preprocessing using php or asp.",
        Font::Small, 0, ctl::WordWrap, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText2", -1, "", 20, 56, 162, 20, "Some Premade Functions:", Font::Small, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::PopupMenu, "InsertPop", -1, "", 183, 56, 232, 20,
        "Require password (php only);Show All php errors (php only)", Font::Small, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "insertbutton", -1, "", 434, 56, 69, 20, "Insert", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::EditText, "fpreprocessingText", -1, "", 20, 101, 483, 223, "", Font::System, 0, ctl::VScroll, ctl::AllSides,
        nullptr },
    { Kind::PushButton, "closebutton1", -1, "", 11, 336, 69, 20, "Close", Font::System, 0, 0, ctl::BottomLeft,
        nullptr },
    { Kind::PushButton, "savebutton1", -1, "", 434, 337, 69, 20, "Save", Font::System, 0, 0, ctl::BottomRight,
        nullptr },
};

const settings::Binding kBindings[] = {
    { "fpreprocessingText", &shoppingcart.PreprocessingText, settings::Link::Text },
};

} // namespace

PreprocessWin::PreprocessWin()
    : SettingsWindow(QStringLiteral("PreprocessWin"))
{
    setUpWindow(QStringLiteral("Preprocessing Text"), Sizing::Least, QSize(525, 375));
    const ctl::Controls controls = ctl::buildControls(this, kControls, int(std::size(kControls)));
    // The anchors take 525 by 375 as their starting size, the same size that the table's
    // coordinates are laid out for.
    auto* anchors = new ctl::ControlAnchors(this, QSize(525, 375));
    for (const ctl::Row& row : kControls)
        anchors->anchor(controls.byKey.value(ctl::key(row.name, row.index)), row.anchors);
    InsertPop = controls.get<QComboBox>(QStringLiteral("InsertPop"));
    fpreprocessingText = controls.get<QPlainTextEdit>(QStringLiteral("fpreprocessingText"));
    connect(controls.get<QPushButton>(QStringLiteral("insertbutton")), &QPushButton::clicked, this,
        &PreprocessWin::insertbutton_Action);
    connectSaveAndCancel(this, controls, "savebutton1", "closebutton1");
    installForm(controls).bind(kBindings);
    // Loading needs the binding made just before it, which says which setting fills the field.
    form().load();
    restoreSize(QSize(525, 375));
}

void PreprocessWin::insertbutton_Action()
{
    // Index 1 gives the error reporting snippet. Any other index, including -1 for no selection,
    // gives the login, which is made from the project as it stands at the click.
    const QString snippet = InsertPop->currentIndex() == 1 ? PreprocessSnippets::errorReporting()
                                                           : PreprocessSnippets::login(liveProject());
    fpreprocessingText->insertPlainText(snippet);
}

PreprocessWin& preprocessWin()
{
    return windowInstance<PreprocessWin>();
}

PreprocessWin* preprocessWinIfOpen()
{
    return openWindowOf<PreprocessWin>();
}

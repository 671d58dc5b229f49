#pragma once

#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include <QString>

#include <array>
#include <bitset>

struct ProjectSettings;

/**
 * The checkout fields a shopper must fill in, and the script that tests them when the order form "form77" is
 * submitted. The project keeps the script itself (prefs.JSVerify), from which the required-fields window reads
 * back which fields are required; every build makes the script afresh from that choice with the captions and
 * field switches of the moment, so it tests only fields the checkout page shows and names each with its current
 * caption. Written by the required-fields window's Save and by every build; read by the checkout page writer,
 * which places it inside the page's VerifySubmit().
 */
namespace RequiredFields {

enum class Label { Billing, Shipping, CardNumber, CardDate };

struct Field {
    const char* box; // the window's check box
    const char* caption; // its caption
    const char* formField; // the order form's input it tests
    Label label; // which caption names the field in the alert
    int index; // entry of settings.shoppingcart.BIText / SIText and of settings.prefs.BI / SI
};

// The 20 fields in the order in which the script tests them.
extern const std::array<Field, 20> kFields;

using Choice = std::bitset<20>;

// The fields a stored script tests: each field whose "document.form77.<name>.value" occurs in it.
Choice requiredIn(const QString& script);

// The prompt as the window stores it: trimmed, then without apostrophes, double quotes and line ends.
QString cleanPrompt(const QString& typed);

// Whether the checkout page shows the field with the current switches (its section and its own switch; the card
// inputs with the billing section, where the order form carries them).
bool shownOnCheckout(const ProjectSettings& settings, const Field& field);

// The field's caption of the moment.
QString label(const ProjectSettings& settings, const Field& field);

enum class Fields { All, Shown };

// The script for the chosen fields (all of them, as the window stores the choice, or those the checkout page
// shows, as a build writes it), with the stored prompt and the current captions; empty when it tests nothing.
// A field holding only blanks counts as empty.
ProgramTemplate::Code script(
    const ProjectSettings& settings, const Choice& chosen, const QString& prompt, Fields fields);

// The script the checkout page shows: the fields chosen in the kept script, with shoppingcart.JSMessageToUser.
ProgramTemplate::Code shownScript(const ProjectSettings& settings, const QString& kept);
// The script a build writes: the fields chosen in prefs.JSVerify, with shoppingcart.JSMessageToUser.
ProgramTemplate::Code currentScript(const ProjectSettings& settings);

} // namespace RequiredFields

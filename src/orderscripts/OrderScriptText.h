#pragma once

#include <QString>
#include <QStringList>

#include "sitekit/ProgramTemplate.h"

struct SiteRun;

/**
 * What the order-script generators share: the blocks of the order scripts' templates (resources/site/orderscripts),
 * the string form a value takes in generated PHP, the processor choice and the non-card payment types.
 */
namespace OrderText {

// The template at path as a block of a larger program, filled as fill() does. A PHP block file is a PHP file as an
// editor shows it: its first line "<?php" is left out, and so is the file's last line end. Every line but the first
// is indented by `indent` spaces, the column where the block's placeholder stands in the program it goes into, and
// ends with lineEnd; both are put on the template's lines before the values go in, so a value that spans lines
// stays as it is.
ProgramTemplate::Code block(const QString& path, int indent, const QList<ProgramTemplate::Value>& values = {},
    const QString& lineEnd = QStringLiteral("\n"));
// The column at which placeholder `name` stands in the template at path, plus `indent` (that template's own indent
// when it is itself a block): the indent of the block that goes there.
int column(const QString& path, const char* name, int indent = 0);
// Where `wanted` holds, the template at path, filled with values, as the block that goes in place of placeholder
// `name` of the template `outer` (itself at `indent`); no code where it does not.
ProgramTemplate::Code blockIf(bool wanted, const QString& path, const QString& outer, const char* name, int indent = 0,
    const QList<ProgramTemplate::Value>& values = {});
// Blocks that stand one after the other at one place, at `indent`.
ProgramTemplate::Code stacked(const QList<ProgramTemplate::Code>& blocks, int indent);
// The template at path filled with values, as ProgramTemplate::fill does; in the order scripts a placeholder that
// stands alone on its line ("/*@code:NAME@*/") and is given an empty block (a block the build leaves out) takes its
// line with it.
ProgramTemplate::Code fill(const QString& path, const QList<ProgramTemplate::Value>& values);
// The same with the line ends of the written file: each line feed made App.KCr, before the values go in.
ProgramTemplate::Code fillLines(const QString& path, const QList<ProgramTemplate::Value>& values);

// A complete single-quoted PHP string holding text (nothing in it is read as code).
QString php(const QString& text);

// The card gateway of the order code's gateway slot, in the order in which the settings are tested (PayPal Pro's
// direct payment last, since the other processors take the checkout form before it).
enum class Gateway { None, Echo, AuthorizeNet, PayflowPro, PayflowLink, PayPalPro };
Gateway gateway(const SiteRun& run);
// True when "process.php" charges a card: a card gateway, or PayPal Pro's direct payment.
bool charges(const SiteRun& run);

// True when the checkout asks for a payment type (prefs.BI 10 to 16), so the order has card lines.
bool anyPaymentType(const SiteRun& run);

// The captions (shoppingcart.BIText 14 to 17) of the non-card payment types the checkout offers (prefs.BI).
QStringList nonCardCaptions(const SiteRun& run);
// The same as PHP string literals.
QList<ProgramTemplate::Code> nonCardCaptionList(const SiteRun& run);
// The captions of the non-card payment types as PHP string literals where "process.php" charges every order to a
// card, so that a post naming one is refused; none where such orders are taken (no charge, or let through).
QList<ProgramTemplate::Code> notChargedList(const SiteRun& run);

// The settings of the gateway that speaks the Authorize.net protocol: Authorize.net's own, or with 2Checkout chosen
// the 2Checkout window's (login, password, optional fields, debug, non-card and curl choices).
struct AimSettings {
    QString url;
    QString login;
    QString password;
    QString customerId;
    QString invoice;
    QString description;
    bool debug = false;
    bool letNonCardThrough = false;
    bool curlProgram = false;
};
AimSettings aimSettings(const SiteRun& run);

// The ECHO gateway's address: the service's unless the setting names another.
QString echoUrl(const SiteRun& run);

} // namespace OrderText

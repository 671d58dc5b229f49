#pragma once

#include "model/SettingsTable.h"
#include "model/ShoppingCart.h"

/**
 * The cart elements of the settings section, in written order: 217 written rows (the first "VeriAddress", the
 * last "AdHocItems"), then the 30 category rows that the loader alone reads. The rows of settings that
 * other modules own go through cartLinkedSettings() and prefs; the nine credential rows write the protected form
 * of their value.
 */
SettingTable<ShoppingCart> cartSettingsTable();

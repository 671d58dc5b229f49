/*
 * Resetting assigns a default-built Prefs, so the member initialisers set the starting values.
 */
#include "model/Prefs.h"

Prefs prefs;

void Prefs::reset()
{
    *this = Prefs();
}

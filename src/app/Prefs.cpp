/*
 * Defines the shared preferences object, reset by assigning a default-constructed one.
 */
#include "app/Prefs.h"

Prefs prefs;

void Prefs::reset()
{
    *this = Prefs();
}

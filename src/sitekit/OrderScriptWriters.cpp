/*
 * Holds the one shared set of writers, made on the first call and returned by reference, so that
 * entries set through it are seen by later callers.
 */
#include "sitekit/OrderScriptWriters.h"

OrderScriptWriters& orderScriptWriters()
{
    static OrderScriptWriters writers;
    return writers;
}

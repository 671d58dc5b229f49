#pragma once

#include <QString>

#include "sitekit/Escape.h"

/**
 * Helpers shared by the button writers: the depth prefix and the escapers for the places a value lands in. A button
 * value can sit in an HTML attribute, in a script string inside an attribute (a click handler), or in markup that
 * a script string of the cart page carries; each place gets its escaping in the order the browser undoes it.
 */
namespace ButtonText {

// "../" once per folder level; nothing for 0 or less.
QString depthPrefix(int depth);

// A quoted HTML attribute value.
inline QString attr(const QString& v)
{
    return Escape::htmlAttribute(v);
}

// A double-quoted script string inside a click handler attribute.
inline QString jsInAttr(const QString& v)
{
    return Escape::htmlAttribute(Escape::jsString(v));
}

// Shows "Error in " followed by the writer's name.
void reportFailure(const char* writer);

} // namespace ButtonText

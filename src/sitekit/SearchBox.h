#pragma once

#include <QString>

// The search box (caption, keyword field "keywords", submit button) for a form sent to the search page; empty text
// while the search is switched off. The index pages and the product pages show it.
QString CreateSearch();

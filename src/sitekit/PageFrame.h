#pragma once

#include <QString>

/**
 * What every page of a run is framed with: the template's segments, the head, the wrappers of the texts above and below
 * the table and of a product's description, the navigation bars and the heading rows' colours. The build driver (and
 * the cart pages written outside a build) make it once the settings are known (makePageFrame) and hand it to the run
 * (SiteRun::setFrame); the page writers only read it (SiteRun::frame()). What is made again as the run goes on, the
 * body tags and the index table's heading row, is a record of its own (PageTags).
 */
struct PageFrame {
    // The template cut at its placeholders (SiteRun::loadCustom, PageTemplate::store), in the order a page joins
    // them: body1, the title, body7, the head, body2, the body tag, body3 ... body6.
    QString body1, body2, body3, body4, body5, body6, body7;
    QString headHTML; // the head block (SiteRun::CreateHead)
    // The opening and closing wrappers of the texts (SiteRun::htmlformat).
    QString hbody, hbodyend; // the text above the table
    QString fbody, fbodyend; // the text below it
    QString rbody, rbodyend; // a product's description
    // The logo bars (CreateBar in imaging/OutputFolders.h).
    QString create; // the navigation bar of the index pages
    QString Create2; // the same for the pages one folder down
    QString titleBGText; // "bgcolor=\"#...\" " for the heading rows, or ""
    QString ThemeTotalBGString; // " bgcolor=\"#...\" " for the totals rows, or ""

    // A custom template's own body tag (the first in body2) with `call` as the first code of its onload value, in
    // place of the generated `tag`; `tag` when body2 has none.
    QString CreateBodyCustom(const QString& call, const QString& tag) const;
};

/**
 * The parts of a page's frame that the run makes again as it goes on (SiteRun::pageTags), each by the writer of the
 * kind of page that needs it, from the run's frame and settings; the writers of the pages that follow read the last
 * one made. A tag or row that cannot be made is reported and the one before stays.
 */
struct PageTags {
    // The column heading rows of the index table, made again for each index page (SiteRun::CreateTopicsLine).
    QString topicline;
    // The body tag of the individual product pages (SiteRun::CreateBodyIndivid).
    QString BodyField1;
    // The body tag of the index, cart and checkout pages, made afresh for each kind of page as the run writes it
    // (SiteRun::createBody, SiteRun::CreateBodyNoJS), never the project's stored one.
    QString bodyTag;
};

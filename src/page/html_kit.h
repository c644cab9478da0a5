// The HTML kit both web pages are written with: texts escaped (and brought from code page 437),
// money, points and a game's name as the pages show them, the one stylesheet (page.css, built in)
// and the document around a page's body. Nothing here knows what a page says.
#pragma once

#include <string>
#include <string_view>

#include "model/stored_pool.h"

// A UTF-8 text with &, <, >, " and ' written as character references.
std::string htmlEscaped(std::string_view utf8);
// A code page 437 text as UTF-8, escaped so.
std::string htmlText(std::string_view cp437);

// "$12.50".
std::string moneyText(float value);
// "1 pt", "2.5 pts"; in words "1 point", "2.5 points".
std::string pointsText(float value);
std::string pointsInWords(float value);
// The game's point value so: "3 pts", in words "3 points".
std::string gamePointsText(const StoredPool& pool, int game);
std::string gamePointsInWords(const StoredPool& pool, int game);
// A game's name and points as a heading or a group's name shows them, read out as "GAME #1, 1
// point": the comma is there for a screen reader only.
std::string gameHeadingHtml(const StoredPool& pool, int game);
// The game's name for people (gameName), escaped.
std::string gameNameText(const StoredPool& pool, int game);

// page.css as the file holds it, built in.
std::string_view pageStyleSheet();
// The stylesheet as a page's <style> element holds it.
const std::string& pageStyle();

// A whole HTML5 document in UTF-8 for a phone's screen as for a desktop's: headLine (one more
// line of the head, its newline included), the title and the body as markup, the style inline.
std::string htmlDocument(std::string_view headLine, const std::string& title, std::string_view style,
                         const std::string& body);

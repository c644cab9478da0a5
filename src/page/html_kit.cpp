#include "page/html_kit.h"

#include <cstdio>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"

std::string htmlEscaped(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string htmlText(std::string_view cp437) { return htmlEscaped(cp437ToUtf8(cp437)); }

std::string moneyText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(value));
    return text;
}

std::string pointsText(float value) { return plainDecimal(value) + (value == 1 ? " pt" : " pts"); }
std::string pointsInWords(float value) { return plainDecimal(value) + (value == 1 ? " point" : " points"); }

std::string gamePointsText(const StoredPool& pool, int game) {
    return pointsText(numericValue(pool.gameTable(game, pointsColumn)));
}

std::string gamePointsInWords(const StoredPool& pool, int game) {
    return pointsInWords(numericValue(pool.gameTable(game, pointsColumn)));
}

std::string gameHeadingHtml(const StoredPool& pool, int game) {
    return gameNameText(pool, game) + "<span class=\"sr\">, </span><span class=\"pts\">" + gamePointsInWords(pool, game) +
           "</span>";
}

std::string gameNameText(const StoredPool& pool, int game) { return htmlText(gameName(pool, game)); }

const std::string& pageStyle() {
    // The sheet starts on a line of its own.
    static const std::string style = [] {
        std::string text(1, '\n');
        text += pageStyleSheet();
        return text;
    }();
    return style;
}

std::string htmlDocument(std::string_view headLine, const std::string& title, std::string_view style,
                         const std::string& body) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += headLine;
    out += "<title>" + title + "</title>\n<style>";
    out += style;
    return out + "</style>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

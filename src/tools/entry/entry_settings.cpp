#include "tools/entry/entry_settings.h"

#include <algorithm>

#include "tools/entry/entry_token.h"
#include "model/number_text.h"
#include "platform/utf8.h"

namespace {

std::string invitationValue(const Invitation& invitation) {
    return std::to_string(invitation.id) + "  " + invitation.hash + "  " +
           (invitation.email.empty() ? "-" : invitation.email) + "  " + invitation.name;
}

bool readInvitation(std::string value, Invitation& invitation) {
    // The id first, a short number; a line of before begins with the hash.
    std::size_t idEnd = value.find(' ');
    if (idEnd != std::string::npos && idEnd <= 9 && value.find_first_not_of("0123456789") == idEnd) {
        invitation.id = std::stoi(value.substr(0, idEnd));
        if (invitation.id <= 0) return false;
        std::size_t hashStart = value.find_first_not_of(' ', idEnd);
        if (hashStart == std::string::npos) return false;
        value.erase(0, hashStart);
    }
    std::size_t hashEnd = value.find(' ');
    if (hashEnd == std::string::npos) return false;
    std::size_t emailStart = value.find_first_not_of(' ', hashEnd);
    if (emailStart == std::string::npos) return false;
    std::size_t emailEnd = value.find(' ', emailStart);
    if (emailEnd == std::string::npos) return false;
    std::size_t nameStart = value.find_first_not_of(' ', emailEnd);
    if (nameStart == std::string::npos) return false;
    invitation.hash = value.substr(0, hashEnd);
    invitation.email = value.substr(emailStart, emailEnd - emailStart);
    if (invitation.email == "-") invitation.email.clear();
    invitation.name = value.substr(nameStart);
    if (invitation.hash.size() != 64 || invitation.hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    return isUtf8(invitation.name);
}

}   // namespace

bool readEntrySettings(const std::string& poolFile, EntrySettings& settings, std::string& problem,
                       PoolSettings* whole) {
    PoolSettings file;
    if (!readPoolSettings(poolFile, file, problem)) return false;
    if (whole) *whole = file;
    settings = EntrySettings{};
    if (file.has("deadline")) {
        if (!parseDeadline(file.value("deadline"), settings.deadline)) {
            problem = "the deadline \"" + file.value("deadline") + "\" is not a time such as 2027-03-19T12:00+01:00";
            return false;
        }
        settings.hasDeadline = true;
    }
    if (file.has("base-url") && !normalBaseUrl(file.value("base-url"), settings.baseUrl)) {
        problem = "the base-url \"" + file.value("base-url") + "\" is not an http or https address";
        return false;
    }
    for (const std::string& value : file.values("invitation")) {
        Invitation invitation;
        if (!readInvitation(value, invitation)) {
            problem = "an invitation line is not \"ID HASH EMAIL NAME\": " + value.substr(0, 80);
            return false;
        }
        for (const Invitation& other : settings.invitations)
            if (invitation.id > 0 && other.id == invitation.id) {
                problem = "two invitation lines have the id " + std::to_string(invitation.id);
                return false;
            }
        settings.invitations.push_back(invitation);
    }
    // A link line naming no invitation (removed by hand) opens nothing and goes at the next write.
    for (const std::string& value : file.values("link")) {
        int id = 0;
        std::size_t blank = value.find(' ');
        std::size_t hashStart = blank == std::string::npos ? blank : value.find_first_not_of(' ', blank);
        const std::string hash = hashStart == std::string::npos ? "" : value.substr(hashStart);
        if (blank == std::string::npos || blank > 9 || value.find_first_not_of("0123456789") != blank ||
            (id = std::stoi(value.substr(0, blank))) <= 0 || hash.size() != 64 ||
            hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
            problem = "a link line is not \"ID HASH\": " + value.substr(0, 80);
            return false;
        }
        for (Invitation& invitation : settings.invitations)
            if (invitation.id == id) invitation.mailHashes.push_back(hash);
    }
    return true;
}

void addMailLink(Invitation& invitation, const std::string& hash) {
    invitation.mailHashes.push_back(hash);
    if (invitation.mailHashes.size() > mailLinksKept)
        invitation.mailHashes.erase(invitation.mailHashes.begin(),
                                    invitation.mailHashes.end() - static_cast<std::ptrdiff_t>(mailLinksKept));
}

bool linkOpens(const Invitation& invitation, const std::string& hash) {
    return invitation.hash == hash ||
           std::find(invitation.mailHashes.begin(), invitation.mailHashes.end(), hash) != invitation.mailHashes.end();
}

void putEntrySettings(EntrySettings& settings, PoolSettings& into) {
    if (settings.hasDeadline) into.set("deadline", settings.deadline.text);
    if (!settings.baseUrl.empty()) into.set("base-url", settings.baseUrl);
    int lastId = 0;
    for (const Invitation& invitation : settings.invitations) lastId = std::max(lastId, invitation.id);
    std::vector<std::string> lines, links;
    for (Invitation& invitation : settings.invitations) {
        if (invitation.id == 0) invitation.id = ++lastId;
        lines.push_back(invitationValue(invitation));
        for (const std::string& hash : invitation.mailHashes) links.push_back(std::to_string(invitation.id) + "  " + hash);
    }
    into.setAll("invitation", lines);
    into.setAll("link", links);
}

std::map<std::string, int> invitationIds(const EntrySettings& settings) {
    std::map<std::string, int> ids;
    for (const Invitation& invitation : settings.invitations)
        if (invitation.id > 0) ids[invitation.name] = invitation.id;
    return ids;
}

bool normalBaseUrl(const std::string& given, std::string& baseUrl) {
    std::size_t hostStart = given.starts_with("https://") ? 8 : given.starts_with("http://") ? 7 : 0;
    if (hostStart == 0 || given.size() <= hostStart || given[hostStart] == '/') return false;
    for (char c : given)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '?' ||
            c == '#' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    baseUrl = given.back() == '/' ? given : given + "/";
    return true;
}

std::string originOf(const std::string& baseUrl) {
    std::size_t hostStart = baseUrl.find("://");
    if (hostStart == std::string::npos) return "";
    std::size_t pathStart = baseUrl.find('/', hostStart + 3);
    // A browser leaves out the scheme's own port.
    std::string origin = lowerCase(baseUrl.substr(0, pathStart));
    if (origin.starts_with("https://") && origin.ends_with(":443")) origin.resize(origin.size() - 4);
    if (origin.starts_with("http://") && origin.ends_with(":80")) origin.resize(origin.size() - 3);
    return origin;
}

std::string entryLink(const std::string& baseUrl, const std::string& token) { return baseUrl + "e/" + token + "/"; }

// The entry server's test kit: a scratch folder with a pool, two invitations and the site over
// them, requests made as values with the clock a plain number, and a terminal holding the pool's
// lock from another process.
#pragma once

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tools/entry/entry_server.h"
#include "tools/entry/entry_token.h"
#include "tools/entry/form_body.h"
#include "harness/test_kit.h"
#include "harness/tool_folder.h"
#include "poolfile/pool_file.h"

constexpr long long deadline = 1805454000;                // 2027-03-19T12:00+01:00
constexpr long long dayBefore = deadline - 86400 + 221;   // 12:03:41 the day before

inline const char* const teams = "teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n";
// Picks the bracket allows, game 1 first.
inline const std::vector<std::string> goodPicks = {"LIONS",  "BEARS", "HAWKS",  "SHARKS", "TIGERS", "LIONS",
                                            "EAGLES", "HAWKS", "TIGERS", "BEARS",  "LIONS"};

inline std::string picksForm(const std::vector<std::string>& picks, const std::string& guess = "40") {
    std::string form;
    for (std::size_t g = 0; g < picks.size(); ++g)
        if (!picks[g].empty())
            form += (form.empty() ? "" : "&") + ("pick_" + std::to_string(g + 1)) + "=" + formEscaped(picks[g]);
    if (!guess.empty()) form += "&guess=" + formEscaped(guess);
    return form;
}

class EntryServer : public ToolFolder {
protected:
    void SetUp() override {
        ToolFolder::SetUp();
        StoredPool pool = poolFrom(teams);
        pool.poolText[topLineSlot] = "OFFICE POOL 2027";
        writePool(pool);
        annToken = newEntryToken();
        bobToken = newEntryToken();
        invite({{0, sha256Hex(annToken), "ann@example.org", "Ann Smith"}, {0, sha256Hex(bobToken), "", "Bob <b> & Co"}});
        std::string problem;
        ASSERT_TRUE(openEntrySite(site, poolPath(), problem)) << problem;
    }
    std::string poolPath() const { return (folder / "CUP").string(); }
    void writePool(const StoredPool& pool) const { writeFile("CUP", poolFileBytes(pool)); }
    StoredPool poolNow() const {
        StoredPool pool;
        readPoolFileReadOnly(poolPath(), pool);
        return pool;
    }
    void invite(const std::vector<Invitation>& invitations) const {
        EntrySettings settings;
        ASSERT_TRUE(parseDeadline("2027-03-19T12:00+01:00", settings.deadline));
        settings.hasDeadline = true;
        settings.baseUrl = "https://pool.example.org/";
        settings.invitations = invitations;
        PoolSettings file;
        putEntrySettings(settings, file);
        ASSERT_EQ(writePoolSettings(poolPath(), file).error, 0);
    }

    HttpResponse get(const std::string& target, long long now = dayBefore) {
        HttpRequest request;
        request.method = "GET";
        request.target = target;
        return answerRequest(site, request, now);
    }
    HttpRequest formPost(const std::string& target, const std::string& body) const {
        HttpRequest request;
        request.method = "POST";
        request.target = target;
        request.headers = {{"content-type", "application/x-www-form-urlencoded"},
                           {"origin", "null"},
                           {"sec-fetch-site", "same-origin"}};
        request.body = body;
        return request;
    }
    HttpResponse save(const std::string& token, const std::string& body, long long now = dayBefore) {
        return answerRequest(site, formPost("/e/" + token + "/save", body), now);
    }
    std::string journal() const { return file("CUP.entries"); }

    EntrySite site;
    std::string annToken, bobToken;
};

inline bool shows(const HttpResponse& response, const std::string& text) {
    return response.body.find(text) != std::string::npos;
}


// A terminal holds the pool's lock in another process, as a copy of the program in C does.
class HeldLock {
public:
    explicit HeldLock(const std::string& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child = ::fork();
        if (child == 0) {
            int handle = -1;
            char byte = takeFileLock(lockFile, handle) == FileLockResult::taken ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        held = byte == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    void letGo() {
        if (child <= 0) return;
        (void)!::write(release[1], "x", 1);
        ::waitpid(child, nullptr, 0);
        child = -1;
    }
    ~HeldLock() {
        if (child > 0) ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0);
    }
    bool held = false;

private:
    pid_t child = -1;
    int release[2] = {-1, -1};
};


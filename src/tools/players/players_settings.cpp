#include "tools/players/players_settings.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/cp437.h"
#include "platform/tool_text.h"
#include "poolfile/pool_change.h"
#include "poolfile/pool_money.h"
#include "tools/players/players_tool.h"

SettingsOutcome setPayout(PoolSettings& settings, const std::string& shares) {
    SettingsOutcome outcome;
    if (shares == "none") {
        settings.remove("payout");
        outcome.done = "payout taken away: the page shows the pot alone";
        return outcome;
    }
    std::vector<float> read;
    std::string problem;
    if (!readPayout(shares, read, problem)) {
        outcome.errors.push_back("payout '" + printable(shares) + "': " + problem);
        return outcome;
    }
    settings.set("payout", payoutText(read));
    outcome.done = "payout " + payoutText(read) + " (per cent of the pot, place 1 first)";
    return outcome;
}

SettingsOutcome markPaid(PoolSettings& settings, const StoredPool& pool, const std::vector<std::string>& names,
                         bool paid) {
    SettingsOutcome outcome;
    std::vector<std::string> marked = paidNames(settings), changed, unchanged;
    for (const std::string& typed : names) {
        int found = 0;
        std::string name;
        for (int p = 1; p <= maxPlayers; ++p) {
            const std::string& stored = pool.playerTable(p, nameField);
            if (stored.empty() || !sameMarkedName(cp437ToUtf8(stored), typed)) continue;
            ++found;
            name = cp437ToUtf8(stored);
        }
        if (found != 1) {
            outcome.errors.push_back(found == 0 ? "no player is named '" + printable(typed) + "'"
                                                : std::to_string(found) + " players are named '" + printable(typed) +
                                                      "': a paid mark cannot tell them apart");
            continue;
        }
        bool isMarked = false;
        std::vector<std::string> kept;
        for (const std::string& m : marked) {
            if (sameMarkedName(m, name)) isMarked = true;
            else kept.push_back(m);
        }
        if (isMarked == paid) {
            unchanged.push_back(name);
            continue;
        }
        if (paid) kept.push_back(name);
        marked = kept;
        changed.push_back(name);
    }
    if (!outcome.errors.empty()) return outcome;
    // An empty value keeps the marks in force with nobody paid.
    settings.setAll("paid", marked.empty() ? std::vector<std::string>{""} : marked);

    int listed = 0, paidPlayers = 0;
    for (int p = 1; p <= maxPlayers && !pool.playerTable(p, nameField).empty(); ++p) {
        ++listed;
        paidPlayers += isMarkedPaid(settings, cp437ToUtf8(pool.playerTable(p, nameField)));
    }
    auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + printable(name);
        return text;
    };
    const char* state = paid ? "paid" : "unpaid";
    if (!changed.empty()) outcome.done += "marked " + std::string(state) + ": " + list(changed) + "; ";
    if (!unchanged.empty()) outcome.done += "already " + std::string(state) + ": " + list(unchanged) + "; ";
    outcome.done += std::to_string(paidPlayers) + " of " + std::to_string(listed) + " players paid";
    return outcome;
}

int runSettingsCommand(const std::string& command, const std::vector<std::string>& words, bool dryRun,
                       int (*wrongUsage)(const std::string& message)) {
    if (words.empty()) return wrongUsage("no pool file named");
    if (command == "payout" && words.size() != 2) return wrongUsage("payout takes the pool file and the shares (50,30,20)");
    if (command != "payout" && words.size() < 2) return wrongUsage(command + " needs the name of a player");
    const std::string& path = words[0];

    std::string why = poolFileAbsence(path);
    if (!why.empty()) return refused(path, why);
    SettingsOutcome outcome;
    ReplaceFault fault;
    {
        // The entry tool keeps the same file: the lock is held from before the read to after the write.
        PoolChange change(path);
        if (!change.locked()) return refused(path, change.refusal());
        auto pool = std::make_unique<StoredPool>();
        FileIdentity asRead;
        if (!readPoolFile(path, *pool, asRead, why)) return refused(path, why);
        PoolSettings settings;
        if (!readPoolSettings(path, settings, why))
            return refused(path, "the settings file cannot be used: " + printable(why) + "; nothing was written");

        outcome = command == "payout"
                      ? setPayout(settings, words[1])
                      : markPaid(settings, *pool, std::vector<std::string>(words.begin() + 1, words.end()), command == "paid");
        if (!outcome.errors.empty()) {
            for (const std::string& error : outcome.errors) refused(path, error);
            return refused(path, "nothing was written");
        }
        if (dryRun) return writeToStandardOutput(outcome.done + " (dry run: nothing written)\n") ? 0 : 1;
        fault = writePoolSettings(path, settings);
    }
    if (fault.error != 0)
        return refused(poolSettingsFile(path),
                       std::string(fault.oldFileKept ? "not written: " : "written, but the disk did not confirm it: ") +
                           (fault.error == foreignLinkError ? "its name is another user's link, which is not followed"
                                                            : std::strerror(fault.error)));
    return writeToStandardOutput(outcome.done + "\n") ? 0 : 1;
}

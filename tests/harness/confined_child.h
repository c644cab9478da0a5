// A test step run in a forked child that the superuser's rights do not reach: either dropped to
// the user nobody, or inside a private mount namespace where the folder is mounted read-only.
// The step's GoogleTest failures travel back and are reported in the test at their own lines.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

enum class Confinement {
    asNobody,        // the folder and everything in it handed to nobody, then setuid(nobody)
    readOnlyMount,   // a read-only bind mount of the folder in a new mount (and user) namespace
};

// Runs step in a child, in folder, confined as asked. Returns "" when the step ran, or why the
// system refused the confinement (the step did not run then).
std::string runConfined(Confinement how, const std::filesystem::path& folder, const std::function<void()>& step);

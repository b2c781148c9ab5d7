#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace dxv::test {

// The environment of this process, without the entries whose names start with `dropPrefix`
// (so settings meant for one run cannot leak into another).
std::vector<std::string> InheritedEnvironment(const std::string& dropPrefix);

// `env` for a tool whose messages are matched: LC_ALL=C.UTF-8 and no LANGUAGE, so it speaks
// English whatever the user's language.
std::vector<std::string> InEnglish(std::vector<std::string> env);

// `env` with LANG=`lang` alone choosing the language: no LC_ALL, LC_MESSAGES or LANGUAGE.
std::vector<std::string> InLanguage(std::vector<std::string> env, const std::string& lang);

// How a child starts: its folder ("" for ours), where its standard output and its standard
// error go (-1 for ours), and whether its standard error is thrown away instead. Standard
// input is always /dev/null.
struct ChildOptions {
    std::string folder;
    int outputFd = -1;
    bool quietErrors = false;
    int errorFd = -1;
};

// Starts `argv` (looked up on PATH when it names no folder) with exactly `env`; -1 when it
// cannot start. No shell is involved.
pid_t StartChild(std::vector<std::string> argv, std::vector<std::string> env,
                 const ChildOptions& options = {});

// Waits for a child: its exit status, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

} // namespace dxv::test

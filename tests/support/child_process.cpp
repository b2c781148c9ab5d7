/*
 * Starts test children with posix_spawn and turns their wait status into one number. An
 * environment is a plain list of strings: InheritedEnvironment makes it, InEnglish or InLanguage
 * may adjust it, and StartChild passes it on. The pid returned goes to WaitChild once, since
 * reaping uses it up.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <utility>

extern char** environ;

namespace dxv::test {

namespace {

// The pointers aim into the strings' own buffers, so `strings` must outlive them unchanged. The
// closing null marks the array's end for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// `env` without the settings that choose the messages' language.
std::vector<std::string> WithoutLanguage(std::vector<std::string> env) {
    std::erase_if(env, [](const std::string& entry) {
        return entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") ||
               entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=");
    });
    return env;
}

} // namespace

std::vector<std::string> InEnglish(std::vector<std::string> env) {
    env = WithoutLanguage(std::move(env));
    env.emplace_back("LC_ALL=C.UTF-8");
    return env;
}

std::vector<std::string> InLanguage(std::vector<std::string> env, const std::string& lang) {
    env = WithoutLanguage(std::move(env));
    // LANG ranks below LC_ALL and LC_MESSAGES, so it decides only once those are gone.
    env.push_back("LANG=" + lang);
    return env;
}

std::vector<std::string> InheritedEnvironment(const std::string& dropPrefix) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // An empty prefix matches at position 0 of every entry, so without the first test it would
        // drop them all.
        if (dropPrefix.empty() || std::string(*entry).rfind(dropPrefix, 0) != 0) {
            env.emplace_back(*entry);
        }
    }
    return env;
}

pid_t StartChild(std::vector<std::string> argv, std::vector<std::string> env,
                 const ChildOptions& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.outputFd >= 0) {
        // The copy made by dup2 loses close-on-exec, so a caller's O_CLOEXEC pipe still reaches
        // the child as descriptor 1.
        posix_spawn_file_actions_adddup2(&actions, options.outputFd, 1);
    }
    if (options.quietErrors) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else if (options.errorFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.errorFd, 2);
    }
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);
    pid_t pid = -1;
    // Failure comes back as an error number, and pid is then unspecified, hence the reset.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envPointers.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitChild(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // An exit with 3 gives 3; death by SIGTERM (15) gives 143, as in a shell.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace dxv::test

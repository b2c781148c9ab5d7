#include "platform/files/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace dxv {

namespace {

constexpr std::size_t kSlots = 48;

// A slot is claimed (Free -> Filling), filled, then published (Ready); the signal handler only
// reads Ready slots, so it never sees half a path.
enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

std::array<Slot, kSlots> gSlots;

static_assert(std::atomic<int>::is_always_lock_free, "the signal path needs lock-free flags");

constexpr std::array kEndingSignals{SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                    SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void OnEndingSignal(int signal) {
    RemoveTemporaryFiles();
    // Blocked while this handler runs: the default action happens as it returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

TemporaryFileMark::TemporaryFileMark(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (gSlots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
            gSlots[i].state.store(kReady);
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

TemporaryFileMark::TemporaryFileMark(TemporaryFileMark&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

TemporaryFileMark& TemporaryFileMark::operator=(TemporaryFileMark&& other) noexcept {
    if (this != &other) {
        Clear();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void TemporaryFileMark::Clear() {
    if (slot_ >= 0) {
        gSlots[static_cast<std::size_t>(slot_)].state.store(kFree);
        slot_ = -1;
    }
}

void RemoveTemporaryFiles() {
    const int savedErrno = errno;
    for (Slot& slot : gSlots) {
        if (slot.state.load() == kReady) {
            ::unlink(slot.path);
        }
    }
    errno = savedErrno;
}

void RemoveTemporaryFilesOnSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnEndingSignal;
    for (const int signal : kEndingSignals) {
        struct sigaction old {};
        // A signal ignored (nohup, a background job) stays ignored; one a frontend handles
        // stays the frontend's.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

} // namespace dxv

/*
 * Settles which frontend runs: a non-empty DXV_FRONTEND is binding, so a named entry that fails to
 * start is not replaced by another, and otherwise the entries are tried in order until one starts.
 */
#include "platform/frontend/frontend_choice.h"

#include <cstdlib>
#include <string_view>

namespace dxv {

std::unique_ptr<Frontend> StartFrontend(std::span<const FrontendEntry> entries, Machine& machine,
                                        std::string& error) {
    const char* wanted = std::getenv("DXV_FRONTEND");
    if (wanted != nullptr && *wanted != '\0') {
        for (const FrontendEntry& entry : entries) {
            if (std::string_view(entry.name) == wanted) {
                return entry.start(machine, error);
            }
        }
        error = std::string("DXV_FRONTEND names no frontend of this build: ") + wanted;
        return nullptr;
    }
    std::string reasons;
    for (const FrontendEntry& entry : entries) {
        if (!entry.available()) {
            continue;
        }
        std::string why;
        if (auto frontend = entry.start(machine, why)) {
            return frontend;
        }
        // Entries that are not available add nothing here; two failed starts give "a: x; b: y".
        reasons += std::string(reasons.empty() ? "" : "; ") + entry.name + ": " + why;
    }
    error = reasons.empty() ? "no frontend can run here" : reasons;
    return nullptr;
}

} // namespace dxv

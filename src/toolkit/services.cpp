/*
 * Builds rewrite on changeLocked: the caller's change always yields bytes, and bytes equal to the
 * old content skip the write.
 */
#include "toolkit/services.h"

namespace pagora {

bool Files::rewrite(const Text& path,
                    const std::function<std::string(const std::optional<std::string>&)>& change) {
    const FileChange result = changeLocked(
        path, [&](const std::optional<std::string>& old) -> std::optional<std::string> {
            std::string bytes = change(old);
            // A missing file never equals the new bytes, so it is created even when they are
            // empty.
            if (old == bytes) return std::nullopt;
            return bytes;
        });
    return result != FileChange::Failed;
}

}  // namespace pagora

#include "toolkit/services.h"

namespace pagora {

bool Files::rewrite(const Text& path,
                    const std::function<std::string(const std::optional<std::string>&)>& change) {
    const std::optional<std::string> old = readAll(path);
    if (!old && exists(path)) return false;
    const std::string bytes = change(old);
    if (old == bytes) return true;
    return replaceAll(path, bytes);
}

}  // namespace pagora

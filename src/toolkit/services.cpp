#include "toolkit/services.h"

namespace pagora {

FileChange Files::rewrite(const Text& path, const FileBytesChange& change) {
    std::optional<std::string> current = readAll(path);
    if (!current && exists(path)) return FileChange::Failed;
    const std::optional<std::string> changed = change(current);
    if (!changed || changed == current) return FileChange::Unchanged;
    return replaceAll(path, *changed) ? FileChange::Written : FileChange::Failed;
}

}  // namespace pagora

/*
 * Cleans, joins, splits and compares paths purely as strings, without asking the file system, so
 * symbolic links are not resolved. normalize() drops a trailing "/", which has to be added again
 * before its result can serve as the folder for isInside().
 */
#include "io/PathNames.h"

#include <vector>

namespace engine {
namespace pathnames {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::optional<std::string> normalize(const std::string& path) {
    const bool absolute = isAbsolute(path);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                // Drops the folder before the "..": "a/b/../c" collects a and b, loses b, and ends
                // as "a/c".
                parts.pop_back();
            } else if (!absolute) {
                return std::nullopt;
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += parts[i];
    }
    return result;
}

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    if (directory.back() == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isInside(const std::string& path, const std::string& folder) {
    // A plain prefix test. The "/" at the end of "/data/" keeps "/database/x" out, and the size
    // check keeps a folder from being inside itself.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace pathnames
}  // namespace engine

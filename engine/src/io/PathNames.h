#pragma once

#include <optional>
#include <string>

namespace engine {

/// Lexical path helpers shared by the file utilities and the loaders that follow relative references.
namespace pathnames {

/// True for a path starting with "/".
bool isAbsolute(const std::string& path);
/// Removes "." parts and empty parts and folds "name/.." away. Nothing when a relative path climbs above
/// its start; an absolute path that climbs above "/" stays at "/".
std::optional<std::string> normalize(const std::string& path);
/// `directory` (with or without a trailing "/") joined with the relative `name`.
std::string join(const std::string& directory, const std::string& name);
/// The folder part of `path`, with a trailing "/" ("" when there is none).
std::string directoryOf(const std::string& path);
/// True when `path` lies inside `folder` (both normalised and absolute; `folder` ends with "/").
bool isInside(const std::string& path, const std::string& folder);

}  // namespace pathnames
}  // namespace engine

#pragma once

#include <string>

namespace desktop {

/// True when writing `output` would write one of the settings store's files in `storeFolder` (its
/// database, log, log index or journal): the same file by identity (device and inode, so a hard link or
/// another spelling of the path counts), or the same name in the same folder by the folder's identity
/// for a file not made yet. Outputs onto the store would overwrite the saved progress.
bool isStoreFile(const std::string& output, const std::string& storeFolder);

}  // namespace desktop

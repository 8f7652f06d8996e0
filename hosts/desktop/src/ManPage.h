#pragma once

#include <string>

namespace desktop {

/// The manual page (roff, man macros, section 6) made from the `--help` text, so that the two never
/// disagree: its usage line gives the synopsis, its option lines the options, and its paragraphs ("keys
/// (window): ...", "exit codes: ...") sections of their own. `version` goes into the page's footer.
std::string manPage(const std::string& usage, const std::string& version);

}  // namespace desktop

// The program's folder in the page's file system: the data are preloaded at /data, so the
// program is taken to live at the root beside them.
#include "platform/Paths.h"

namespace platform {

std::filesystem::path executableFolder() { return "/"; }

}  // namespace platform

// The data folder is whole from the start here: nothing comes later.
#include "platform/Files.h"

namespace platform::files {

void whenThere(const std::string&, std::function<void()> then) { then(); }

}  // namespace platform::files

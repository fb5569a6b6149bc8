// Tests that write data files the engine loads by name (pictures under texture/, sounds under
// sound/) write them into a temporary copy of the staged data folder, never into it.
#pragma once

#include <string>

namespace testing_support {

// The first call moves the process into a fresh folder under the system's temporary folder
// whose texture/ and sound/ hold links to the staged files (the working folder's), next to
// links to its other entries; later calls do nothing. The folder is removed at exit. Throws
// std::runtime_error or std::filesystem::filesystem_error when it cannot be made.
void enterTestDataFolder();

// Before writing a file in that folder: a staged file of the same name is a link there, so
// remove the link and the write makes a file of the test's own.
void replaceLink(const std::string& path);

}  // namespace testing_support

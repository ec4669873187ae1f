#pragma once
// The program directory: where the language files, the settings file and the
// account's store lie. Set once at start-up (the client takes the directory of
// its executable); tests point it at a directory of their own.

#include <string>

namespace vellumite {

// The directory with its trailing "/"; "" until set.
const std::string& ProgramDirectory();
void SetProgramDirectory(std::string directory);

}  // namespace vellumite

#pragma once
// Where the game keeps its files between runs (the store, the log).
#include <string>

namespace rb {

/// The data directory: `overrideDir` when non-empty; else `$XDG_DATA_HOME/reefbite` when
/// XDG_DATA_HOME is an absolute path; else `$HOME/.local/share/reefbite` (the account's home
/// from the password database when HOME is unset). Empty when none of these is known.
/// Reads the environment; creates nothing.
std::string ResolveDataDirectory(const std::string& overrideDir);

/// Creates `dir` and any missing parents (mode 0700) and checks that a file can be created in
/// it. On failure returns false and sets `*error` (when given) to a message naming the
/// directory and the system's reason, fit to print before exiting.
bool EnsureDirectory(const std::string& dir, std::string* error);

/// The store file inside data directory `dir`.
std::string StoreFilePath(const std::string& dir);

}  // namespace rb

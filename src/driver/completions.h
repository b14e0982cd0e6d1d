// Shell completions for the options, made from the one option table at
// build time (tools/completions.cpp), so that an option added to the table
// is offered by Tab in bash, zsh and fish without a word written by hand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace teklind {

// The completion script for `shell` ("bash", "zsh" or "fish"), or none for
// another shell.
[[nodiscard]] std::optional<std::string> completion_script(std::string_view shell);

}  // namespace teklind

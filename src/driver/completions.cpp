/*
 * Builds bash, zsh and fish completion scripts from the table option_facts returns. Each
 * value-taking option falls into one of three cases. Values equal to FILE_VALUES complete file
 * names. Another nonempty values list offers its words. Anything else completes nothing.
 */
#include "driver/completions.h"

#include <string>
#include <vector>

#include "driver/options.h"

namespace teklind {

namespace {

bool is_file(const OptionFacts& option) { return option.values == FILE_VALUES; }
bool has_words(const OptionFacts& option) {
  // File options are excluded here, so the file and word branches below never both apply.
  return option.takes_value && !option.values.empty() && !is_file(option);
}

// A summary fit inside the quotes and brackets of every shell's script.
std::string plain(std::string_view text) {
  std::string result;
  for (const char c : text) {
    // These characters would close a quoted word or, in zsh, end the bracketed summary or split
    // the action at a colon; "hours [h]" becomes "hours h".
    if (c == '\'' || c == '[' || c == ']' || c == ':' || c == '\\' || c == '"') continue;
    result += c;
  }
  return result;
}

// "-u|--unit" for a bash case pattern; "--date-order" alone.
std::string bash_names(const OptionFacts& option) {
  std::string names;
  // A short_name of 0 means none; with 'u' and "unit" this gives "-u|--unit".
  if (option.short_name != 0) names += std::string("-") + option.short_name + "|";
  return names + "--" + std::string(option.long_name);
}

std::string bash_script(const std::vector<OptionFacts>& options) {
  std::string words;
  std::string cases;
  for (const OptionFacts& option : options) {
    // Every long and short name, offered when the current word starts with a dash.
    words += (words.empty() ? "--" : " --") + std::string(option.long_name);
    if (option.short_name != 0) words += std::string(" -") + option.short_name;
    if (!option.takes_value) continue;
    cases += "    " + bash_names(option) + ")\n";
    if (is_file(option)) {
      cases += "      compopt -o filenames 2>/dev/null\n";
      cases += "      COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    } else if (has_words(option)) {
      cases += "      COMPREPLY=($(compgen -W '" + std::string(option.values) + "' -- \"$cur\"))\n";
    } else {
      cases += "      COMPREPLY=()\n";
    }
    cases += "      return ;;\n";
  }
  // When "--unit=" is split at "=", the option is taken one word further back. A bundled "-vu" is
  // cut to its last letter, "-u".
  std::string text = R"(# bash completion for teklind, made from its option table
_teklind() {
  local cur=${COMP_WORDS[COMP_CWORD]} option=
  (( COMP_CWORD > 0 )) && option=${COMP_WORDS[COMP_CWORD-1]}
  # "--unit=h" comes as three words: "--unit", "=" and "h".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $option == = ]] && (( COMP_CWORD > 1 )); then
    option=${COMP_WORDS[COMP_CWORD-2]}
  elif [[ $option == -[!-]* && ${#option} -gt 2 ]]; then
    option=-${option: -1}
  fi
  case $option in
)";
  text += cases;
  // With no case arm taken, a dashed word completes from the names, any other as a file.
  text += R"(  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W ')" +
          words + R"(' -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _teklind teklind
)";
  return text;
}

std::string zsh_script(const std::vector<OptionFacts>& options) {
  std::string text = "#compdef teklind\n# zsh completion for teklind, made from its option table\n";
  text += "_arguments -s -S \\\n";
  for (const OptionFacts& option : options) {
    const std::string name(option.long_name);
    const std::string summary = "[" + plain(option.summary) + "]";
    std::string action;
    if (option.takes_value) {
      action = ":" + plain(name) + ":";
      if (is_file(option)) {
        action += "_files";
      } else if (has_words(option)) {
        action += "(" + std::string(option.values) + ")";
      } else {
        action += " ";
      }
    }
    const std::string value_mark = option.takes_value ? "=" : "";
    // The exclusion list stops zsh offering the short form after the long one. "+" lets the value
    // follow the letter directly, as in "-uh".
    if (option.short_name != 0) {
      const std::string s(1, option.short_name);
      text += "  '(-" + s + " --" + name + ")'{-" + s + (option.takes_value ? "+" : "") + ",--" +
              name + value_mark + "}'" + summary + action + "' \\\n";
    } else {
      text += "  '--" + name + value_mark + summary + action + "' \\\n";
    }
  }
  text += "  '*:site sample file:_files'\n";
  return text;
}

std::string fish_script(const std::vector<OptionFacts>& options) {
  std::string text = "# fish completion for teklind, made from its option table\n";
  for (const OptionFacts& option : options) {
    text += "complete -c teklind";
    if (option.short_name != 0) text += std::string(" -s ") + option.short_name;
    text += " -l " + std::string(option.long_name);
    // In fish, -r requires a value and -F completes files; -x also requires one but offers only
    // the listed words.
    if (is_file(option)) {
      text += " -r -F";
    } else if (has_words(option)) {
      text += " -x -a '" + std::string(option.values) + "'";
    } else if (option.takes_value) {
      text += " -x";
    }
    text += " -d '" + plain(option.summary) + "'\n";
  }
  return text;
}

}  // namespace

std::optional<std::string> completion_script(std::string_view shell) {
  const std::vector<OptionFacts> options = option_facts();
  if (shell == "bash") return bash_script(options);
  if (shell == "zsh") return zsh_script(options);
  if (shell == "fish") return fish_script(options);
  return std::nullopt;
}

}  // namespace teklind

/*
 * Copies the text, replacing bytes below 0x20 and DEL with '?'.
 */
#include "text/shown.h"

namespace teklind {

std::string shown_argument(std::string_view arg) {
  std::string text(arg);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

}  // namespace teklind

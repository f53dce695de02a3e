// Font substitution for the fonts the program's texts are designed with.
#pragma once

namespace navello {

// "ＭＳ Ｐ明朝" -> IPA P Mincho, "Times New Roman" -> Liberation Serif, and a
// Japanese interface font for menus and dialogs.
void installFontSubstitutions();

}  // namespace navello

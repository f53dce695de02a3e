// Qt's own texts (standard buttons, file dialogs) in Japanese, as the rest of the interface.
#pragma once

namespace navello {

// Loads Qt's Japanese translations into the running application; false when
// they are not installed (Qt then speaks English).
bool installJapaneseTranslations();

}  // namespace navello

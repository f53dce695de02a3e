// Escape closes a dialog-like window, as its CANCEL button does.
#pragma once

class QWidget;

namespace navello {

void closeOnEscape(QWidget& window);

}  // namespace navello

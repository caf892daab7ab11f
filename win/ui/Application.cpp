// Placeholder until the main window lands.
#include "winui/Application.h"

namespace winui {

int RunApplication(HINSTANCE, int) { return 0; }

} // namespace winui

#include "winui/Application.h"

#include "winui/About.h"
#include "winui/Boxes.h"
#include "winui/MainWindow.h"

#include <exception>
#include <memory>

namespace winui {

int RunApplication(HINSTANCE instance, int show)
{
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutForm> about;
    try {
        FormSetup setup;
        setup.instance = instance;
        setup.quitOnClose = true;
        // Built hidden; FormCreate has filled the list by the time it is shown.
        form = std::make_unique<TForm1>(std::move(setup));
        about = std::make_unique<TAboutForm>(instance);
        AboutForm = about.get();
    } catch (...) {
        ShowStartupError(ErrorText(std::current_exception()));
        AboutForm = nullptr;
        return 1;
    }

    ShowWindow(form->Handle(), show);
    UpdateWindow(form->Handle());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The handlers catch what escapes them; this catches what the loop's own steps throw.
        form->RunHandler([&] {
            if (!form->PreTranslateMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        });
    }
    AboutForm = nullptr;
    return 0;
}

} // namespace winui

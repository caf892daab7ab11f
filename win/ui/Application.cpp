#include "winui/Application.h"

#include "winui/About.h"
#include "winui/Boxes.h"
#include "winui/MainWindow.h"

#include <exception>
#include <memory>
#include <utility>

namespace winui {

int RunApplication(HINSTANCE instance, int show)
{
    return RunApplication(instance, show, {});
}

int RunApplication(HINSTANCE instance, int show, ApplicationSetup setup)
{
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutForm> about;
    try {
        setup.form.instance = instance;
        setup.form.quitOnClose = true;
        // Built hidden; FormCreate has filled the list by the time it is shown.
        form = std::make_unique<TForm1>(std::move(setup.form));
        about = std::make_unique<TAboutForm>(instance);
        AboutForm = about.get();
    } catch (...) {
        const std::wstring message = ErrorText(std::current_exception());
        if (setup.showStartupError)
            setup.showStartupError(message);
        else
            ShowStartupError(message);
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

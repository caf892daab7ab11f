// The plain message box of the writers ("Invalid Bitmap", "ERROR - unable to retrive IconInfo").
// The program installs a handler that shows a message box; tests install one that records.
#pragma once

#include <functional>
#include <string>

namespace encoding {

using MessageHandler = std::function<void(const std::string &text)>;

// Returns the previous handler. With no handler installed, messages go to standard error.
MessageHandler SetMessageHandler(MessageHandler handler);
void ShowMessage(const std::string &text);

} // namespace encoding

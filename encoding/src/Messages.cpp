/*
 * Sends messages to one process-wide handler. SetMessageHandler replaces it and returns the
 * previous one; with no handler set, text goes to standard error.
 */
#include "encoding/Messages.h"

#include <iostream>
#include <utility>

namespace encoding {

namespace {

MessageHandler &Handler()
{
    static MessageHandler handler;
    return handler;
}

} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

void ShowMessage(const std::string &text)
{
    if (const auto &handler = Handler())
        handler(text);
    else
        std::cerr << text << '\n';
}

} // namespace encoding

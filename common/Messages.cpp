/*
 * Keeps one process-wide message handler and one retry handler in function-local statics. The
 * statics are returned by reference, so each Set function swaps in the new handler with
 * std::exchange and returns the old one.
 */
#include "common/Messages.h"

#include <iostream>
#include <utility>

namespace {
TMessageHandler& CurrentHandler()
{
    static TMessageHandler handler;
    return handler;
}
} // namespace

void ShowMessage(const std::string& text)
{
    // An empty std::function tests false, so the default path writes to standard error.
    if (const TMessageHandler& handler = CurrentHandler())
        handler(text);
    else
        std::cerr << text << std::endl;
}

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

namespace {
TRetryHandler& CurrentRetryHandler()
{
    static TRetryHandler handler;
    return handler;
}
} // namespace

bool AskRetry(const std::string& text)
{
    if (const TRetryHandler& handler = CurrentRetryHandler())
        return handler(text);
    std::cerr << text << std::endl;
    // Without a handler the answer is false, which means give up.
    return false;
}

TRetryHandler SetRetryHandler(TRetryHandler handler)
{
    return std::exchange(CurrentRetryHandler(), std::move(handler));
}

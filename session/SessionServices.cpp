/*
 * Applies the message fallbacks: an empty ShowMessage or AskRetry entry passes the text to the
 * global function of the same name.
 */
#include "session/SessionServices.h"

#include "common/Messages.h"

void TSessionServices::Message(const std::string& text) const
{
    if (ShowMessage)
        ShowMessage(text);
    else
        ::ShowMessage(text);
}

bool TSessionServices::Retry(const std::string& text) const
{
    return AskRetry ? AskRetry(text) : ::AskRetry(text);
}

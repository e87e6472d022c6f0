/*
 * Swaps in a handler that appends each shown message to Texts, and puts the earlier handler back
 * when destroyed.
 */
#pragma once

#include "common/Messages.h"

#include <string>
#include <vector>

// Collects what ShowMessage shows while it lives.
class TMessageCapture {
public:
    TMessageCapture()
        : Previous(SetMessageHandler([this](const std::string& text) { Texts.push_back(text); }))
    {
    }
    ~TMessageCapture() { SetMessageHandler(Previous); }
    // Copying is deleted because the installed handler captures this object's address.
    TMessageCapture(const TMessageCapture&) = delete;
    TMessageCapture& operator=(const TMessageCapture&) = delete;

    std::vector<std::string> Texts;

private:
    TMessageHandler Previous;
};

#pragma once

#include <string>
#include <utility>

// The outcome of an operation whose failure the user is told of: success, or
// the text of the message that the window which asked for it shows. The
// layers below the windows return these and show nothing themselves.
class TResult {
public:
    TResult() = default;
    static TResult Error(std::string text) { return TResult(std::move(text)); }

    bool Ok() const { return Text.empty(); }
    explicit operator bool() const { return Ok(); }
    // The message; empty on success.
    const std::string& ErrorText() const { return Text; }

private:
    explicit TResult(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

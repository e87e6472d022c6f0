#pragma once

#include <QString>

#include <functional>

// Pages of the product web site, opened in the system's web browser. Creating
// a TSite opens one link; nothing is reported when the system cannot open it.
class TSite {
public:
    // The one place that names the web site.
    static constexpr const char* Host = "www.kexora.org";

    using TOpener = std::function<void(const QString& link)>;

    // action: "visit", "checkupdate" or "support" (anything else asks for
    // "none"); origin: the name of the window that asks.
    TSite(const QString& action, const QString& origin);

    // "http://<host>/welcome?action=<action>&version=<version>&from=<origin>",
    // nothing escaped.
    static QString Link(const QString& action, const QString& origin);
    // The site's address as shown to the user.
    static QString Address();

    // Replaces the browser launch (tests); an empty opener restores it.
    // Returns the opener in place before.
    static TOpener SetOpener(TOpener opener);
};

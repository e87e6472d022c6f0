/*
 * Builds the site's welcome link from a known action word, the program version and the asking
 * window, then passes it to an opener that tests can swap in, or else to the system browser.
 */
#include "shell/Site.h"

#include "shell/ProgramInfo.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {
// A single opener shared by the constructor and SetOpener, made on first use; while it is empty,
// links go to the browser.
TSite::TOpener& Opener()
{
    static TSite::TOpener opener;
    return opener;
}
} // namespace

TSite::TSite(const QString& action, const QString& origin)
{
    const QString link = Link(action, origin);
    if (const TOpener& opener = Opener())
        opener(link);
    else
        QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

QString TSite::Link(const QString& action, const QString& origin)
{
    static const QString actions[] = {QStringLiteral("visit"), QStringLiteral("checkupdate"),
                                      QStringLiteral("support")};
    QString word = QStringLiteral("none");
    // Matching is case-sensitive, so "Visit" asks for "none".
    for (const QString& known : actions)
        if (action == known)
            word = known;
    return Address() + QStringLiteral("/welcome?action=") + word + QStringLiteral("&version=") +
           ProgramVersion() + QStringLiteral("&from=") + origin;
}

QString TSite::Address()
{
    return QStringLiteral("http://") + QString::fromLatin1(Host);
}

TSite::TOpener TSite::SetOpener(TOpener opener)
{
    // Stores the new opener and hands back the previous one in one step.
    return std::exchange(Opener(), std::move(opener));
}

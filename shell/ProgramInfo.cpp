#include "shell/ProgramInfo.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef KEXORA_VERSION
#define KEXORA_VERSION "0.0.0"
#endif

namespace {
const char* const Usage =
    "Usage: kexora [--help] [--version]\n"
    "\n"
    "Kexora, a touch-typing tutor. Started without arguments it opens the\n"
    "profile of the user who used it last (or the login window) and then the\n"
    "start window, where you choose the language of study and the level.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "The program reads its languages, sounds, wallpapers and manual from the\n"
    "folder of its executable. It keeps \"Options.ini\" and the users' folders\n"
    "there when that folder is writable, else in ~/.local/share/Kexora\n"
    "($XDG_DATA_HOME/Kexora). The windows speak the desktop's language\n"
    "(English or Russian) unless the settings window or a \"Localization.ini\"\n"
    "beside the executable chooses another. It needs a graphical display (X11:\n"
    "$DISPLAY or -display NAME).\n";

// The toolkit's options, which it reads and removes itself when the
// application object is made.
constexpr std::array<std::string_view, 15> ToolkitOptionsWithValue = {"platform",
                                                                      "platformpluginpath",
                                                                      "platformtheme",
                                                                      "plugin",
                                                                      "qwindowgeometry",
                                                                      "qwindowicon",
                                                                      "qwindowtitle",
                                                                      "display",
                                                                      "geometry",
                                                                      "title",
                                                                      "name",
                                                                      "style",
                                                                      "stylesheet",
                                                                      "session",
                                                                      "qmljsdebugger"};
constexpr std::array<std::string_view, 6> ToolkitFlags = {"reverse", "nograb",      "dograb",
                                                          "sync",    "widgetcount", "testability"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

int Refuse(std::ostream& err, const std::string& reason)
{
    err << "kexora: " << reason << "\n\n" << Usage;
    return 2;
}
} // namespace

QString ProgramVersion()
{
    return QStringLiteral(KEXORA_VERSION);
}

int AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--version" || argument == "-v") {
            out << "kexora " << KEXORA_VERSION << "\n";
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            out << Usage;
            return 0;
        }
        if (argument.size() < 2 || argument.front() != '-')
            return Refuse(err, "unexpected argument \"" + argument + "\"");
        // The toolkit takes its options with one dash or two, and a value
        // either as the next argument or after "=".
        std::string_view name(argument);
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool joinedValue = equals != std::string_view::npos;
        if (joinedValue)
            name = name.substr(0, equals);
        if (Contains(ToolkitOptionsWithValue, name)) {
            if (!joinedValue && ++i == arguments.size())
                return Refuse(err, "the option \"" + argument + "\" needs a value");
            continue;
        }
        if (Contains(ToolkitFlags, name) && !joinedValue)
            continue;
        return Refuse(err, "unknown option \"" + argument + "\"");
    }
    return -1;
}
